// Channels and their tags in one group of lines: each answer stays with its own
// channel however late or cut up it comes.
#include "transfer_rig.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

using Lines = std::vector<std::string>;

// Channel n holds 25 MHz + n * 12.5 kHz and the tag "CHn".
std::string ChannelAnswer(int channel) {
    char reply[64];
    std::snprintf(reply, sizeof reply, "C%03d F%08d TF DF LF AF RF N000", channel,
                  250000 + channel * 125);
    return reply;
}

std::string TagAnswer(int channel) {
    char reply[32];
    std::snprintf(reply, sizeof reply, "TA C %03d CH%d", channel, channel);
    return reply;
}

int ChannelOf(const std::string& line, const char* prefix) {
    const std::string head(prefix);
    if (line.rfind(head, 0) != 0)
        return 0;
    return std::stoi(line.substr(head.size(), 3));
}

struct Read {
    int channel;
    std::string reply;
    std::optional<std::string> tag;
    bool operator==(const Read&) const = default;
};

void PrintTo(const Read& r, std::ostream* os) {
    *os << r.channel << " [" << r.reply << "] " << r.tag.value_or("<none>");
}

TEST(ReadWithTags, EachChannelGetsItsOwnLineAndTag) {
    struct Case {
        const char* name;
        // Channel 2's answers: the channel line and the tag's, in turn.
        std::function<void(FakeSerialPort&)> answerTwo;
        Read two;
    };
    const std::string line2 = ChannelAnswer(2) + "\r";
    const std::string tag2 = TagAnswer(2) + "\r";
    const Read whole{2, ChannelAnswer(2), "CH2"};
    const std::vector<Case> cases = {
        {"both in time",
         [&](FakeSerialPort& p) {
             p.arriveAfter(line2, 40);
             p.arriveAfter(tag2, 50);
         },
         whole},
        {"both in one piece", [&](FakeSerialPort& p) { p.arriveAfter(line2 + tag2, 300); }, whole},
        {"the channel line in pieces",
         [&](FakeSerialPort& p) {
             p.arriveAfter("C002 F0025", 40);
             p.arriveAfter(line2.substr(10), 200);
             p.arriveAfter(tag2, 210);
         },
         whole},
        {"the tag's answer cut where the two meet",
         [&](FakeSerialPort& p) {
             p.arriveAfter(line2 + "TA C 0", 40);
             p.arriveAfter("02 CH2\r", 400);
         },
         whole},
        {"the tag's answer at the deadline",
         [&](FakeSerialPort& p) {
             p.arriveAfter(line2, 40);
             p.arriveAfter(tag2, 1000);
         },
         whole},
        // It comes while channel 3 is read, ahead of channel 3's answers.
        {"the tag's answer after the deadline",
         [&](FakeSerialPort& p) {
             p.arriveAfter(line2, 40);
             p.arriveAfter(tag2, 1030);
         },
         {2, ChannelAnswer(2), std::nullopt}},
        {"both after the deadline",
         [&](FakeSerialPort& p) {
             p.arriveAfter(line2, 1020);
             p.arriveAfter(tag2, 1030);
         },
         {2, "", std::nullopt}},
        {"the tag's answer never comes",
         [&](FakeSerialPort& p) { p.arriveAfter(line2, 40); },
         {2, ChannelAnswer(2), std::nullopt}},
        {"an error instead of the tag",
         [&](FakeSerialPort& p) {
             p.arriveAfter(line2, 40);
             p.arriveAfter("ERR\r", 50);
         },
         {2, ChannelAnswer(2), std::nullopt}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        rig.port.responder = [&row](FakeSerialPort& p, const std::string& line) {
            const int ma = ChannelOf(line, "MA");
            const int ta = ChannelOf(line, "TA C ");
            if (ma == 2)
                row.answerTwo(p);
            else if (ma != 0)
                p.arriveAfter(ChannelAnswer(ma) + "\r", 40);
            else if (ta != 2 && ta != 0)
                p.arriveAfter(TagAnswer(ta) + "\r", 50);
        };
        std::vector<Read> read;
        const TransferOutcome outcome = ReadChannelSet(
            rig.context, ChannelSpan(1, 4),
            [&read](const ReadChannel& c) {
                read.push_back({c.channel, c.reply, c.tag});
                return MaybeFailure{};
            },
            TagReading::Read);

        EXPECT_EQ(outcome.end, TransferOutcome::End::Done);
        const std::vector<Read> expected = {{1, ChannelAnswer(1), "CH1"},
                                            row.two,
                                            {3, ChannelAnswer(3), "CH3"},
                                            {4, ChannelAnswer(4), "CH4"}};
        EXPECT_EQ(read, expected);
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
    const Read one{1, ChannelAnswer(1), "CH1"};
    const Read two{2, ChannelAnswer(2), "CH2"};
    const std::vector<Case> cases = {
        {"nothing lost", "", {one, two}},
        {"the first channel's tag", "TA C 001", {{1, ChannelAnswer(1), std::nullopt}, two}},
        {"the second channel's line", "MA002", {one, {2, "", "CH2"}}},
        {"the first channel's line", "MA001", {{1, "", "CH1"}, two}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        rig.port.responder = [&row](FakeSerialPort& p, const std::string& line) {
            if (line == row.lost)
                return;
            if (const int ma = ChannelOf(line, "MA"))
                p.arriveAfter(ChannelAnswer(ma) + "\r", 40);
            else if (const int ta = ChannelOf(line, "TA C "))
                p.arriveAfter(TagAnswer(ta) + "\r", 50);
        };
        std::vector<Read> read;
        (void)ReadChannelSet(
            rig.context, ChannelSpan(1, 4),
            [&read](const ReadChannel& c) {
                read.push_back({c.channel, c.reply, c.tag});
                return MaybeFailure{};
            },
            TagReading::Read, ReadPace::InPairs);
        std::vector<Read> expected = row.expected;
        expected.push_back({3, ChannelAnswer(3), "CH3"});
        expected.push_back({4, ChannelAnswer(4), "CH4"});
        EXPECT_EQ(read, expected);
    }
}

TEST(ReadWithTags, WithoutTagsTheReadIsSavesOwn) {
    TransferRig rig;
    rig.port.responder = [](FakeSerialPort& p, const std::string& line) {
        if (const int ma = ChannelOf(line, "MA"))
            p.arriveAfter(ChannelAnswer(ma) + "\r", 40);
    };
    std::vector<Read> read;
    (void)ReadChannelSet(rig.context, ChannelSpan(7, 8), [&read](const ReadChannel& c) {
        read.push_back({c.channel, c.reply, c.tag});
        return MaybeFailure{};
    });
    EXPECT_EQ(rig.port.lines, (Lines{"MA007", "MA008"}));
    EXPECT_EQ(read, (std::vector<Read>{{7, ChannelAnswer(7), std::nullopt},
                                       {8, ChannelAnswer(8), std::nullopt}}));
}

TEST(ProgramWithTags, TheTagGoesWithSelectAndStepAndItsAnswerIsKept) {
    struct Case {
        const char* name;
        int ma, st, ta, pm; // answer delays of channel 2, in ms, each after the one before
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
        rig.port.responder = [&row](FakeSerialPort& p, const std::string& line) {
            const bool two = p.lines.size() > 4 && p.lines.size() <= 8;
            if (line.rfind("MA", 0) == 0)
                p.arriveAfter("M\r", two ? row.ma : 30);
            else if (line.rfind("ST", 0) == 0)
                p.arriveAfter("S\r", two ? row.st : 40);
            else if (const int ta = ChannelOf(line, "TA C "))
                p.arriveAfter("T" + std::to_string(ta) + "\r", two ? row.ta : 50);
            else if (line.rfind("PM", 0) == 0)
                p.arriveAfter("P\r", two ? row.pm : 30);
        };
        const TransferOutcome outcome = ProgramChannelSet(
            rig.context, ChannelSpan(1, 3), {{1, "TOWER"}, {2, "FIRE/DISPATCH"}, {3, "C"}});

        EXPECT_EQ(outcome.end, TransferOutcome::End::Done);
        EXPECT_EQ(rig.port.lines,
                  (Lines{"MA001", "ST 5K", "TA C 001 TOWER", "PM001 00250000", "MA002", "ST 12.5K",
                         "TA C 002 FIRE/DISPATCH", "PM002 01465125", "MA003", "ST 5K", "TA C 003 C",
                         "PM003 13000000"}));
        EXPECT_EQ(rig.fileLines("/work/Output.txt"),
                  (Lines{"CH001 25.0000 >P", "CH002 146.5125 >P", "CH003 1300.0000 >P"}))
            << "the report keeps the programming line's answer alone";
        std::map<int, std::string> expected = {{1, "T1"}, {3, "T3"}};
        if (row.tagTwo)
            expected[2] = *row.tagTwo;
        EXPECT_EQ(outcome.tagAnswers, expected);
    }
}

TEST(ProgramWithTags, OnlyTheChannelsGivenATagGetOne) {
    TransferRig rig;
    rig.answerLikeScanner();
    rig.load({{146.52, "5K"}, {155.0, "5K"}});
    const TransferOutcome outcome = ProgramChannelSet(rig.context, ChannelSpan(1, 2), {{2, "B"}});
    EXPECT_EQ(rig.port.lines, (Lines{"MA001", "ST 5K", "PM001 01465200", "MA002", "ST 5K",
                                     "TA C 002 B", "PM002 01550000"}));
    EXPECT_EQ(outcome.tagAnswers, (std::map<int, std::string>{{2, "OK"}}));
}

// An answer that comes after its own wait lands in the next capture. The window's
// report keeps it there; a set of channels keeps each line's own answer only.
TEST(ProgramWithTags, ALateAnswerStaysOutOfTheNextChannelsReport) {
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "the window's upload" : "a set of channels");
        TransferRig rig;
        rig.load({{25.0, "5K"}, {146.5125, "12.5K"}});
        rig.port.responder = [](FakeSerialPort& p, const std::string& line) {
            if (line == "ST 12.5K")
                p.arriveAfter("S\r", 1020); // after its deadline, in the programming wait
            else
                p.arriveAfter(line.substr(0, 1) + "\r", 30);
        };
        if (window)
            (void)UploadChannels(rig.context);
        else
            (void)ProgramChannelSet(rig.context, ChannelSpan(1, 2));
        EXPECT_EQ(rig.fileLines("/work/Output.txt"),
                  (Lines{"CH001 25.0000 >P", window ? "CH002 146.5125 >SP" : "CH002 146.5125 >P"}));
    }
}

} // namespace
} // namespace veldrix::testing
