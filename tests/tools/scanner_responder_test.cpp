// The simulator's line timing and faults, in virtual time.

#include "responder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace veldrix::sim {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();
const std::string kLine1 = "C001 F00000000 TF DF LF AF RF N000\r";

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
        responder.receive(0, "VR\r\n");
        // The CR is the third byte on the line; the answer's first byte needs its own time.
        const double first = 3 * c + 20 + c;
        EXPECT_NEAR(responder.nextDueMs(), first, 1e-9);
        EXPECT_EQ(responder.takeDue(first - 0.01), "");
        EXPECT_EQ(responder.takeDue(first), "V");
        EXPECT_EQ(responder.takeDue(first + 2.5 * c), "R1");
        EXPECT_NEAR(responder.nextDueMs(), first + 3 * c, 1e-9);
        EXPECT_EQ(responder.takeDue(kForever), ".00\r");
        EXPECT_EQ(responder.nextDueMs(), kForever);
    }
}

TEST(ScannerResponder, QueuesACommandThatArrivesWhileAnAnswerGoesOut) {
    const double c = CharMs(9600);
    ScannerCore core;
    Responder responder(core, Line(9600, 20));
    responder.receive(0, "MA001\r\n");
    responder.receive(10, "VR\r\n");
    const double lineEnd = 6 * c + 20 + 35 * c;
    EXPECT_EQ(responder.takeDue(lineEnd), kLine1);
    // The second answer's delay has long passed: it follows without a gap.
    EXPECT_NEAR(responder.nextDueMs(), lineEnd + c, 1e-9);
    EXPECT_EQ(responder.takeDue(kForever), "VR1.00\r");
}

TEST(ScannerResponder, CommandsWrittenTogetherArriveOneAfterAnother) {
    const double c = CharMs(19200);
    ScannerCore core;
    Responder responder(core, Line(19200, 0));
    // "PM001 01455000\r" is 15 bytes, "\n" then "AT\r" ends at byte 19.
    responder.receive(0, "PM001 01455000\r\nAT\r\n");
    EXPECT_EQ(responder.takeDue(15 * c + 3 * c), "OK\r");
    EXPECT_EQ(responder.takeDue(kForever), "ATF\r");
    EXPECT_EQ(core.channel(1).frequency, 1455000);
}

TEST(ScannerResponder, JitterStaysWithinItsBounds) {
    const double c = CharMs(9600);
    for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
        SCOPED_TRACE(seed);
        Options options = Line(9600, 20);
        options.jitterMs = 5;
        options.seed = seed;
        ScannerCore core;
        Responder responder(core, options);
        responder.receive(0, "VR\r");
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
    responder.requeue(taken.substr(3));
    EXPECT_EQ(responder.nextDueMs(), 0.0);
    EXPECT_EQ(responder.takeDue(0), ".00\r");
}

struct FaultRow {
    const char* name;
    Faults faults;
    std::vector<std::string> answers; // per command "VR"; "" for none, "?" for garbage
};

TEST(ScannerResponder, AppliesFaults) {
    const std::vector<FaultRow> rows = {
        {"no fault", {}, {"VR1.00\r", "VR1.00\r", "VR1.00\r"}},
        {"silent", {.silent = true}, {"", "", ""}},
        {"garbage", {.garbage = true}, {"?", "?", "?"}},
        {"silent every second command", {.silent = true, .every = 2}, {"VR1.00\r", "", "VR1.00\r"}},
        {"garbage every third command",
         {.garbage = true, .every = 3},
         {"VR1.00\r", "VR1.00\r", "?"}},
        {"silent after two commands", {.silent = true, .after = 2}, {"VR1.00\r", "VR1.00\r", ""}},
    };
    for (const FaultRow& row : rows) {
        SCOPED_TRACE(row.name);
        Options options = Line(9600, 0);
        options.faults = row.faults;
        ScannerCore core;
        Responder responder(core, options);
        double now = 0;
        for (const std::string& expected : row.answers) {
            responder.receive(now, "VR\r\n");
            now += 1000;
            std::string got = responder.takeDue(now);
            if (expected == "?") {
                ASSERT_FALSE(got.empty());
                EXPECT_EQ(got.back(), '\r');
                EXPECT_EQ(got.find('\r'), got.size() - 1);
                EXPECT_NE(got, "VR1.00\r");
            } else {
                EXPECT_EQ(got, expected);
            }
        }
        EXPECT_EQ(responder.commandsReceived(), 3);
    }
}

TEST(ScannerResponder, LateAnswersStartLaterByTheLateTime) {
    const double c = CharMs(9600);
    Options options = Line(9600, 20);
    options.faults.lateMs = 300;
    ScannerCore core;
    Responder responder(core, options);
    responder.receive(0, "VR\r");
    EXPECT_NEAR(responder.nextDueMs(), 3 * c + 320 + c, 1e-9);
}

TEST(ScannerResponder, VanishesAfterItsCommandsAreAnswered) {
    Options options = Line(9600, 0);
    options.faults.vanishAfter = 2;
    ScannerCore core;
    Responder responder(core, options);
    responder.receive(0, "VR\r\nAT\r\n\r\nKEY00\r\n");
    EXPECT_EQ(responder.commandsReceived(), 2); // the empty line is no command
    EXPECT_FALSE(responder.finished());
    EXPECT_EQ(responder.takeDue(kForever), "VR1.00\rATF\r");
    EXPECT_TRUE(responder.finished());
    EXPECT_EQ(core.lastKey(), ""); // the third command was never read
}

TEST(ScannerResponder, AKeptChannelAnswersOkButTakesNoFrequency) {
    Options options = Line(9600, 0);
    options.faults.keepChannel = 7;
    ScannerCore core;
    Responder responder(core, options);
    responder.receive(0, "PM007 01465250\r\nPM008 01465250\r\nPM007\r\n");
    EXPECT_EQ(responder.takeDue(kForever), "OK\rOK\rC007 F00000000 TF DF LF AF RF N000\r");
    EXPECT_EQ(core.channel(7).frequency, 0);
    EXPECT_EQ(core.channel(8).frequency, 1465250);
}

TEST(ScannerResponder, EmptyLinesAreNotAnsweredNorCounted) {
    ScannerCore core;
    Responder responder(core, Line(9600, 0));
    responder.receive(0, "AC\r\n\r\n");
    EXPECT_EQ(responder.takeDue(kForever), "OK\r");
    EXPECT_EQ(responder.commandsReceived(), 1);
}

} // namespace
} // namespace veldrix::sim
