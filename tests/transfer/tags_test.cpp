// Channels and their tags in one group of lines: each answer stays with its own
// channel however late or cut up it comes.
#include "transfer_rig.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

using Lines = std::vector<std::string>;

// Answers each line with its command's letter ("T" and the channel for a tag),
// the n-th line (from 1) after delay(n).
SimulatedScanner::Fault AnswersByLetter(std::function<std::int64_t(std::size_t n)> delay) {
    // A position of 0 makes rfind a prefix test, and stoi drops the channel's leading zeros: "TA C
    // 002 FIRE/DISPATCH" is answered "T2\r", while "MA002" gives "M\r". A tag line needs its
    // channel number at position 5, or stoi throws. The delay function is captured by value
    // because the fault outlives this call.
    return [delay](std::size_t n, const std::string& line) {
        const std::string letter = line.rfind("TA C ", 0) == 0
                                       ? "T" + std::to_string(std::stoi(line.substr(5, 3)))
                                       : line.substr(0, 1);
        return Delivery::Instead(letter + "\r", delay(n));
    };
}

struct Read {
    int channel;
    std::string reply;
    std::optional<std::string> tag;
    // Another channel's answer that stood in the place of this one's line, or its tag's.
    std::string otherLine = {};
    std::string otherTag = {};
    bool operator==(const Read&) const = default;
};

void PrintTo(const Read& r, std::ostream* os) {
    *os << r.channel << " [" << r.reply << "] " << r.tag.value_or("<none>") << " other line ["
        << r.otherLine << "] other tag [" << r.otherTag << "]";
}

// Only channel 2 is disturbed, between neighbours that answer normally, so an answer credited to
// the wrong channel shows up in the rows of 1, 3 or 4. The cases bracket a deadline of 1000 ms on
// the virtual clock: an answer at exactly 1000 counts, one at 1020 or 1030 does not, and a channel
// line that came in time is kept though its tag did not.
TEST(ReadWithTags, EachChannelGetsItsOwnLineAndTag) {
    struct Case {
        const char* name;
        // How channel 2's answers come: its channel line, and its tag's.
        Delivery line, tag;
        // What the read has to report for channel 2: a missed line is an empty reply, a missed tag
        // is nullopt.
        Read two;
    };
    const Read whole{2, RampLine(2), "CH2"};
    // A piece is a byte count and its arrival time. {6, 40} brings the first six bytes of the
    // tag's answer at the same moment as the whole channel line, so arrival times alone cannot
    // separate the two answers.
    const std::vector<Case> cases = {
        {"both in time", Delivery::After(40), Delivery::After(50), whole},
        {"both in one piece", Delivery::After(300), Delivery::After(300), whole},
        {"the channel line in pieces", Delivery::InPieces({{10, 40}, {Delivery::kRest, 200}}),
         Delivery::After(210), whole},
        {"the tag's answer cut where the two meet", Delivery::After(40),
         Delivery::InPieces({{6, 40}, {Delivery::kRest, 400}}), whole},
        {"the tag's answer at the deadline", Delivery::After(40), Delivery::After(1000), whole},
        // It comes while channel 3 is read, ahead of channel 3's answers.
        {"the tag's answer after the deadline",
         Delivery::After(40),
         Delivery::After(1030),
         {2, RampLine(2), std::nullopt}},
        {"both after the deadline",
         Delivery::After(1020),
         Delivery::After(1030),
         {2, "", std::nullopt}},
        {"the tag's answer never comes",
         Delivery::After(40),
         Delivery::Never(),
         {2, RampLine(2), std::nullopt}},
        {"an error instead of the tag",
         Delivery::After(40),
         Delivery::Instead("ERR\r", 50),
         {2, RampLine(2), std::nullopt}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        SimulatedScanner& scanner = rig.answerWithARamp();
        scanner.delayOf = {{"MA", 40}, {"TA", 50}};
        // The return type is written out because the branches return a Delivery and nullopt, from
        // which a lambda cannot deduce one type. nullopt leaves a line to the ordinary answer,
        // after the 40 or 50 ms set above.
        scanner.fault = [&row](std::size_t, const std::string& line) -> std::optional<Delivery> {
            if (line == "MA002") {
                return row.line;
            }
            if (line == "TA C 002") {
                return row.tag;
            }
            return std::nullopt;
        };
        std::vector<Read> read;
        const TransferOutcome outcome = ReadChannelSet(
            rig.context, ChannelSpan(1, 4),
            [&read](const ReadChannel& c) {
                read.push_back({c.channel, c.reply, c.tag});
                // An empty MaybeFailure means the callback took the channel, and the read goes on
                // to the next.
                return MaybeFailure{};
            },
            TagReading::Read);

        // A late, missing or refused answer does not fail the read; it ends as Done with a gap in
        // that channel's row.
        EXPECT_EQ(outcome.end, TransferOutcome::End::Done);
        const std::vector<Read> expected = {
            {1, RampLine(1), "CH1"}, row.two, {3, RampLine(3), "CH3"}, {4, RampLine(4), "CH4"}};
        EXPECT_EQ(read, expected);
        // The requests are the same in every case: one MA and one TA line per channel, in order,
        // with nothing asked again after a missed answer.
        EXPECT_EQ(rig.port.lines, (Lines{"MA001", "TA C 001", "MA002", "TA C 002", "MA003",
                                         "TA C 003", "MA004", "TA C 004"}));
    }
}

// Two channels at a time: four answers a group, each naming its channel.
TEST(ReadWithTags, InPairsALostAnswerMovesNoOther) {
    struct Case {
        const char* name;
        std::string lost; // the line whose answer never comes
        std::vector<Read> expected;
    };
    const Read one{1, RampLine(1), "CH1"};
    const Read two{2, RampLine(2), "CH2"};
    // A lost answer moves the others up a place: the one that then stands in a
    // channel's place is not taken for an answer another channel gave in its stead.
    const std::vector<Case> cases = {
        {"nothing lost", "", {one, two}},
        {"the first channel's tag", "TA C 001", {{1, RampLine(1), std::nullopt}, two}},
        {"the second channel's line", "MA002", {one, {2, "", "CH2"}}},
        {"the first channel's line", "MA001", {{1, "", "CH1"}, two}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        SimulatedScanner& scanner = rig.answerWithARamp();
        scanner.delayOf = {{"MA", 40}, {"TA", 50}};
        scanner.fault = ForLine(row.lost, Delivery::Never());
        std::vector<Read> read;
        (void)ReadChannelSet(
            rig.context, ChannelSpan(1, 4),
            [&read](const ReadChannel& c) {
                read.push_back({c.channel, c.reply, c.tag, c.otherLine, c.otherTag});
                return MaybeFailure{};
            },
            TagReading::Read, ReadPace::InPairs);
        std::vector<Read> expected = row.expected;
        expected.push_back({3, RampLine(3), "CH3"});
        expected.push_back({4, RampLine(4), "CH4"});
        EXPECT_EQ(read, expected);
    }
}

// Two channels with their tags, modes and delays are eight answers in turn: from a
// slow scanner, 300 ms each, the last comes long after one deadline from the group's
// start, and it is waited for: each part goes to its own channel.
TEST(ReadWithTags, InPairsEveryPartOfASlowScannerIsWaitedFor) {
    TransferRig rig;
    SimulatedScanner& scanner = rig.answerLikeScanner();
    scanner.hold(1, 1465200, "ONE");
    scanner.hold(2, 1550000, "TWO");
    // The n-th line of a group of eight is answered 300 ms after the one before it.
    scanner.fault = [](std::size_t n, const std::string&) {
        return std::optional<Delivery>(
            Delivery::After(300 * static_cast<std::int64_t>((n - 1) % 8 + 1)));
    };
    std::vector<ReadChannel> read;
    const TransferOutcome outcome = ReadChannelSet(
        rig.context, ChannelSpan(1, 4),
        [&read](const ReadChannel& c) {
            read.push_back(c);
            return MaybeFailure{};
        },
        ReadParts{.tags = true, .modes = true, .delayTimes = true}, ReadPace::InPairs);
    EXPECT_EQ(outcome.end, TransferOutcome::End::Done);
    ASSERT_EQ(read.size(), 4u);
    const std::vector<std::string> tags = {"ONE", "TWO", "", ""};
    for (std::size_t k = 0; k < read.size(); ++k) {
        SCOPED_TRACE(read[k].channel);
        EXPECT_EQ(read[k].tag, tags[k]);
        EXPECT_EQ(read[k].mode, ChannelMode::Auto);
        EXPECT_TRUE(read[k].delay.has_value()) << read[k].delayReply;
    }
}

// Every answer came, one of them another channel's in a channel's place: that channel
// was answered, with another's, and the read says which.
TEST(ReadWithTags, AnotherChannelsAnswerInAChannelsPlaceIsKeptAsSuch) {
    struct Case {
        const char* name;
        std::string line;   // the line answered with another channel's
        std::string answer; // with this
        Read one;
    };
    const std::vector<Case> cases = {
        {"channel 3's line for channel 1's",
         "MA001",
         RampLine(3) + "\r",
         {1, "", "CH1", RampLine(3), ""}},
        {"channel 3's tag for channel 1's",
         "TA C 001",
         "TA C 003 CH3\r",
         {1, RampLine(1), std::nullopt, "", "TA C 003 CH3"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        SimulatedScanner& scanner = rig.answerWithARamp();
        scanner.delayOf = {{"MA", 40}, {"TA", 50}};
        scanner.fault = ForLine(row.line, Delivery::Instead(row.answer, 40));
        std::vector<Read> read;
        (void)ReadChannelSet(
            rig.context, ChannelSpan(1, 2),
            [&read](const ReadChannel& c) {
                read.push_back({c.channel, c.reply, c.tag, c.otherLine, c.otherTag});
                return MaybeFailure{};
            },
            TagReading::Read, ReadPace::InPairs);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0], row.one);
        EXPECT_EQ(read[1], (Read{2, RampLine(2), "CH2"}));
    }
}

// Left at its default, the tag setting sends MA lines alone and reports no tag, although the ramp
// scanner holds one for both channels.
TEST(ReadWithTags, WithoutTagsTheReadIsSavesOwn) {
    TransferRig rig;
    rig.answerWithARamp();
    std::vector<Read> read;
    (void)ReadChannelSet(rig.context, ChannelSpan(7, 8), [&read](const ReadChannel& c) {
        read.push_back({c.channel, c.reply, c.tag});
        return MaybeFailure{};
    });
    EXPECT_EQ(rig.port.lines, (Lines{"MA007", "MA008"}));
    EXPECT_EQ(read,
              (std::vector<Read>{{7, RampLine(7), std::nullopt}, {8, RampLine(8), std::nullopt}}));
}

TEST(ProgramWithTags, TheTagGoesWithSelectAndStepAndItsAnswerIsKept) {
    struct Case {
        const char* name;
        int ma, st, ta, pm; // answer delays of channel 2, in ms, each after the one before
        // The answer expected for channel 2, or nullopt when tagAnswers must have no entry for it.
        std::optional<std::string> tagTwo;
    };
    const std::vector<Case> cases = {
        {"within the old pause", 30, 40, 50, 30, "T2"},
        {"the group answered after the old pause", 150, 180, 200, 30, "T2"},
        {"the tag's answer at the deadline", 30, 40, 1000, 30, "T2"},
        // It comes during the programming line's wait and is captured nowhere.
        {"the tag's answer after the deadline", 30, 40, 1020, 30, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        rig.load({{25.0, "5K"}, {146.5125, "12.5K"}, {1300.0, "5K"}});
        // Each channel's lines are MA, ST, TA and PM: channel 2's are lines 5 to 8.
        rig.answerLikeScanner().fault = AnswersByLetter([&row](std::size_t n) -> std::int64_t {
            const bool two = n > 4 && n <= 8;
            switch ((n - 1) % 4) {
            case 0:
                return two ? row.ma : 30;
            case 1:
                return two ? row.st : 40;
            case 2:
                return two ? row.ta : 50;
            default:
                return two ? row.pm : 30;
            }
        });
        const TransferOutcome outcome = ProgramChannelSet(
            rig.context, ChannelSpan(1, 3), {{1, "TOWER"}, {2, "FIRE/DISPATCH"}, {3, "C"}});

        EXPECT_EQ(outcome.end, TransferOutcome::End::Done);
        // PM carries the frequency in units of 100 Hz, padded to eight digits: 146.5125 MHz goes
        // out as 01465125. The TA line sits between ST and PM.
        EXPECT_EQ(rig.port.lines,
                  (Lines{"MA001", "ST 5K", "TA C 001 TOWER", "PM001 00250000", "MA002", "ST 12.5K",
                         "TA C 002 FIRE/DISPATCH", "PM002 01465125", "MA003", "ST 5K", "TA C 003 C",
                         "PM003 13000000"}));
        // In the last case PM002 goes out once the 1000 ms are over, so T2 at 1020 comes shortly
        // before P, and still the report line holds P alone.
        EXPECT_EQ(rig.fileLines("/work/Output.txt"),
                  (Lines{"CH001 25.0000 >P", "CH002 146.5125 >P", "CH003 1300.0000 >P"}))
            << "the report keeps the programming line's answer alone";
        std::map<int, std::string> expected = {{1, "T1"}, {3, "T3"}};
        // A tag answered too late leaves no key at all, not an empty string.
        if (row.tagTwo) {
            expected[2] = *row.tagTwo;
        }
        EXPECT_EQ(outcome.tagAnswers, expected);
    }
}

TEST(ProgramWithTags, OnlyTheChannelsGivenATagGetOne) {
    TransferRig rig;
    rig.answerLikeScanner();
    rig.load({{146.52, "5K"}, {155.0, "5K"}});
    // Channel 1 is not in the tag map, so it gets three lines to channel 2's four and no entry in
    // tagAnswers.
    const TransferOutcome outcome = ProgramChannelSet(rig.context, ChannelSpan(1, 2), {{2, "B"}});
    EXPECT_EQ(rig.port.lines, (Lines{"MA001", "ST 5K", "PM001 01465200", "MA002", "ST 5K",
                                     "TA C 002 B", "PM002 01550000"}));
    EXPECT_EQ(outcome.tagAnswers, (std::map<int, std::string>{{2, "OK"}}));
}

// An answer that comes after its own wait lands in the next capture. The window's
// report keeps it there; a set of channels keeps each line's own answer only.
TEST(ProgramWithTags, ALateAnswerStaysOutOfTheNextChannelsReport) {
    // Both runs get the same answers at the same times. With no tags a channel has three lines, so
    // S misses its 1000 ms wait by 20 ms and comes ahead of P.
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "the window's upload" : "a set of channels");
        TransferRig rig;
        rig.load({{25.0, "5K"}, {146.5125, "12.5K"}});
        // The second channel's ST (line 5) answers after its deadline, in the
        // programming line's wait.
        rig.answerLikeScanner().fault =
            AnswersByLetter([](std::size_t n) -> std::int64_t { return n == 5 ? 1020 : 30; });
        if (window) {
            (void)UploadChannels(rig.context);
        } else {
            (void)ProgramChannelSet(rig.context, ChannelSpan(1, 2));
        }
        EXPECT_EQ(rig.fileLines("/work/Output.txt"),
                  (Lines{"CH001 25.0000 >P", window ? "CH002 146.5125 >SP" : "CH002 146.5125 >P"}));
    }
}

} // namespace
} // namespace veldrix::testing

namespace veldrix::testing {
namespace {

// The mode and the delay name no channel: each is taken from after the channel's own
// line, and is not known without it.
TEST(ReadWithParts, ModeAndDelayComeAfterTheChannelsOwnLine) {
    struct Case {
        const char* name;
        SimulatedScanner::Fault fault;
        std::optional<ChannelMode> modeTwo;
        std::optional<ChannelDelay> delayTwo;
    };
    const ChannelDelay on{true, DelayTime::Minus5};
    const std::vector<Case> cases = {
        {"every answer in turn", nullptr, ChannelMode::Nfm, on},
        {"channel 2's line lost: nothing of it is known",
         [](std::size_t n, const std::string&) -> std::optional<Delivery> {
             return n == 5 ? std::optional<Delivery>(Delivery::Never()) : std::nullopt;
         },
         std::nullopt, std::nullopt},
        {"its mode answered NG", ForLine("RM", Delivery::Faulty(sim::AnswerFault::Ng, 30)),
         std::nullopt, on},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        SimulatedScanner& scanner = rig.answerLikeScanner();
        scanner.core.feed("PM002 01465250\rMA002\rRM NFM\rDLN -5\rMA001\rRM AM\rDLF\r");
        scanner.fault = row.fault;
        std::vector<ReadChannel> read;
        const TransferOutcome outcome = ReadChannelSet(
            rig.context, {1, 2},
            [&](const ReadChannel& c) {
                read.push_back(c);
                return MaybeFailure{};
            },
            ReadParts{true, true, true}, ReadPace::InPairs);
        EXPECT_EQ(outcome.end, TransferOutcome::End::Done);
        EXPECT_EQ(rig.port.lines,
                  (Lines{"MA001", "TA C 001", "RM", "DL", "MA002", "TA C 002", "RM", "DL"}));
        ASSERT_EQ(read.size(), 2u);
        // Channel 1 answers AM only when the first RM is not the one refused.
        if (row.modeTwo) {
            EXPECT_EQ(read[0].mode, ChannelMode::Am);
            EXPECT_EQ(read[0].delay, (ChannelDelay{false, std::nullopt}));
            EXPECT_EQ(read[0].modeReply, "RM AM");
        }
        EXPECT_EQ(read[1].mode, row.modeTwo);
        EXPECT_EQ(read[1].delay, row.delayTwo);
        // Its tag names its channel: it is taken whatever became of the line.
        EXPECT_EQ(read[1].tag, "");
        EXPECT_EQ(read[1].reply.empty(), !row.delayTwo.has_value());
    }
}

} // namespace
} // namespace veldrix::testing
