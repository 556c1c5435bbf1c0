// The simulator's command line and its traffic log format.

#include "options.h"
#include "traffic_log.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::sim {
namespace {

// Checks how ParseOptions turns an argument list into filled Options, a HelpRequest or an error
// text, how the default ports directory is chosen, and how traffic is written to the log and read
// back. The option tests compare against a default Options, changed only where a row says so. The
// log tests work in pairs: UnescapeBytes must undo EscapeBytes, and BytesOfDirection must recover
// what LogRecord wrote.
TEST(ScannerOptions, DefaultsWithoutArguments) {
    auto parsed = ParseOptions({});
    // The check must come before std::get, which throws if the variant holds something else.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.port, 1);
    EXPECT_EQ(o.portsDir, "");
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.delayMs, 20.0);
    EXPECT_EQ(o.jitterMs, 0.0);
    EXPECT_EQ(o.bands, BandCheck::Receiver);
    EXPECT_FALSE(o.overlapReplies);
    // With no answer fault set, the target, channel and interval below have nothing to act on.
    // Their defaults are the widest ones, so a lone --silent hits every command.
    EXPECT_EQ(o.faults.answer, std::nullopt);
    EXPECT_EQ(o.faults.target, FaultTarget::Any);
    EXPECT_EQ(o.faults.channel, 0);
    EXPECT_EQ(o.faults.every, 1);
    // 0 means that the line never vanishes, not that it vanishes at once.
    EXPECT_EQ(o.faults.vanishAfter, 0);
    EXPECT_FALSE(o.force);
}

// Each option alone sets its own field and nothing else, given as "--flag value" or
// as "--flag=value".
TEST(ScannerOptions, EachOptionSetsItsOwnField) {
    struct Row {
        std::vector<std::string> args;
        // Kept as a function so that it can be applied twice: to fresh defaults for the single
        // option, and on top of all earlier rows for the combined run.
        std::function<void(Options&)> set; // what the defaults become
    };
    const std::vector<Row> rows = {
        {{"--port", "7"}, [](Options& o) { o.port = 7; }},
        {{"--ports-dir", "/tmp/p"}, [](Options& o) { o.portsDir = "/tmp/p"; }},
        {{"--baud=19200"}, [](Options& o) { o.baud = 19200; }},
        {{"--delay-ms", "2.5"}, [](Options& o) { o.delayMs = 2.5; }},
        {{"--jitter-ms", "1"}, [](Options& o) { o.jitterMs = 1; }},
        {{"--seed", "42"}, [](Options& o) { o.seed = 42; }},
        {{"--overlap-replies"}, [](Options& o) { o.overlapReplies = true; }},
        {{"--silent"}, [](Options& o) { o.faults.answer = AnswerFault::Silent; }},
        {{"--garbage"}, [](Options& o) { o.faults.answer = AnswerFault::Garbage; }},
        {{"--fault", "other-channel"},
         [](Options& o) { o.faults.answer = AnswerFault::OtherChannel; }},
        {{"--fault=huge"}, [](Options& o) { o.faults.answer = AnswerFault::Huge; }},
        {{"--fault-on", "tags"}, [](Options& o) { o.faults.target = FaultTarget::Tags; }},
        {{"--fault-channel", "7"}, [](Options& o) { o.faults.channel = 7; }},
        {{"--late-ms", "300"}, [](Options& o) { o.faults.lateMs = 300; }},
        {{"--fault-every", "3"}, [](Options& o) { o.faults.every = 3; }},
        {{"--faults-after", "4"}, [](Options& o) { o.faults.after = 4; }},
        {{"--vanish-after", "10"}, [](Options& o) { o.faults.vanishAfter = 10; }},
        {{"--vanish-before-channel", "30"}, [](Options& o) { o.faults.vanishBeforeChannel = 30; }},
        {{"--vanish-after-channel=500"}, [](Options& o) { o.faults.vanishAfterChannel = 500; }},
        {{"--keep-channel", "500"}, [](Options& o) { o.faults.keepChannel = 500; }},
        {{"--bands", "wide"}, [](Options& o) { o.bands = BandCheck::Wide; }},
        {{"--bands=receiver"}, [](Options& o) { o.bands = BandCheck::Receiver; }},
        {{"--log", "l.txt"}, [](Options& o) { o.logFile = "l.txt"; }},
        {{"--memory=m.txt"}, [](Options& o) { o.memoryFile = "m.txt"; }},
        {{"--force"}, [](Options& o) { o.force = true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.front());
        const auto parsed = ParseOptions(row.args);
        // The error text is fetched only when the assertion fails, so the std::get does not run on
        // a successful parse.
        ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<std::string>(parsed);
        Options expected;
        row.set(expected);
        // Comparing the whole struct also catches an option that changes a field it does not own.
        // The row for --bands=receiver equals the defaults, so it only shows that the value is
        // accepted.
        EXPECT_TRUE(std::get<Options>(parsed) == expected);
    }
    // All of them at once, in that order: a repeated option takes its last value.
    std::vector<std::string> args;
    Options expected;
    // The setters run in the same order as the arguments, so later rows overwrite earlier ones in
    // both. --silent, --garbage and the two --fault rows all write the answer fault, and Huge is
    // what remains; the bands end as Receiver.
    for (const Row& row : rows) {
        args.insert(args.end(), row.args.begin(), row.args.end());
        row.set(expected);
    }
    const auto all = ParseOptions(args);
    ASSERT_TRUE(std::holds_alternative<Options>(all)) << std::get<std::string>(all);
    EXPECT_TRUE(std::get<Options>(all) == expected);
}

TEST(ScannerOptions, RefusesBadArguments) {
    // Channel 0 is refused although it is the default: it can be had only by leaving the option
    // out. The two switches given "=1" are refused because a switch takes no value.
    const std::vector<std::pair<const char*, std::vector<std::string>>> rows = {
        {"unknown option", {"--speed", "9600"}},
        {"baud the scanner cannot do", {"--baud", "4800"}},
        {"port 0", {"--port", "0"}},
        {"port not a number", {"--port", "COM1"}},
        {"negative delay", {"--delay-ms", "-1"}},
        {"delay with a comma", {"--delay-ms", "2,5"}},
        {"fault every 0", {"--fault-every", "0"}},
        {"kept channel 501", {"--keep-channel", "501"}},
        {"unknown fault", {"--fault", "late"}},
        {"fault named in capitals", {"--fault", "OK"}},
        {"unknown fault target", {"--fault-on", "all"}},
        {"fault channel 0", {"--fault-channel", "0"}},
        {"vanish before channel 501", {"--vanish-before-channel", "501"}},
        {"value given to the overlap switch", {"--overlap-replies=1"}},
        {"unknown bands", {"--bands", "all"}},
        {"missing value", {"--port"}},
        {"value given to a switch", {"--silent=1"}},
    };
    for (const auto& [name, args] : rows) {
        SCOPED_TRACE(name);
        auto parsed = ParseOptions(args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        // Only the presence of a message is checked, so its wording can change freely.
        EXPECT_FALSE(std::get<std::string>(parsed).empty());
    }
}

TEST(ScannerOptions, HelpIsARequestNotAnError) {
    // The valid --port before it does not matter: the request for help replaces the options as the
    // result.
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseOptions({"--port", "2", "--help"})));
}

TEST(ScannerOptions, DefaultPortsDirFollowsXdgThenHome) {
    // The first argument already names a configuration directory, so ".config" is added only when
    // the path is built from the home directory. An empty first argument counts as unset, just
    // like a null one.
    EXPECT_EQ(DefaultPortsDir("/x/cfg", "/home/u"), "/x/cfg/VELDRIX/ports");
    EXPECT_EQ(DefaultPortsDir("", "/home/u"), "/home/u/.config/VELDRIX/ports");
    EXPECT_EQ(DefaultPortsDir(nullptr, "/home/u"), "/home/u/.config/VELDRIX/ports");
    // With neither directory known the result is empty, not a path that starts at the root.
    EXPECT_EQ(DefaultPortsDir(nullptr, nullptr), "");
}

TEST(ScannerTrafficLog, EscapesEveryByteThatIsNotPrintable) {
    // The third row gives its length because the string would otherwise end at the zero byte. The
    // backslash is doubled so that a literal backslash followed by r is not read back as a CR.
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
    // The CR and LF of the first command lie in two records, and a tx record stands between the
    // later rx ones. Reading one direction has to join its pieces in order and add nothing between
    // them.
    const std::string log = LogRecord(1, "rx", "VR\r") + LogRecord(2, "rx", "\n") +
                            LogRecord(30, "tx", "VR1.00\r") + LogRecord(40, "rx", "MA\x01\r\n");
    EXPECT_EQ(BytesOfDirection(log, "rx"), "VR\r\nMA\x01\r\n");
    EXPECT_EQ(BytesOfDirection(log, "tx"), "VR1.00\r");
}

TEST(ScannerTrafficLog, RecordHoldsTimeDirectionAndBytes) {
    // The time is rounded to three decimals and padded on the left. The CR and LF of the traffic
    // appear as escapes, so the one real newline is the end of the record.
    EXPECT_EQ(LogRecord(12.3456, "rx", "VR\r\n"), "     12.346 rx VR\\r\\n\n");
}

} // namespace
} // namespace veldrix::sim
