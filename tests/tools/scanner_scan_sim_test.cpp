// The built simulator scanning on a real pseudo-terminal, with a schedule on the air.

#include "sim_child.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

TEST(ScannerSimScan, StopsOnWhatIsOnTheAirAndLogsWhatItHeard) {
    TempDir dir;
    const std::string memory = dir.write("memory.txt", "C001 F01455000 TF DF LF AF RF N000\n"
                                                       "C002 F01465200 TF DF LF AF RF N000\n");
    // Channel 2 on the air for the whole test, channel 1 never.
    const std::string activity = dir.write("activity.txt", "2 99 0 600\n");
    const std::string log = dir.file("traffic.log");
    Simulator sim({"--port", "22", "--ports-dir", dir.path().string(), "--memory", memory,
                   "--activity", activity, "--log", log, "--delay-ms", "0", "--scan-hold-ms", "0"});
    ASSERT_TRUE(sim.started());
    ASSERT_FALSE(sim.firstLine().empty());
    {
        Port port(dir.file("COM22"));
        ASSERT_TRUE(port.isOpen());
        // As every program of this model does at connect: no report in between answers.
        ASSERT_TRUE(port.send("QUF\r\n"));
        EXPECT_EQ(port.readAnswer(), "OK\r");
        ASSERT_TRUE(port.send("SQ\r\n"));
        EXPECT_EQ(port.readAnswer(), "-\r") << "in manual mode on channel 1: nothing there";
        ASSERT_TRUE(port.send("KEY00\r\n"));
        EXPECT_EQ(port.readAnswer(), "OK\r");
        // The scan comes to channel 2 within a few polls, and stays.
        std::optional<std::string> squelch;
        for (int poll = 0; poll < 100 && squelch != "+\r"; ++poll) {
            ASSERT_TRUE(port.send("SQ\r\n"));
            squelch = port.readAnswer();
            ASSERT_TRUE(squelch == "-\r" || squelch == "+\r") << squelch.value_or("nothing");
        }
        EXPECT_EQ(squelch, "+\r");
        ASSERT_TRUE(port.send("SG\r\n"));
        EXPECT_EQ(port.readAnswer(), "S099 F01465200\r");
    }
    sim.terminate();
    EXPECT_EQ(sim.waitExit(), 0);
    // What was heard until the simulator stopped is in its log.
    const auto [heard, count] = Records(TempDir::read(log), "heard");
    EXPECT_EQ(count, 1) << TempDir::read(log);
    EXPECT_EQ(heard.rfind("C002 F01465200 S099 ", 0), 0u) << heard;
}

TEST(ScannerSimScan, TellsTheSquelchUnaskedUntilTurnedOff) {
    TempDir dir;
    const std::string memory = dir.write("memory.txt", "C002 F01465200 TF DF LF AF RF N000\n");
    const std::string activity = dir.write("activity.txt", "2 99 0 600\n");
    Simulator sim({"--port", "24", "--ports-dir", dir.path().string(), "--memory", memory,
                   "--activity", activity, "--delay-ms", "0", "--scan-hold-ms", "0"});
    ASSERT_TRUE(sim.started());
    ASSERT_FALSE(sim.firstLine().empty());
    Port port(dir.file("COM24"));
    ASSERT_TRUE(port.isOpen());
    ASSERT_TRUE(port.send("MA002\r\n"));
    // The squelch opens on channel 2: a "+" comes ahead of the next answer, asked by
    // no command of its own.
    EXPECT_EQ(port.readAnswer(), "C002 F01465200 TF DF LF AF RF N000\r");
    ASSERT_TRUE(port.send("VR\r\n"));
    EXPECT_EQ(port.readAnswer(), "+\r");
    EXPECT_EQ(port.readAnswer(), "VR1.00\r");
    // Off: the squelch closing on channel 1 tells nothing.
    ASSERT_TRUE(port.send("QUF\r\n"));
    EXPECT_EQ(port.readAnswer(), "OK\r");
    ASSERT_TRUE(port.send("MA001\r\n"));
    EXPECT_EQ(port.readAnswer(), "C001 F00000000 TF DF LF AF RF N000\r");
    ASSERT_TRUE(port.send("VR\r\n"));
    EXPECT_EQ(port.readAnswer(), "VR1.00\r");
}

TEST(ScannerSimScan, AScheduleWithABadLineIsRefusedByItsLine) {
    TempDir dir;
    const std::string activity = dir.write("activity.txt", "2 99 0 600\n7 300 1 2\n");
    // Its standard error read as its output.
    ChildProcess sim("/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>&1", VELDRIX_SCANNER_SIM, "--port",
                                 "23", "--ports-dir", dir.path().string(), "--activity", activity});
    ASSERT_TRUE(sim.started());
    const std::string said = sim.restOfOutput();
    EXPECT_EQ(sim.waitExit(), 2);
    EXPECT_NE(said.find(activity + ": line 2: the level is not one from 0 to 255"),
              std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("COM23"))));
}

} // namespace
} // namespace veldrix::testing
