// The simulator's line timing and faults, in virtual time.

#include "responder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace veldrix::sim {
namespace {

// Runs the Responder on times passed in as numbers, so nothing waits for a clock. A test hands it
// bytes with receive, asks nextDueMs when the next answer byte is out, and collects with takeDue
// what has gone out by a given time. Commands work on the ScannerCore given to the Responder, so
// tests also look into that core to tell what was carried out from what was merely answered.
// Options set speed, delay and faults, and have to be filled in before the Responder is built.
constexpr double kForever = std::numeric_limits<double>::infinity();
const std::string kLine1 = "C001 F00000000 TF DF LF AF RF N000\r";

// Sets only speed and reply delay; the other options keep their defaults, and tests that need
// jitter, overlap or faults change the returned copy.
Options Line(int baud, double delayMs) {
    Options options;
    options.baud = baud;
    options.delayMs = delayMs;
    return options;
}

TEST(ScannerResponder, SendsEachByteAtLineSpeedAfterTheDelay) {
    for (int baud : {9600, 19200}) {
        SCOPED_TRACE(baud);
        const double c = CharMs(baud);
        ScannerCore core;
        Responder responder(core, Line(baud, 20));
        // The command is complete at its CR, so the LF behind it adds nothing to the time of the
        // answer.
        responder.receive(0, "VR\r\n");
        // The CR is the third byte on the line; the answer's first byte needs its own time.
        const double first = 3 * c + 20 + c;
        EXPECT_NEAR(responder.nextDueMs(), first, 1e-9);
        // A byte counts as sent only when its whole time on the line has passed, so just before
        // that there is nothing to take.
        EXPECT_EQ(responder.takeDue(first - 0.01), "");
        EXPECT_EQ(responder.takeDue(first), "V");
        // Byte n of the answer is out at first + (n - 1) * c. At first + 2.5 * c the second and
        // third are out, and the fourth is due at first + 3 * c.
        EXPECT_EQ(responder.takeDue(first + 2.5 * c), "R1");
        EXPECT_NEAR(responder.nextDueMs(), first + 3 * c, 1e-9);
        EXPECT_EQ(responder.takeDue(kForever), ".00\r");
        // Infinity is the answer when nothing is left to send, so a caller can take it as a time
        // that never comes.
        EXPECT_EQ(responder.nextDueMs(), kForever);
    }
}

// A command that comes while an answer goes out waits its turn: one after another its
// reply delay starts once that answer has gone; overlapping, at its own CR.
TEST(ScannerResponder, QueuesACommandThatArrivesWhileAnAnswerGoesOut) {
    const double slow = CharMs(9600);
    const double fast = CharMs(19200);
    // Both times count from the first write at 0. secondStartsMs is when the first byte has fully
    // gone out, so it includes one byte time beyond any delay.
    struct Row {
        const char* name;
        int baud;
        std::vector<std::pair<double, std::string>> writes; // at ms, bytes
        bool overlap;
        double firstEndsMs;    // the CR of the first answer
        double secondStartsMs; // the first byte of the second
    };
    // "MA001\r\n": its CR is byte 6; a channel line with its CR is 35 bytes.
    const double slowEnd = 6 * slow + 20 + 35 * slow;
    const double fastEnd = 6 * fast + 20 + 35 * fast;
    // In the overlapping row with two reads, the second CR is byte 13, so its delay is over at 13
    // * fast + 20. The first answer ends only at 41 * fast + 20, so the second follows at once.
    const std::vector<Row> rows = {
        {"VR sent during the answer, one after another",
         9600,
         {{0, "MA001\r\n"}, {10, "VR\r\n"}},
         false,
         slowEnd,
         slowEnd + 20 + slow},
        // VR's delay has long passed by then: its answer follows without a gap.
        {"VR sent during the answer, overlapping",
         9600,
         {{0, "MA001\r\n"}, {10, "VR\r\n"}},
         true,
         slowEnd,
         slowEnd + slow},
        {"two reads sent together, one after another",
         19200,
         {{0, "MA001\r\nMA002\r\n"}},
         false,
         fastEnd,
         fastEnd + 20 + fast},
        {"two reads sent together, overlapping",
         19200,
         {{0, "MA001\r\nMA002\r\n"}},
         true,
         fastEnd,
         fastEnd + fast},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Options options = Line(row.baud, 20);
        options.overlapReplies = row.overlap;
        ScannerCore core;
        Responder responder(core, options);
        // All writes go in before anything is taken, so the second command is already waiting when
        // the first answer is collected.
        for (const auto& [atMs, bytes] : row.writes) {
            responder.receive(atMs, bytes);
        }
        // The small margin covers rounding in the sums. It is far below one byte time, so no byte
        // of the second answer can slip in.
        EXPECT_EQ(responder.takeDue(row.firstEndsMs + 1e-6), kLine1);
        EXPECT_NEAR(responder.nextDueMs(), row.secondStartsMs, 1e-6);
        // A row with a single write holds two channel reads, so the second answer is a 35-byte
        // channel line; otherwise it is the 7 bytes of "VR1.00\r".
        EXPECT_EQ(responder.takeDue(kForever).size(), row.writes.size() == 1 ? 35u : 7u);
    }
}

TEST(ScannerResponder, CommandsWrittenTogetherArriveOneAfterAnother) {
    const double c = CharMs(19200);
    ScannerCore core;
    Responder responder(core, Line(19200, 0));
    // "PM001 01455000\r" is 15 bytes, "\n" then "AT\r" ends at byte 19.
    responder.receive(0, "PM001 01455000\r\nAT\r\n");
    // With no delay, OK and its CR are out at byte time 18. AT is complete only at 19, so none of
    // its answer can be here yet.
    EXPECT_EQ(responder.takeDue(15 * c + 3 * c), "OK\r");
    EXPECT_EQ(responder.takeDue(kForever), "ATF\r");
    EXPECT_EQ(core.channel(1).frequency, 1455000);
}

TEST(ScannerResponder, JitterStaysWithinItsBounds) {
    const double c = CharMs(9600);
    // Each seed gets a fresh Responder and checks one delay, so the bounds are tried on four
    // draws.
    for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
        SCOPED_TRACE(seed);
        Options options = Line(9600, 20);
        options.jitterMs = 5;
        options.seed = seed;
        ScannerCore core;
        Responder responder(core, options);
        responder.receive(0, "VR\r");
        // Takes off the three command bytes and the first answer byte, which leaves the reply
        // delay alone: 20 ms, give or take 5.
        double first = responder.nextDueMs() - 3 * c - c;
        EXPECT_GE(first, 15.0);
        EXPECT_LE(first, 25.0);
    }
}

TEST(ScannerResponder, RequeuedBytesGoFirst) {
    ScannerCore core;
    Responder responder(core, Line(9600, 0));
    responder.receive(0, "VR\r");
    std::string taken = responder.takeDue(kForever);
    // Hands back all but the first three bytes of "VR1.00\r", leaving ".00\r" to be sent again.
    responder.requeue(taken.substr(3));
    // Requeued bytes are due at once and are not spaced out by line speed again: all four can be
    // taken at time 0, although the clock had already been run to the end.
    EXPECT_EQ(responder.nextDueMs(), 0.0);
    EXPECT_EQ(responder.takeDue(0), ".00\r");
}

// What the responder sends to each line under `faults`, each line a second after the last.
std::vector<std::string> AnswersTo(const Faults& faults, const std::vector<std::string>& lines) {
    Options options = Line(9600, 0);
    options.faults = faults;
    ScannerCore core;
    // One Responder serves all the lines, so the counts behind `every` and `after` run on from
    // line to line.
    Responder responder(core, options);
    std::vector<std::string> answers;
    double now = 0;
    for (const std::string& line : lines) {
        responder.receive(now, line + "\r\n");
        // The clock moves on before the answer is taken, which gives each answer a full second to
        // go out. A silent command adds an empty string, so answers keep the positions of their
        // lines.
        now += 1000;
        answers.push_back(responder.takeDue(now));
    }
    // Each line was read and carried out, whatever was sent back.
    EXPECT_EQ(responder.commandsReceived(), static_cast<int>(lines.size()));
    return answers;
}

struct FaultRow {
    const char* name;
    Faults faults;
    std::vector<std::string> answers; // per command "VR"; "" for none, "?" for garbage
};

TEST(ScannerResponder, AppliesFaults) {
    // With `every` = 2 the second of three commands is hit, and with 3 the third. With `after` = 2
    // the first two pass and the fault holds from the third on.
    const std::vector<FaultRow> rows = {
        {"no fault", {}, {"VR1.00\r", "VR1.00\r", "VR1.00\r"}},
        {"silent", {.answer = AnswerFault::Silent}, {"", "", ""}},
        {"garbage", {.answer = AnswerFault::Garbage}, {"?", "?", "?"}},
        {"NG", {.answer = AnswerFault::Ng}, {"NG\r", "NG\r", "NG\r"}},
        {"silent every second command",
         {.answer = AnswerFault::Silent, .every = 2},
         {"VR1.00\r", "", "VR1.00\r"}},
        {"garbage every third command",
         {.answer = AnswerFault::Garbage, .every = 3},
         {"VR1.00\r", "VR1.00\r", "?"}},
        {"silent after two commands",
         {.answer = AnswerFault::Silent, .after = 2},
         {"VR1.00\r", "VR1.00\r", ""}},
        {"OK to channel reads: VR is none",
         {.answer = AnswerFault::Ok, .target = FaultTarget::Reads},
         {"VR1.00\r", "VR1.00\r", "VR1.00\r"}},
    };
    for (const FaultRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> got = AnswersTo(row.faults, {"VR", "VR", "VR"});
        ASSERT_EQ(got.size(), row.answers.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (row.answers[i] == "?") {
                // Has to come before the CR check: in an empty string find gives npos, and size()
                // - 1 wraps round to the same value, so the check would pass.
                ASSERT_FALSE(got[i].empty());
                EXPECT_EQ(got[i].find('\r'), got[i].size() - 1);
                EXPECT_NE(got[i], "VR1.00\r");
            } else {
                EXPECT_EQ(got[i], row.answers[i]);
            }
        }
    }
}

TEST(ScannerResponder, ALockoutAnsweredNgIsNotCarriedOut) {
    Options options = Line(9600, 0);
    options.faults = {.answer = AnswerFault::Ng, .target = FaultTarget::Lockout};
    ScannerCore core;
    Responder responder(core, options);
    // LON names no channel and works on the current one, so MA007 has to come first. The closing
    // LO asks for the state and is not hit by the lockout fault.
    responder.receive(0, "MA007\r\nLON\r\nDLN +4\r\nLO\r\n");
    EXPECT_EQ(responder.takeDue(kForever), "C007 F00000000 TF DF LF AF RF N000\rNG\rOK\rLOF\r");
    // Looks in the memory itself: the NG must mean that the channel was left alone, not just that
    // the answer was changed.
    EXPECT_FALSE(core.channel(7).lockout);
    EXPECT_TRUE(core.channel(7).delay) << "the other parts are taken";
}

// A backup's reads of channels 6 to 9, each line then tag, against faults aimed at them.
TEST(ScannerResponder, FaultsHitOnlyTheCommandsTheyAimAt) {
    // The four channels are unprogrammed and differ only in their number, which is enough to show
    // an answer given for the wrong channel.
    const std::string line6 = "C006 F00000000 TF DF LF AF RF N000\r";
    const std::string line7 = "C007 F00000000 TF DF LF AF RF N000\r";
    const std::string line8 = "C008 F00000000 TF DF LF AF RF N000\r";
    const std::string line9 = "C009 F00000000 TF DF LF AF RF N000\r";
    const std::vector<std::string> reads = {"PM006", "TA C 006", "PM007", "TA C 007",
                                            "PM008", "TA C 008", "PM009", "TA C 009"};
    struct Row {
        const char* name;
        Faults faults;
        std::vector<std::string> answers; // per read above
    };
    // `every` and `after` count only the commands aimed at. With Lines and `every` = 2, PM007 and
    // PM009 are the second and fourth line reads and get channels 8 and 10; the tag reads between
    // them do not count. A row without a target hits both kinds of read.
    const std::vector<Row> rows = {
        {"channel 7's line read answered OK",
         {.answer = AnswerFault::Ok, .target = FaultTarget::Lines, .channel = 7},
         {line6, "TA C 006 \r", "OK\r", "TA C 007 \r", line8, "TA C 008 \r", line9, "TA C 009 \r"}},
        {"both reads of channel 7 answered ERR",
         {.answer = AnswerFault::Err, .channel = 7},
         {line6, "TA C 006 \r", "ERR\r", "ERR\r", line8, "TA C 008 \r", line9, "TA C 009 \r"}},
        {"channel 7's tag read answered for channel 8",
         {.answer = AnswerFault::OtherChannel, .target = FaultTarget::Tags, .channel = 7},
         {line6, "TA C 006 \r", line7, "TA C 008 \r", line8, "TA C 008 \r", line9, "TA C 009 \r"}},
        {"every second line read answered with the next channel's",
         {.answer = AnswerFault::OtherChannel, .target = FaultTarget::Lines, .every = 2},
         {line6, "TA C 006 \r", line8, "TA C 007 \r", line8, "TA C 008 \r",
          "C010 F00000000 TF DF LF AF RF N000\r", "TA C 009 \r"}},
        {"line reads cut short after the first",
         {.answer = AnswerFault::Cut, .target = FaultTarget::Lines, .after = 1},
         {line6, "TA C 006 \r", "C007 F00000000 TF\r", "TA C 007 \r", "C008 F00000000 TF\r",
          "TA C 008 \r", "C009 F00000000 TF\r", "TA C 009 \r"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AnswersTo(row.faults, reads), row.answers);
    }
}

TEST(ScannerResponder, LateAnswersStartLaterByTheLateTime) {
    const double c = CharMs(9600);
    Options options = Line(9600, 20);
    options.faults.lateMs = 300;
    ScannerCore core;
    Responder responder(core, options);
    responder.receive(0, "VR\r");
    // The late time is added to the normal delay, 20 + 300 ms, between the three command bytes and
    // the first answer byte.
    EXPECT_NEAR(responder.nextDueMs(), 3 * c + 320 + c, 1e-9);
}

TEST(ScannerResponder, VanishesAfterItsCommandsOrAtAChannel) {
    // Shows on which side of the closing a command falls: one that arrives after it is neither
    // counted, answered nor carried out.
    struct Row {
        const char* name;
        Faults faults;
        int commands;           // read before the line closes
        std::string answers;    // all that goes out
        std::string lastKey;    // KEY00 is carried out only when read
        long channel3Frequency; // PM003 with a frequency is carried out only when read
    };
    // Six commands are sent. Closing before channel 3 is read leaves out PM003 itself, so 4 are
    // counted; closing after it includes that read and its answer, so 5, and the tag read is lost.
    const std::vector<Row> rows = {
        {"after two commands", {.vanishAfter = 2}, 2, "VR1.00\rATF\r", "", 0},
        {"before channel 3 is read",
         {.vanishBeforeChannel = 3},
         4,
         "VR1.00\rATF\rOK\rOK\r",
         "00",
         1455000},
        {"after channel 3 is read",
         {.vanishAfterChannel = 3},
         5,
         "VR1.00\rATF\rOK\rOK\rC003 F01455000 TF DF LF AF RF N000\r",
         "00",
         1455000},
        {"at a channel never read",
         {.vanishBeforeChannel = 4},
         6,
         "VR1.00\rATF\rOK\rOK\rC003 F01455000 TF DF LF AF RF N000\rTA C 003 \r",
         "00",
         1455000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Options options = Line(9600, 0);
        options.faults = row.faults;
        ScannerCore core;
        Responder responder(core, options);
        // Programming channel 3 is no read of it; the empty line is no command.
        responder.receive(0, "VR\r\nAT\r\n\r\nKEY00\r\nPM003 01455000\r\nPM003\r\nTA C 003\r");
        EXPECT_EQ(responder.commandsReceived(), row.commands);
        // All six commands read means that the fault never struck, as with channel 4, which no
        // line reads.
        const bool vanishes = row.commands < 6;
        // Answers are still waiting here, so even a line that is to vanish is not finished; it
        // ends only once they have been taken.
        EXPECT_FALSE(responder.finished());
        EXPECT_EQ(responder.takeDue(kForever), row.answers);
        EXPECT_EQ(responder.finished(), vanishes);
        // An empty key proves that KEY00, sent after the closing point of the first row, never
        // reached the core.
        EXPECT_EQ(core.lastKey(), row.lastKey);
        EXPECT_EQ(core.channel(3).frequency, row.channel3Frequency);
    }
}

TEST(ScannerResponder, AKeptChannelAnswersOkButTakesNoFrequency) {
    Options options = Line(9600, 0);
    options.faults.keepChannel = 7;
    ScannerCore core;
    Responder responder(core, options);
    // Channel 8 gets the same frequency as a comparison: both writes are answered OK, and only the
    // read and the memory show that channel 7 kept its old value.
    responder.receive(0, "PM007 01465250\r\nPM008 01465250\r\nPM007\r\n");
    EXPECT_EQ(responder.takeDue(kForever), "OK\rOK\rC007 F00000000 TF DF LF AF RF N000\r");
    EXPECT_EQ(core.channel(7).frequency, 0);
    EXPECT_EQ(core.channel(8).frequency, 1465250);
}

TEST(ScannerResponder, EmptyLinesAreNotAnsweredNorCounted) {
    ScannerCore core;
    Responder responder(core, Line(9600, 0));
    // The second CR ends a line with nothing in it. One OK and a count of 1 show that it was
    // passed over, so it cannot shift faults that go by the number of commands.
    responder.receive(0, "AC\r\n\r\n");
    EXPECT_EQ(responder.takeDue(kForever), "OK\r");
    EXPECT_EQ(responder.commandsReceived(), 1);
}

} // namespace
} // namespace veldrix::sim
