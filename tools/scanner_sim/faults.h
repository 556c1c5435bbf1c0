#pragma once
// The ways a misbehaving scanner answers, in one table: the simulator's --fault takes
// their names, and the tests' scripted scanner arms them by the same names. Pure.

#include "scanner_core.h"

#include <array>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace veldrix::sim {

// What is sent in place of the scanner's own answer.
enum class AnswerFault {
    Silent,       // nothing at all
    Garbage,      // random bytes ended by CR
    Ok,           // "OK"
    Err,          // "ERR"
    Ng,           // "NG"
    Cut,          // the first half of the answer, ended by CR
    OtherChannel, // the same read's answer for the next channel (499 for 500)
    Huge,         // the answer run on with digits to kHugeLineBytes, then CR
};

struct AnswerFaultRow {
    std::string_view name;
    AnswerFault fault;
    std::string_view sends; // for --help
};

inline constexpr std::array<AnswerFaultRow, 8> kAnswerFaults = {{
    {"silent", AnswerFault::Silent, "nothing"},
    {"garbage", AnswerFault::Garbage, "random bytes ended by CR"},
    {"ok", AnswerFault::Ok, "OK"},
    {"err", AnswerFault::Err, "ERR"},
    {"ng", AnswerFault::Ng, "NG"},
    {"cut", AnswerFault::Cut, "the answer's first half, ended by CR"},
    {"other-channel", AnswerFault::OtherChannel, "the next channel's line or tag"},
    {"huge", AnswerFault::Huge, "the answer run on to a line of 200 KB"},
}};

// A line far longer than any answer: 200 KB with its CR.
inline constexpr std::size_t kHugeLineBytes = 200 * 1024;

std::optional<AnswerFault> AnswerFaultNamed(std::string_view name);
std::string_view NameOf(AnswerFault fault);

// A command that reads a channel: "MA007" and "PM007" its line, "TA C 007" its tag.
struct ChannelRead {
    int channel = 0;
    bool tag = false;
    bool operator==(const ChannelRead&) const = default;
};
std::optional<ChannelRead> ReadOf(std::string_view line);

// Which commands a fault may hit.
enum class FaultTarget {
    Any,     // every command
    Reads,   // channel reads, of lines and tags
    Lines,   // reads of a channel's line
    Tags,    // reads of a channel's tag
    Lockout, // the selected channel's lockout set: "LON", "LOF"
};

std::optional<FaultTarget> FaultTargetNamed(std::string_view name);

// Whether `line` is one `target` names; with `channel` (1..500), only reads of it.
bool Targets(FaultTarget target, int channel, std::string_view line);

// A command answered with a refusal ("NG", "ERR") in place of its own answer is not
// carried out: the scanner changes nothing.
bool CarriedOut(const std::optional<AnswerFault>& fault);

// What `fault` sends to `line` in place of `own`, the answer `core` gave; nullopt
// for nothing. `random` draws the garbage.
std::optional<std::string> FaultyAnswer(AnswerFault fault, std::string_view line,
                                        const std::string& own, const ScannerCore& core,
                                        std::mt19937_64& random);

} // namespace veldrix::sim
