#pragma once
// What to send to program one channel, given what it must hold and what the scanner
// holds, and what each answer means. Pure: the upload (transfer/transfers.h) sends a
// plan as it stands.
//
// A channel is programmed in two groups of lines:
//   MA007         selects it (needed by every line below but PM and TA)
//   ST 5K         the step of its grid, with its frequency
//   TA C 007 ...  its tag, or 16 blanks to clear it
// then, once MA has answered with the channel's own line:
//   PM007 ...     its frequency; it puts the mode back to the band's and the delay,
//                 attenuator and record flag off, and keeps lockout and tag
//   RM NFM        its mode, when not the band's
//   LON / LOF     its lockout
//   DLN +2 / DLF  its delay
//   ATN / ATF     its attenuator
// Only what is needed goes: a part that PM leaves as wanted, or that the scanner holds
// as wanted already, is not sent. Without PM (--only-changed, the frequency held
// already) a channel whose lockout alone differs takes two lines: MA and LON.

#include "transfer/wanted_channel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// What a line of a plan does.
enum class PlanStep { Select, Step, Tag, Frequency, Mode, Lockout, Delay, Attenuator };

struct PlannedLine {
    std::string line; // without its CR LF
    PlanStep step = PlanStep::Select;
    // What it sets, as messages show it: "146.5250", "12.5K", "\"TOWER\"", "NFM", "on",
    // "+2"; the channel's number for the selection.
    std::string shown;
    // The second group: sent once the first has been answered.
    bool second = false;
    // Holds only with its channel selected: sent only when MA answered as its own.
    bool needsSelection = false;
};

struct ChannelPlan {
    int channel = 0;
    std::vector<PlannedLine> lines; // in the order they are sent
    // PM goes and the record flag the channel held is lost with it: no documented
    // command sets it again.
    bool losesRecord = false;

    bool empty() const { return lines.empty(); }
    bool programsFrequency() const;
    // The line of `step`, if the plan sends one.
    const PlannedLine* find(PlanStep step) const;
};

struct PlanRules {
    // Program the frequency only where the scanner does not hold it already.
    bool onlyChanged = false;
};

// The lines that make the channel hold `wanted` (its row gives the frequency's grid),
// when the scanner holds `held` (nullptr: nothing read). Without onlyChanged every
// channel gets its frequency (PM); with it, only a channel whose frequency differs or
// is not known, or whose mode must go back to the band's (which PM does: "RM AUTO" is
// not documented). An empty plan: nothing differs.
ChannelPlan PlanChannel(const WantedChannel& wanted, const HeldChannel* held,
                        const PlanRules& rules);

// The plans of every channel of `wanted` that needs any line, in the same order.
std::vector<ChannelPlan> PlanChannels(const std::vector<WantedChannel>& wanted,
                                      const HeldChannels* held, const PlanRules& rules);

// What the scanner's answer to a line means.
enum class AnswerFate {
    Taken,   // "OK"; the channel's own line for the selection
    Refused, // anything else: "NG", "ERR", garbage, another channel's line
    Unanswered,
};
// `answer` without its CR; nullopt when none came.
AnswerFate JudgeAnswer(const PlannedLine& line, int channel,
                       const std::optional<std::string>& answer);

// The plain programming of a channel as earlier uploads did it: MA, ST, the tag when
// given, PM. Nothing compared, no other part.
ChannelPlan PlainPlan(int channel, double mhz, std::string_view stepTag,
                      const std::optional<std::string>& tag);

} // namespace veldrix
