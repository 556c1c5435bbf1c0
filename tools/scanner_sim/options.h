#pragma once
// Command-line options of veldrix-scanner-sim.

#include "scanner_core.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veldrix::sim {

struct Faults {
    bool silent = false;  // answer nothing
    double lateMs = 0;    // added to the reply delay
    bool garbage = false; // random bytes and a CR instead of the answer
    int every = 1;        // the faults above hit only every K-th command
    int after = 0;        // ... and none of the first N commands
    int vanishAfter = 0;  // close the line and exit after N commands (0: never)
    int keepChannel = 0;  // this channel takes no frequency, yet PM answers OK (0: none)

    bool operator==(const Faults&) const = default;
};

struct Options {
    int port = 1;
    std::string portsDir;          // empty: the default folder
    int baud = scanner::kSlowBaud; // the factory's
    double delayMs = 20;
    double jitterMs = 0; // the delay varies uniformly by +/- this much
    std::uint64_t seed = 1;
    Faults faults;
    BandCheck bands = BandCheck::Receiver;
    std::string logFile;    // empty: no log
    std::string memoryFile; // empty: memory starts empty and is not kept
    bool force = false;     // replace a live COMn link

    bool operator==(const Options&) const = default;
};

struct HelpRequest {};

// The options, a help request, or the text of what is wrong.
std::variant<Options, HelpRequest, std::string> ParseOptions(const std::vector<std::string>& args);

std::string UsageText();

// $XDG_CONFIG_HOME/VELDRIX/ports, else $HOME/.config/VELDRIX/ports. Empty when neither is set.
std::string DefaultPortsDir(const char* xdgConfigHome, const char* home);

} // namespace veldrix::sim
