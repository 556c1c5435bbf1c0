#pragma once
// Command-line options of veldrix-scanner-sim.

#include "faults.h"
#include "scanner_core.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veldrix::sim {

// Which commands misbehave, and how. The faulty answers hit the commands `target` and
// `channel` name, only every `every`-th of them and none of the first `after`.
struct Faults {
    std::optional<AnswerFault> answer = std::nullopt; // what a hit command gets; none: its own
    double lateMs = 0;                                // added to a hit command's reply delay
    FaultTarget target = FaultTarget::Any;
    int channel = 0; // only reads of this channel (0: any command the target names)
    int every = 1;
    int after = 0;
    int vanishAfter = 0;         // close the line and exit after N commands (0: never)
    int vanishBeforeChannel = 0; // ... when channel C's line is first read, unanswered
    int vanishAfterChannel = 0;  // ... once that read of channel C is answered
    int keepChannel = 0;         // this channel takes no frequency, yet PM answers OK (0: none)

    bool operator==(const Faults&) const = default;
};

struct Options {
    int port = 1;
    std::string portsDir;          // empty: the default folder
    int baud = scanner::kSlowBaud; // the factory's
    double delayMs = 20;
    double jitterMs = 0; // the delay varies uniformly by +/- this much
    // A reply delay starts at its command's CR even while an earlier answer still goes
    // out; without it, only once that answer has gone.
    bool overlapReplies = false;
    std::uint64_t seed = 1;
    Faults faults;
    BandCheck bands = BandCheck::Receiver;
    std::string logFile;    // empty: no log
    std::string memoryFile; // empty: memory starts empty and is not kept
    bool force = false;     // replace a live COMn link
    bool lcdLastCr = false; // the whole display's last line ends with a CR too
    // What is on the air: a schedule file, "random" (from the seed), or empty: nothing.
    std::string activity;
    ScanSettings scan;
    // The squelch reports the scanner sends unasked until told "QUF": on, since which
    // are on from the factory is not known.
    bool squelchReports = true;

    bool operator==(const Options&) const = default;
};

struct HelpRequest {};

// The options, a help request, or the text of what is wrong.
std::variant<Options, HelpRequest, std::string> ParseOptions(const std::vector<std::string>& args);

std::string UsageText();

// $XDG_CONFIG_HOME/VELDRIX/ports, else $HOME/.config/VELDRIX/ports. Empty when neither is set.
std::string DefaultPortsDir(const char* xdgConfigHome, const char* home);

} // namespace veldrix::sim
