// What a channel is to hold and the lines that make it so: pure functions of the row,
// what the scanner holds, and the rules.
#include "transfer/channel_plan.h"
#include "transfer/wanted_channel.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace veldrix {
namespace {

using Lines = std::vector<std::string>;

// Channel 7 at 146.5250 MHz (5K), saying nothing but its frequency.
ListedChannel Row() {
    // The fields not set here keep their defaults, which is how a row says nothing about a part.
    // An unset lockout is not the same as false: the cases below expect LOF for a row that says
    // false and no lockout line for this bare one.
    ListedChannel row;
    row.line = 2;
    row.channel = 7;
    row.mhz = 146.525;
    row.stepTag = "5K";
    return row;
}

// What the scanner holds of channel 7: `units`, its tag, its flags.
HeldChannel Holding(long units, std::string tag = "", bool lockout = false, bool delay = false,
                    bool attenuator = false, bool record = false) {
    // Stands for a channel that was read in full, so frequency, tag, mode and attributes are all
    // known. A test that needs an unread part builds a bare HeldChannel instead.
    HeldChannel held;
    held.units = units;
    held.tag = std::move(tag);
    // The braces follow the member order of ChannelAttributes, not this function's parameters:
    // delay comes before lockout here. Swapping the two would still compile, since both are bool.
    held.attributes = ChannelAttributes{false, delay, lockout, attenuator, record, 0};
    // Auto is also the mode PM leaves, so a case that needs a mode difference overwrites this
    // afterwards.
    held.mode = ChannelMode::Auto;
    // A delay that is on comes with the time +2, and one that is off has no time. Cases that
    // expect "DLN +2" get their +2 from here.
    held.delayTime = delay ? std::optional<DelayTime>(DelayTime::Plus2) : std::nullopt;
    return held;
}

// Frequencies are held in units of 100 Hz: 146.525 MHz times 10000 is 1465250, the number PM sends
// padded to eight digits as 01465250. It must match the frequency in Row(), or the cases that
// expect no PM would get one.
constexpr long kSame = 1465250;
// 462.0000 MHz, different from Row(), so a plan against it has to program the frequency.
constexpr long kOther = 4620000;

// Keeps just the text of each planned line, in sending order, so that one comparison checks
// content, count and order together.
Lines LinesOf(const ChannelPlan& plan) {
    Lines lines;
    for (const PlannedLine& line : plan.lines) {
        lines.push_back(line.line);
    }
    return lines;
}

// Runs each row through Want and then PlanChannel, and compares the whole list of lines. A line
// too many fails as surely as a missing one.
TEST(ChannelPlan, OnlyWhatIsNeededIsSent) {
    struct Case {
        const char* name;
        ListedChannel row;
        // nullopt means the scanner was not read, and reaches the functions as a null pointer.
        // With nothing to compare against, a lockout the row states is sent whichever way it is
        // set.
        std::optional<HeldChannel> held;
        // False programs the channel even where the frequency is already right; true sends just
        // the lines that a difference calls for.
        bool onlyChanged;
        Lines lines;
    };
    // Applies one change to a fresh Row(), so each case differs from the bare row in just what its
    // lambda sets.
    const auto row = [](auto change) {
        ListedChannel r = Row();
        change(r);
        return r;
    };
    const auto lockout = [](bool on) { return [on](ListedChannel& r) { r.lockout = on; }; };
    // Name and nameField are set together, because the field tells a given name from an empty one
    // or from a list without a name column.
    const auto named = [](const char* name) {
        return [name](ListedChannel& r) {
            r.name = name;
            r.nameField = NameField::Given;
        };
    };
    // A nullopt time asks for the delay without saying how long, which gives a bare "DLN"; Minus5
    // gives "DLN -5".
    const auto delay = [](std::optional<DelayTime> time) {
        return [time](ListedChannel& r) {
            r.delay = true;
            r.delayTime = time;
        };
    };
    const auto same = [](ListedChannel&) {};
    // Most cases turn on what PM does to a channel: it keeps the lockout, turns delay and
    // attenuator off and puts the mode back to Auto. What PM leaves as wanted is not sent again,
    // and what it undoes follows it. With a delay of +2 held on another frequency and a row silent
    // about delay, the plan therefore ends in "DLN +2".
    const std::vector<Case> cases = {
        {"nothing read: frequency only",
         Row(),
         std::nullopt,
         false,
         {"MA007", "ST 5K", "PM007 01465250"}},
        {"nothing read: lockout set",
         row(lockout(true)),
         std::nullopt,
         false,
         {"MA007", "ST 5K", "PM007 01465250", "LON"}},
        {"nothing read: lockout cleared",
         row(lockout(false)),
         std::nullopt,
         false,
         {"MA007", "ST 5K", "PM007 01465250", "LOF"}},
        {"PM keeps the lockout: not sent again",
         row(lockout(true)),
         Holding(kOther, "", true),
         false,
         {"MA007", "ST 5K", "PM007 01465250"}},
        {"lockout cleared on a new frequency",
         row(lockout(false)),
         Holding(kOther, "", true),
         false,
         {"MA007", "ST 5K", "PM007 01465250", "LOF"}},
        {"PM turns the delay off: a delay wanted off is not sent",
         row([](ListedChannel& r) { r.delay = false; }),
         Holding(kOther, "", false, true),
         false,
         {"MA007", "ST 5K", "PM007 01465250"}},
        {"a delay on goes after PM with its time",
         row(delay(DelayTime::Minus5)),
         std::nullopt,
         false,
         {"MA007", "ST 5K", "PM007 01465250", "DLN -5"}},
        {"a delay on without its time",
         row(delay(std::nullopt)),
         std::nullopt,
         false,
         {"MA007", "ST 5K", "PM007 01465250", "DLN"}},
        {"a list without a delay keeps the scanner's, which PM turns off",
         Row(),
         Holding(kOther, "", false, true),
         false,
         {"MA007", "ST 5K", "PM007 01465250", "DLN +2"}},
        {"the attenuator goes after PM",
         row([](ListedChannel& r) { r.attenuator = true; }),
         Holding(kOther),
         false,
         {"MA007", "ST 5K", "PM007 01465250", "ATN"}},
        {"a list without an attenuator keeps the scanner's",
         Row(),
         Holding(kOther, "", false, false, true),
         false,
         {"MA007", "ST 5K", "PM007 01465250", "ATN"}},
        {"a mode goes after PM",
         row([](ListedChannel& r) { r.mode = ChannelMode::Nfm; }),
         std::nullopt,
         false,
         {"MA007", "ST 5K", "PM007 01465250", "RM NFM"}},
        {"Auto is what PM leaves",
         row([](ListedChannel& r) { r.mode = ChannelMode::Auto; }),
         std::nullopt,
         false,
         {"MA007", "ST 5K", "PM007 01465250"}},
        {"a tag goes with MA and ST",
         row(named("TOWER")),
         Holding(kOther, "OLD"),
         false,
         {"MA007", "ST 5K", "TA C 007 TOWER", "PM007 01465250"}},
        {"a tag held already is not sent",
         row(named("TOWER")),
         Holding(kOther, "TOWER"),
         false,
         {"MA007", "ST 5K", "PM007 01465250"}},
        {"an empty name on a new frequency clears the tag",
         row([](ListedChannel& r) { r.nameField = NameField::Empty; }),
         Holding(kOther, "POLICE"),
         false,
         {"MA007", "ST 5K", "TA C 007                 ", "PM007 01465250"}},
        {"only changed: the lockout alone differs: two lines",
         row(lockout(true)),
         Holding(kSame),
         true,
         {"MA007", "LON"}},
        {"only changed: the tag alone differs: one line",
         row(named("TOWER")),
         Holding(kSame, "T"),
         true,
         {"TA C 007 TOWER"}},
        {"only changed: the delay's time alone differs",
         row(delay(DelayTime::Plus4)),
         Holding(kSame, "", false, true),
         true,
         {"MA007", "DLN +4"}},
        {"only changed: a mode back to the band's takes PM",
         row([](ListedChannel& r) { r.mode = ChannelMode::Auto; }),
         [] {
             // The frequency is right and only the mode differs, AM against Auto. PM is what
             // restores Auto, so it is sent for the mode's sake, and the held delay it turns off
             // has to be put back with "DLN +2".
             HeldChannel h = Holding(kSame, "", false, true);
             h.mode = ChannelMode::Am;
             return h;
         }(),
         true,
         {"MA007", "ST 5K", "PM007 01465250", "DLN +2"}},
        {"only changed: nothing differs", row(same), Holding(kSame), true, {}},
        {"only changed: every part at once",
         row([](ListedChannel& r) {
             // Everything differs from what is held, which pins the full order after PM: mode,
             // lockout, delay, attenuator. No tag line appears, since the row has no name.
             r.lockout = true;
             r.delay = true;
             r.delayTime = DelayTime::Plus1;
             r.attenuator = true;
             r.mode = ChannelMode::Wfm;
         }),
         Holding(kOther),
         true,
         {"MA007", "ST 5K", "PM007 01465250", "RM WFM", "LON", "DLN +1", "ATN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Points into the case itself, which outlives both calls below.
        const HeldChannel* held = c.held ? &*c.held : nullptr;
        const WantedChannel wanted = Want(c.row, held, {});
        // The same held state goes to both steps: Want fills in what the row leaves to the
        // scanner, and PlanChannel decides which lines are still needed.
        EXPECT_EQ(LinesOf(PlanChannel(wanted, held, {c.onlyChanged})), c.lines);
    }
}

// Checks the marks on each planned line rather than its text. Of these five, just the lockout line
// needs the selection: LON names no channel and acts on the selected one, while the TA and PM
// lines carry the number 007 themselves.
TEST(ChannelPlan, LinesForTheSelectedChannelWaitForTheSelectionAndPmForNothing) {
    ListedChannel row = Row();
    row.lockout = true;
    row.name = "A";
    row.nameField = NameField::Given;
    const ChannelPlan plan = PlanChannel(Want(row, nullptr, {}), nullptr, {});
    // An ASSERT, because the loop below indexes five lines and would read past the end of a
    // shorter plan. The five are MA, ST, TA, PM and LON.
    ASSERT_EQ(plan.lines.size(), 5u);
    struct Expect {
        PlanStep step;
        bool second;
        bool needsSelection;
        const char* shown;
    };
    // The first three lines have `second` false; PM and the lockout after it have it true. The
    // shown text is for people, not for the scanner: channel 7 without padding, the tag in quotes,
    // the frequency in MHz with four decimals.
    const std::vector<Expect> expected = {{PlanStep::Select, false, false, "7"},
                                          {PlanStep::Step, false, false, "5K"},
                                          {PlanStep::Tag, false, false, "\"A\""},
                                          {PlanStep::Frequency, true, false, "146.5250"},
                                          {PlanStep::Lockout, true, true, "on"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.lines[i].step, expected[i].step);
        EXPECT_EQ(plan.lines[i].second, expected[i].second);
        EXPECT_EQ(plan.lines[i].needsSelection, expected[i].needsSelection);
        EXPECT_EQ(plan.lines[i].shown, expected[i].shown);
    }
    // True because the plan holds a PM line; nothing was read, so the frequency cannot be taken as
    // already right.
    EXPECT_TRUE(plan.programsFrequency());
}

TEST(ChannelPlan, ARecordFlagLostWithPmIsTold) {
    // The last argument is the record flag. The frequency differs from the row's, so this plan
    // needs PM, and the flag goes with it.
    const HeldChannel recording = Holding(kOther, "", false, false, false, true);
    const ListedChannel row = Row(); // the wanted channel points into its row
    const WantedChannel wanted = Want(row, &recording, {});
    EXPECT_TRUE(PlanChannel(wanted, &recording, {}).losesRecord);
    // Same frequency, but locked out and recording. The row below wants the lockout off, so there
    // is still something to send, yet nothing that takes PM.
    const HeldChannel same = Holding(kSame, "", true, false, false, true);
    ListedChannel unlocked = Row();
    unlocked.lockout = false;
    // Without PM the flag stays.
    EXPECT_FALSE(PlanChannel(Want(unlocked, &same, {}), &same, {true}).losesRecord);
}

TEST(ChannelPlan, EachAnswerMeansWhatItsLineExpects) {
    // With a tag the plan has four lines, checked at the end of this test; the first two are the
    // ones judged here, MA and ST.
    const ChannelPlan plan = PlainPlan(7, 146.525, "5K", std::string("T"));
    const PlannedLine& select = plan.lines[0];
    const PlannedLine& step = plan.lines[1];
    EXPECT_EQ(JudgeAnswer(select, 7, "C007 F01465250 TF DF LF AF RF N000"), AnswerFate::Taken);
    // A well-formed channel line is not enough: it must name the channel that was selected, and
    // C008 does not answer MA007.
    EXPECT_EQ(JudgeAnswer(select, 7, "C008 F01465250 TF DF LF AF RF N000"), AnswerFate::Refused);
    // The OK that satisfies ST is a refusal here, since MA is answered by the channel's own line.
    EXPECT_EQ(JudgeAnswer(select, 7, "OK"), AnswerFate::Refused);
    // No answer at all is kept apart from a wrong one, so a caller can tell a silent scanner from
    // one that refused.
    EXPECT_EQ(JudgeAnswer(select, 7, std::nullopt), AnswerFate::Unanswered);
    EXPECT_EQ(JudgeAnswer(step, 7, "OK"), AnswerFate::Taken);
    EXPECT_EQ(JudgeAnswer(step, 7, "NG"), AnswerFate::Refused);
    EXPECT_EQ(JudgeAnswer(step, 7, "ERR"), AnswerFate::Refused);
    EXPECT_EQ(JudgeAnswer(step, 7, std::nullopt), AnswerFate::Unanswered);
    EXPECT_EQ(LinesOf(plan), (Lines{"MA007", "ST 5K", "TA C 007 T", "PM007 01465250"}));
}

TEST(WantedChannel, AnEmptyNameClearsTheTagUnlessKeptOnAFrequencyThatStays) {
    struct Case {
        const char* name;
        NameField field;
        std::optional<long> held; // the frequency the scanner holds; nullopt: not read
        bool keepNames;
        // An empty string means the tag is to be blank; nullopt means the tag is left alone. The
        // rule beside it says why.
        std::optional<std::string> tag;
        TagRule rule;
    };
    // Keeping names protects a tag only while the frequency stays: on a new one the old name would
    // describe the wrong station, so it is cleared all the same. With nothing read it is unknown
    // whether the frequency stays, so the tag is kept under a rule of its own, KeptUnread.
    const std::vector<Case> cases = {
        {"empty name, new frequency", NameField::Empty, kOther, false, "", TagRule::Cleared},
        {"empty name, new frequency, --keep-names", NameField::Empty, kOther, true, "",
         TagRule::Cleared},
        {"empty name, same frequency", NameField::Empty, kSame, false, "", TagRule::Cleared},
        {"empty name, same frequency, --keep-names", NameField::Empty, kSame, true, std::nullopt,
         TagRule::Kept},
        {"empty name, nothing read, --keep-names", NameField::Empty, std::nullopt, true,
         std::nullopt, TagRule::KeptUnread},
        {"empty name, nothing read", NameField::Empty, std::nullopt, false, "", TagRule::Cleared},
        {"no name column", NameField::NoColumn, kOther, false, std::nullopt, TagRule::NoColumn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListedChannel row = Row();
        row.nameField = c.field;
        std::optional<HeldChannel> held;
        if (c.held) {
            // The held tag is not empty, so keeping it and clearing it are really different
            // outcomes.
            held = Holding(*c.held, "POLICE");
        }
        const WantedChannel wanted = Want(row, held ? &*held : nullptr, {c.keepNames});
        EXPECT_EQ(wanted.tag, c.tag);
        EXPECT_EQ(wanted.tagRule, c.rule);
    }
}

// One row that states all seven parts is compared with four held states: equal, different
// throughout, mostly unread, and lacking just the delay's time.
TEST(WantedChannel, EveryPartIsComparedAndSaidSo) {
    ListedChannel row = Row();
    row.name = "TOWER";
    row.nameField = NameField::Given;
    row.lockout = true;
    row.delay = true;
    row.delayTime = DelayTime::Plus2;
    // False is a stated wish, not silence, so an attenuator that is on counts as a difference
    // below.
    row.attenuator = false;
    row.mode = ChannelMode::Nfm;
    row.tone = 8; // 88.5 Hz
    const WantedChannel wanted = Want(row, nullptr, {});

    // The held delay time is the +2 that Holding supplies, equal to the row's; mode and tone are
    // set by hand because Holding has no parameters for them.
    EXPECT_TRUE(DifferingParts(wanted,
                               [] {
                                   HeldChannel h = Holding(kSame, "TOWER", true, true);
                                   h.mode = ChannelMode::Nfm;
                                   h.attributes->tone = 8;
                                   return h;
                               }())
                    .empty());
    // Mode and tone differ too, through the defaults Auto and 0 in Holding. The result is compared
    // as a vector, so the order of the parts is pinned as well.
    HeldChannel other = Holding(kOther, "FIRE", false, false, true);
    EXPECT_EQ(DifferingParts(wanted, other),
              (std::vector<ChannelPart>{ChannelPart::Frequency, ChannelPart::Tag, ChannelPart::Mode,
                                        ChannelPart::Lockout, ChannelPart::Delay,
                                        ChannelPart::Attenuator, ChannelPart::Tone}));
    // A part the read did not tell differs; the delay on without a time read differs
    // from one wanted with its time.
    HeldChannel unread;
    unread.units = kSame;
    // Six is the seven stated parts less the frequency, the one part this state knows.
    EXPECT_EQ(DifferingParts(wanted, unread).size(), 6u);
    HeldChannel untimed = Holding(kSame, "TOWER", true, true);
    untimed.mode = ChannelMode::Nfm;
    untimed.attributes->tone = 8;
    // Clears the time but leaves the delay flag on, so the delay is the single part that differs.
    untimed.delayTime.reset();
    EXPECT_EQ(DifferingParts(wanted, untimed), (std::vector<ChannelPart>{ChannelPart::Delay}));

    EXPECT_EQ(WantedText(wanted, ChannelPart::Delay), "+2");
    EXPECT_EQ(HeldText(other, ChannelPart::Delay), "off");
    // On without a known time reads "on"; with a time, the time itself is the text, as in "+2"
    // above.
    EXPECT_EQ(HeldText(untimed, ChannelPart::Delay), "on");
    EXPECT_EQ(HeldText(unread, ChannelPart::Tag), "(no answer)");
    EXPECT_EQ(WantedText(wanted, ChannelPart::Tone), "88.5 Hz");
    EXPECT_EQ(WantedText(wanted, ChannelPart::Mode), "NFM");
}

TEST(WantedChannel, WhatIsComparedNamesThePartsAndTheirCounts) {
    const auto wanted = [](auto change) {
        ListedChannel row = Row();
        change(row);
        return Want(row, nullptr, {});
    };
    // States just a frequency, so it adds to no other part's count.
    const WantedChannel plain = wanted([](ListedChannel&) {});
    // A flag counts as compared once the row states it, whether true or false, so this row adds to
    // lockout, delay and attenuator alike.
    const WantedChannel flagged = wanted([](ListedChannel& r) {
        r.lockout = true;
        r.delay = false;
        r.attenuator = false;
    });
    const WantedChannel named = wanted([](ListedChannel& r) {
        r.name = "A";
        r.nameField = NameField::Given;
        r.lockout = false;
        r.delay = false;
        r.attenuator = false;
    });
    EXPECT_EQ(WhatIsCompared({plain, plain}), "the frequency of 2 channels");
    EXPECT_EQ(WhatIsCompared({named}),
              "the frequency, tag, lockout, delay and attenuator of 1 channel");
    // Parts with the same count share one phrase. Both rows have a frequency and the three flags,
    // so those four go together under 2, and the tag of the one named row follows on its own.
    EXPECT_EQ(WhatIsCompared({flagged, named}),
              "the frequency, lockout, delay and attenuator of 2 channels and the tag of 1");
    // Three different counts give three phrases: frequency 3, tag 1, flags 2. They follow the
    // order of the parts, not the size of the counts, and the word "channels" is said just once.
    EXPECT_EQ(
        WhatIsCompared({plain, flagged, named}),
        "the frequency of 3 channels, the tag of 1 and the lockout, delay and attenuator of 2");
}

} // namespace
} // namespace veldrix
