#pragma once
// Where veldrix-cli looks for the scanner, and what it keeps of where it found it
// (link/connection_plan.h), told by its arguments.

#include "cli/arguments.h"
#include "link/connection_plan.h"

namespace veldrix::cli {

using veldrix::ConnectionPlan;
using veldrix::KeepConnection;
using veldrix::KeptConnection;
using veldrix::ReadKeptConnection;
using veldrix::UnreadConnection;

inline ConnectionWanted WantedBy(const Invocation& in) {
    return {in.port, in.device, in.baud};
}
inline std::optional<std::string> DeviceToOpen(const Invocation& in, const KeptConnection& kept) {
    return veldrix::DeviceToOpen(WantedBy(in), kept);
}
inline std::optional<net::DeviceText> NetworkDevice(const Invocation& in) {
    return veldrix::NetworkDevice(WantedBy(in));
}
inline ConnectionPlan PlanConnection(const Invocation& in, const KeptConnection& kept,
                                     const std::string& windowPort) {
    return veldrix::PlanConnection(WantedBy(in), kept, windowPort);
}
inline KeptConnection Found(const Invocation& in, const KeptConnection& kept,
                            const std::string& portText, int baud) {
    return veldrix::Found(WantedBy(in), kept, portText, baud);
}

} // namespace veldrix::cli
