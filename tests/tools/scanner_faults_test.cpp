// The faulty answers, by name, and which commands read a channel.

#include "faults.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::sim {
namespace {

// Checks how a faulty answer is picked and made. Names and faults map both ways, ReadOf tells from
// a command line which channel it reads and whether it asks for the tag, and Targets decides
// whether a fault applies to a line. FaultyAnswer then turns the scanner's own answer into what is
// sent, or into nothing. The tests share no state, and those that make answers build their own
// ScannerCore and generator.
TEST(ScannerFaults, EachNameStandsForOneFault) {
    for (const AnswerFaultRow& row : kAnswerFaults) {
        SCOPED_TRACE(std::string(row.name));
        // The round trip also catches two faults listed under one name: the lookup can return only
        // one of them, so the other row fails.
        EXPECT_EQ(AnswerFaultNamed(row.name), row.fault);
        EXPECT_EQ(NameOf(row.fault), row.name);
        EXPECT_FALSE(row.sends.empty());
    }
    EXPECT_EQ(AnswerFaultNamed("OK"), std::nullopt); // names are lower case
    EXPECT_EQ(AnswerFaultNamed(""), std::nullopt);
}

// The flag in ChannelRead is true for a tag read, so the right channel with the wrong kind of read
// fails too. PM500 is the highest channel accepted; 000 and 501 lie just outside the range.
TEST(ScannerFaults, TellsWhichChannelALineReads) {
    const std::vector<std::pair<std::string, std::optional<ChannelRead>>> rows = {
        {"MA007", ChannelRead{7, false}},
        {"PM500", ChannelRead{500, false}},
        {"TA C 001", ChannelRead{1, true}},
        {"MA", std::nullopt},             // the current channel: no number to aim at
        {"PM007 01465250", std::nullopt}, // programs it
        {"TA C 007 TOWER", std::nullopt}, // names it
        {"PM000", std::nullopt},          // no channel
        {"MA501", std::nullopt},          // no channel
        {"TA S 001", std::nullopt},       // not a channel's tag
        {"VR", std::nullopt},
    };
    for (const auto& [line, read] : rows) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ReadOf(line), read);
    }
}

struct TargetRow {
    const char* name;
    FaultTarget target;
    // 0 aims at no channel in particular. With a number, a line that reads no channel is never
    // hit: VR matches Any with 0 but not Any with 7.
    int channel;
    std::vector<bool> hits; // for VR, PM007, TA C 007, PM008, TA C 008
};

TEST(ScannerFaults, TargetsNameTheirCommands) {
    const std::vector<std::string> lines = {"VR",       "PM007", "TA C 007", "PM008",
                                            "TA C 008", "LON",   "LOF"};
    const std::vector<TargetRow> rows = {
        {"any", FaultTarget::Any, 0, {true, true, true, true, true, true, true}},
        {"reads", FaultTarget::Reads, 0, {false, true, true, true, true, false, false}},
        {"lines", FaultTarget::Lines, 0, {false, true, false, true, false, false, false}},
        {"tags", FaultTarget::Tags, 0, {false, false, true, false, true, false, false}},
        {"any of channel 7", FaultTarget::Any, 7, {false, true, true, false, false, false, false}},
        {"tags of channel 8",
         FaultTarget::Tags,
         8,
         {false, false, false, false, true, false, false}},
        {"lockout", FaultTarget::Lockout, 0, {false, false, false, false, false, true, true}},
    };
    for (const TargetRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Must stop the test on a mismatch, because the loop below indexes `hits` by the positions
        // of `lines`. A new line needs a new flag in each row.
        ASSERT_EQ(row.hits.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(Targets(row.target, row.channel, lines[i]), row.hits[i]) << lines[i];
        }
    }
    EXPECT_EQ(FaultTargetNamed("tags"), FaultTarget::Tags);
    EXPECT_EQ(FaultTargetNamed("lockout"), FaultTarget::Lockout);
    EXPECT_EQ(FaultTargetNamed("all"), std::nullopt);
}

struct AnswerRow {
    AnswerFault fault;
    std::string line;
    std::optional<std::string> sent; // "?" stands for garbage
};

TEST(ScannerFaults, SendsWhatEachFaultSays) {
    // Channels 7 and 8 get different frequencies, so an answer for the wrong channel can be told
    // from the right one.
    ScannerCore core;
    core.execute("PM007 01465250");
    core.execute("PM008 04600000");
    core.execute("TA C 008 EIGHT");
    // Channel 500 has no channel above it, so its OtherChannel answer comes from 499, while 7 is
    // answered with 8.
    core.execute("TA C 499 NEXT TO LAST");
    const std::string line7 = "C007 F01465250 TF DF LF AF RF N000\r";
    const std::vector<AnswerRow> rows = {
        {AnswerFault::Silent, "PM007", std::nullopt},
        {AnswerFault::Garbage, "PM007", "?"},
        {AnswerFault::Ok, "PM007", "OK\r"},
        {AnswerFault::Err, "TA C 007", "ERR\r"},
        {AnswerFault::Ng, "MA007", "NG\r"},
        {AnswerFault::Cut, "PM007", "C007 F01465250 TF\r"},
        {AnswerFault::Cut, "VR", "VR1\r"},
        {AnswerFault::OtherChannel, "PM007", "C008 F04600000 TF DF LF AF RF N000\r"},
        {AnswerFault::OtherChannel, "TA C 007", "TA C 008 EIGHT\r"},
        {AnswerFault::OtherChannel, "TA C 500", "TA C 499 NEXT TO LAST\r"},
        {AnswerFault::OtherChannel, "VR", "VR1.00\r"}, // reads no channel: its own
    };
    std::mt19937_64 random(1);
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(std::string(NameOf(row.fault)) + " to " + row.line);
        // Runs on a copy, so a row such as MA007 cannot move the shared core to another channel
        // and affect later rows.
        const std::string own = *ScannerCore(core).execute(row.line);
        const std::optional<std::string> sent =
            FaultyAnswer(row.fault, row.line, own, core, random);
        // A row that expects silence holds nullopt, which does not equal "?", so it goes to the
        // exact comparison below.
        if (row.sent == "?") {
            ASSERT_TRUE(sent.has_value());
            EXPECT_EQ(sent->find('\r'), sent->size() - 1);
            EXPECT_NE(*sent, line7);
        } else {
            EXPECT_EQ(sent, row.sent);
        }
    }
}

TEST(ScannerFaults, AHugeAnswerIsOneLineOf200KilobytesStartingAsTheOwn) {
    ScannerCore core;
    std::mt19937_64 random(1);
    const std::string own = *core.execute("PM007");
    const std::optional<std::string> sent =
        FaultyAnswer(AnswerFault::Huge, "PM007", own, core, random);
    ASSERT_TRUE(sent.has_value());
    // 204800 bytes, the closing CR included.
    EXPECT_EQ(sent->size(), 200u * 1024u);
    EXPECT_EQ(sent->find('\r'), sent->size() - 1);
    // Leaves out the CR of the own answer: the huge line goes on where the own one would end, so
    // only the 34 characters before it must match.
    EXPECT_EQ(sent->compare(0, own.size() - 1, own, 0, own.size() - 1), 0);
}

} // namespace
} // namespace veldrix::sim
