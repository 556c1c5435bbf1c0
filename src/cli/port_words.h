#pragma once
// Why a serial port would not open, in plain words with the next step: the window's
// line ("Com Port 3 Error: 2 Permission error while locking the device") tells of
// permissions where another program holds the port.

#include "platform/failure.h"
#include "platform/port_holder.h"

#include <optional>
#include <string>
#include <vector>

namespace veldrix::cli {

// Which program a lock's holder is, as the words tell of it.
enum class HolderKind { Window, Desk, Cli, Other };
HolderKind KindOf(const PortHolder& holder);

// The lines to say for `failure` opening `where` ("port 3 (/dev/ttyUSB0)"), whose device
// is `device`, held by `holder` when its lock names one, or locked by `left` when no
// program holds it; empty when the window's own line is all there is to say.
std::vector<std::string> PortNotOpenedWords(const Failure& failure, const std::string& where,
                                            const std::string& device,
                                            const std::optional<PortHolder>& holder,
                                            const std::optional<LeftLock>& left = std::nullopt);

// Whether the failure is another program holding the port.
bool PortInUse(const Failure& failure);

} // namespace veldrix::cli
