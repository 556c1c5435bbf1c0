// The simulator's command line and its traffic log format.

#include "options.h"
#include "traffic_log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::sim {
namespace {

TEST(ScannerOptions, DefaultsWithoutArguments) {
    auto parsed = ParseOptions({});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.port, 1);
    EXPECT_EQ(o.portsDir, "");
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.delayMs, 20.0);
    EXPECT_EQ(o.jitterMs, 0.0);
    EXPECT_EQ(o.bands, BandCheck::Receiver);
    EXPECT_FALSE(o.faults.silent);
    EXPECT_FALSE(o.faults.garbage);
    EXPECT_EQ(o.faults.every, 1);
    EXPECT_EQ(o.faults.vanishAfter, 0);
    EXPECT_FALSE(o.force);
}

TEST(ScannerOptions, TakesEveryOption) {
    auto parsed = ParseOptions({"--port",
                                "7",
                                "--ports-dir",
                                "/tmp/p",
                                "--baud=19200",
                                "--delay-ms",
                                "2.5",
                                "--jitter-ms",
                                "1",
                                "--seed",
                                "42",
                                "--silent",
                                "--garbage",
                                "--late-ms",
                                "300",
                                "--fault-every",
                                "3",
                                "--faults-after",
                                "4",
                                "--vanish-after",
                                "10",
                                "--keep-channel",
                                "500",
                                "--bands",
                                "wide",
                                "--log",
                                "l.txt",
                                "--memory",
                                "m.txt",
                                "--force"});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<std::string>(parsed);
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.port, 7);
    EXPECT_EQ(o.portsDir, "/tmp/p");
    EXPECT_EQ(o.baud, 19200);
    EXPECT_EQ(o.delayMs, 2.5);
    EXPECT_EQ(o.jitterMs, 1.0);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.faults.silent);
    EXPECT_TRUE(o.faults.garbage);
    EXPECT_EQ(o.faults.lateMs, 300.0);
    EXPECT_EQ(o.faults.every, 3);
    EXPECT_EQ(o.faults.after, 4);
    EXPECT_EQ(o.faults.vanishAfter, 10);
    EXPECT_EQ(o.faults.keepChannel, 500);
    EXPECT_EQ(o.bands, BandCheck::Wide);
    EXPECT_EQ(o.logFile, "l.txt");
    EXPECT_EQ(o.memoryFile, "m.txt");
    EXPECT_TRUE(o.force);
}

TEST(ScannerOptions, RefusesBadArguments) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> rows = {
        {"unknown option", {"--speed", "9600"}},
        {"baud the scanner cannot do", {"--baud", "4800"}},
        {"port 0", {"--port", "0"}},
        {"port not a number", {"--port", "COM1"}},
        {"negative delay", {"--delay-ms", "-1"}},
        {"delay with a comma", {"--delay-ms", "2,5"}},
        {"fault every 0", {"--fault-every", "0"}},
        {"kept channel 501", {"--keep-channel", "501"}},
        {"unknown bands", {"--bands", "all"}},
        {"missing value", {"--port"}},
        {"value given to a switch", {"--silent=1"}},
    };
    for (const auto& [name, args] : rows) {
        SCOPED_TRACE(name);
        auto parsed = ParseOptions(args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_FALSE(std::get<std::string>(parsed).empty());
    }
}

TEST(ScannerOptions, HelpIsARequestNotAnError) {
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseOptions({"--port", "2", "--help"})));
}

TEST(ScannerOptions, DefaultPortsDirFollowsXdgThenHome) {
    EXPECT_EQ(DefaultPortsDir("/x/cfg", "/home/u"), "/x/cfg/VELDRIX/ports");
    EXPECT_EQ(DefaultPortsDir("", "/home/u"), "/home/u/.config/VELDRIX/ports");
    EXPECT_EQ(DefaultPortsDir(nullptr, "/home/u"), "/home/u/.config/VELDRIX/ports");
    EXPECT_EQ(DefaultPortsDir(nullptr, nullptr), "");
}

TEST(ScannerTrafficLog, EscapesEveryByteThatIsNotPrintable) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"VR\r\n", "VR\\r\\n"},
        {"a\\b\tc", "a\\\\b\\tc"},
        {std::string("\x00\x7F\xFF", 3), "\\x00\\x7F\\xFF"},
        {"C001 F01183500", "C001 F01183500"},
    };
    for (const auto& [bytes, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(EscapeBytes(bytes), text);
        EXPECT_EQ(UnescapeBytes(text), bytes);
    }
}

TEST(ScannerTrafficLog, BytesOfOneDirectionComeBackWhole) {
    const std::string log = LogRecord(1, "rx", "VR\r") + LogRecord(2, "rx", "\n") +
                            LogRecord(30, "tx", "VR1.00\r") + LogRecord(40, "rx", "MA\x01\r\n");
    EXPECT_EQ(BytesOfDirection(log, "rx"), "VR\r\nMA\x01\r\n");
    EXPECT_EQ(BytesOfDirection(log, "tx"), "VR1.00\r");
}

TEST(ScannerTrafficLog, RecordHoldsTimeDirectionAndBytes) {
    EXPECT_EQ(LogRecord(12.3456, "rx", "VR\r\n"), "     12.346 rx VR\\r\\n\n");
}

} // namespace
} // namespace veldrix::sim
