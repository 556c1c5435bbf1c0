/*
 * Works out the command lines that take a channel from what it is known to hold to what is wanted,
 * and classifies the answers to them. PlanChannel first decides whether PM must go; if so, the
 * parts after it are compared with the state AfterProgramming predicts, not with the one read. An
 * unknown value never equals a wanted one, so that part is sent. Nothing is kept between calls.
 */
#include "transfer/channel_plan.h"

#include "channels/text_forms.h"
#include "link/channel_answers.h"
#include "link/commands.h"

namespace veldrix {

namespace {

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

// What the channel holds once the lines before a part have gone; nullopt: not known.
struct Holds {
    std::optional<std::string> tag;
    std::optional<ChannelMode> mode;
    std::optional<bool> lockout;
    std::optional<ChannelDelay> delay;
    std::optional<bool> attenuator;
};

// Lockout and attenuator are known only when the channel's attributes were read; with no held
// channel every field stays unknown.
Holds HeldNow(const HeldChannel* held) {
    Holds holds;
    if (held == nullptr) {
        return holds;
    }
    holds.tag = held->tag;
    holds.mode = held->mode;
    if (held->attributes) {
        holds.lockout = held->attributes->lockout;
        holds.attenuator = held->attributes->attenuator;
    }
    holds.delay = held->delay();
    return holds;
}

// PM puts the band's mode back and turns delay and attenuator off; lockout and tag stay.
Holds AfterProgramming(Holds holds) {
    // These become known even when nothing was read: a wanted attenuator off then needs no ATF
    // after PM, while an unknown lockout stays unknown.
    holds.mode = ChannelMode::Auto;
    holds.delay = ChannelDelay{false, std::nullopt};
    holds.attenuator = false;
    return holds;
}

// A delay on whose time is not asked for is as wanted whatever its time.
bool DelayAsWanted(const std::optional<ChannelDelay>& holds, const ChannelDelay& wanted) {
    if (!holds || holds->on != wanted.on) {
        return false;
    }
    return !wanted.on || !wanted.time || holds->time == wanted.time;
}

PlannedLine Line(std::string line, PlanStep step, std::string shown, bool second,
                 bool needsSelection) {
    return PlannedLine{std::move(line), step, std::move(shown), second, needsSelection};
}

} // namespace

bool ChannelPlan::programsFrequency() const {
    return find(PlanStep::Frequency) != nullptr;
}

// The pointer refers into `lines`, so it holds only while the plan lives and its lines are
// unchanged.
const PlannedLine* ChannelPlan::find(PlanStep step) const {
    for (const PlannedLine& line : lines) {
        if (line.step == step) {
            return &line;
        }
    }
    return nullptr;
}

ChannelPlan PlanChannel(const WantedChannel& wanted, const HeldChannel* held,
                        const PlanRules& rules) {
    ChannelPlan plan;
    plan.channel = wanted.channel;
    const int channel = wanted.channel;
    const Holds before = HeldNow(held);

    bool program = !rules.onlyChanged || !wanted.frequencyStays;
    // An unknown held mode differs from Auto too, so it forces PM even where the frequency stays.
    if (wanted.mode == ChannelMode::Auto && before.mode != ChannelMode::Auto) {
        program = true; // the band's mode comes back only with PM
    }
    const Holds after = program ? AfterProgramming(before) : before;

    std::vector<PlannedLine> second;
    // `listed` is dereferenced here and for the step, so it must be set whenever PM goes, even if
    // only the mode forced it.
    if (program) {
        second.push_back(Line(commands::Program(channel, wanted.listed->mhz), PlanStep::Frequency,
                              FourDecimal(wanted.listed->mhz), true, false));
    }
    // A channel both held and wanted in NFM still gets its RM line when PM goes, because `after`
    // then says Auto.
    if (wanted.mode && *wanted.mode != ChannelMode::Auto && after.mode != wanted.mode) {
        second.push_back(Line(commands::SetMode(*wanted.mode), PlanStep::Mode,
                              ModeText(*wanted.mode), true, true));
    }
    // The first test asks whether a lockout is wanted at all, not whether it is on: a wanted off
    // passes it and goes out as LOF unless already held.
    if (wanted.lockout && after.lockout != wanted.lockout) {
        second.push_back(Line(commands::Lockout(*wanted.lockout), PlanStep::Lockout,
                              OnOff(*wanted.lockout), true, true));
    }
    if (wanted.delay && !DelayAsWanted(after.delay, *wanted.delay)) {
        second.push_back(Line(commands::Delay(*wanted.delay), PlanStep::Delay,
                              DelayText(*wanted.delay), true, true));
    }
    if (wanted.attenuator && after.attenuator != wanted.attenuator) {
        second.push_back(Line(commands::Attenuator(*wanted.attenuator), PlanStep::Attenuator,
                              OnOff(*wanted.attenuator), true, true));
    }

    // A changed tag alone does not count: TA carries its channel number, so that plan is a single
    // line without MA.
    const bool selects = program || second.size() > (program ? 1u : 0u);
    if (selects) {
        plan.lines.push_back(Line(commands::SelectChannel(channel), PlanStep::Select,
                                  std::to_string(channel), false, false));
    }
    if (program) {
        const char* step = wanted.listed->stepTag;
        plan.lines.push_back(Line(commands::Step(step), PlanStep::Step, step, false, false));
    }
    // Compared with `before`, which is enough because PM leaves the tag alone.
    if (wanted.tag && before.tag != wanted.tag) {
        plan.lines.push_back(Line(commands::ProgramTag(channel, *wanted.tag), PlanStep::Tag,
                                  "\"" + *wanted.tag + "\"", false, false));
    }
    // PM heads `second`, so the mode, delay and attenuator lines follow it; sent earlier, they
    // would be undone by it.
    plan.lines.insert(plan.lines.end(), second.begin(), second.end());
    plan.losesRecord = program && held != nullptr && held->attributes && held->attributes->record;
    return plan;
}

std::vector<ChannelPlan> PlanChannels(const std::vector<WantedChannel>& wanted,
                                      const HeldChannels* held, const PlanRules& rules) {
    std::vector<ChannelPlan> plans;
    for (const WantedChannel& w : wanted) {
        // A channel absent from the map is planned as one never read. A channel listed twice is
        // planned twice against the same held values.
        const HeldChannel* channel = nullptr;
        if (held != nullptr) {
            if (auto it = held->find(w.channel); it != held->end()) {
                channel = &it->second;
            }
        }
        ChannelPlan plan = PlanChannel(w, channel, rules);
        if (!plan.empty()) {
            plans.push_back(std::move(plan));
        }
    }
    return plans;
}

AnswerFate JudgeAnswer(const PlannedLine& line, int channel,
                       const std::optional<std::string>& answer) {
    if (!answer) {
        return AnswerFate::Unanswered;
    }
    if (line.step == PlanStep::Select) {
        const std::optional<replies::ChannelLine> own = replies::ReadChannelLine(*answer);
        return own && own->channel == channel ? AnswerFate::Taken : AnswerFate::Refused;
    }
    // The match is exact, so an "OK" with its CR still attached would be Refused.
    return *answer == "OK" ? AnswerFate::Taken : AnswerFate::Refused;
}

ChannelPlan PlainPlan(int channel, double mhz, std::string_view stepTag,
                      const std::optional<std::string>& tag) {
    ChannelPlan plan;
    plan.channel = channel;
    plan.lines.push_back(Line(commands::SelectChannel(channel), PlanStep::Select,
                              std::to_string(channel), false, false));
    plan.lines.push_back(
        Line(commands::Step(stepTag), PlanStep::Step, std::string(stepTag), false, false));
    // A tag that is given but empty still sends TA; only nullopt leaves the scanner's tag
    // untouched.
    if (tag) {
        plan.lines.push_back(Line(commands::ProgramTag(channel, *tag), PlanStep::Tag,
                                  "\"" + *tag + "\"", false, false));
    }
    plan.lines.push_back(
        Line(commands::Program(channel, mhz), PlanStep::Frequency, FourDecimal(mhz), true, false));
    return plan;
}

} // namespace veldrix
