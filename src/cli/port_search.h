#pragma once
// Where the scanner is: every serial device and every COMn link tried at both speeds,
// as plain data that the command words. Nothing here opens a port: the caller's probe
// does.

#include "cli/environment.h"
#include "cli/port_links.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::cli {

struct PortCandidate {
    std::string device;      // the device itself, as its link leads to it
    std::optional<int> port; // the port number that opens it: its COMn link, or ttyS(n-1)
    bool linked = false;     // through a COMn link
    bool missing = false;    // a link whose device is not there
};

// Every COMn link's device, by port, then every serial device no link leads to, by
// name; each device once. `canonical` gives the device a path leads to (a link's
// target followed to its end), `ttyPort` the port number a device has without a
// link (/dev/ttyS2 is port 3) or none.
std::vector<PortCandidate>
PortCandidates(const std::vector<PortLink>& links, const std::vector<SerialDevice>& devices,
               const std::function<std::string(const std::string&)>& canonical,
               const std::function<std::optional<int>(const std::string&)>& ttyPort);

// What one try at one speed gave.
enum class ProbeAnswer {
    Answered,  // the scanner's version came
    Silent,    // the port opened, nothing understood came
    InUse,     // another program holds the port
    NotOpened, // it would not open (not there, no permission, ...)
};

struct ProbeTry {
    ProbeAnswer answer = ProbeAnswer::Silent;
    std::string version; // Answered: the answer
    std::string why;     // InUse, NotOpened: in words
};

using Probe = std::function<ProbeTry(const PortCandidate& candidate, int baud)>;

struct CandidateResult {
    PortCandidate candidate;
    std::optional<int> baud; // where it answered; none: nowhere
    ProbeTry last;           // the answer that decided it
};

// Tries each candidate at each of `bauds` in turn until the scanner answers there; a
// port that will not open is not tried at the other speed. `stopped` ends the search
// between tries.
std::vector<CandidateResult> SearchPorts(const std::vector<PortCandidate>& candidates,
                                         const std::vector<int>& bauds, const Probe& probe,
                                         const std::function<bool()>& stopped);

// The lowest port number (1..32) that has no COMn link and whose /dev/ttyS(n-1) is not
// among `devices`, for a link to a device found without one; none when all are taken.
std::optional<int> FreePort(const std::vector<PortLink>& links,
                            const std::vector<PortCandidate>& candidates);

} // namespace veldrix::cli
