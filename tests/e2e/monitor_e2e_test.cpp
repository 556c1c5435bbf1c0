// veldrix-cli monitor, the real program, watching the simulated scanner scan on a
// pseudo-terminal for a few seconds; then activity on the log it wrote.
#include "../monitor/xml_check.h"
#include "cli_process.h"
#include "monitor/log_reader.h"
#include "scan_model.h"

#include <gtest/gtest.h>
#include <sstream>

namespace veldrix::testing {
namespace {

// The simulator's times of the first and the last SQ it received: the watch.
std::pair<double, double> Watched(const std::string& log) {
    // -1 stands for no SQ seen yet, and both ends stay -1 when the log has none. The number that
    // opens a matching line is its time in milliseconds; stod stops at the first character after
    // it. The first match sets both ends and later ones move only the second. The log writes line
    // ends as visible escapes, hence the doubled backslashes in the search text.
    std::pair<double, double> span{-1, -1};
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" rx SQ\\r\\n") != std::string::npos) {
            const double ms = std::stod(line);
            span.first = span.first < 0 ? ms : span.first;
            span.second = ms;
        }
    }
    return span;
}

TEST(MonitorE2e, LogsWhatTheScannerHeardThenActivitySumsItUpAndDrawsIt) {
    // Channel 3 has no tag, so its record must come out with an empty one.
    const std::string memory = "C001 F01465200 TF DF LF AF RF N000\nTA C 001 TOWER\n"
                               "C002 F01544300 TF DF LF AF RF N000\nTA C 002 FIRE\n"
                               "C003 F04600000 TF DF LF AF RF N000\n";
    TempDir scratch;
    // Seconds from the simulator's start; the watch begins a moment after it.
    const std::string activity = scratch.write("activity.txt", "2 200 3.0 4.5\n"
                                                               "3 90 5.0 6.2\n"
                                                               "1 140 6.2 7.5\n");
    // An activity line gives channel, level, start and end, so "2 200 3.0 4.5" is channel 2 at
    // level 200 for 1.5 seconds. Channel 1 starts at 6.2, just as channel 3 ends, so two
    // transmissions without a gap must still become two records.
    SimProcess sim(31, 19200, {"--activity", QString::fromStdString(activity)}, memory);
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    // KEY00 is the SCAN key; the scanner has to be scanning before the watch starts.
    ASSERT_EQ(home.run(At(31, {"send", "KEY00"})).status, 0);
    const std::string backup =
        scratch.write("backup.txt", "CH001 146.5200 >C001 F01465200 TF DF LF AF RF N000\r\n"
                                    "CH002 154.4300 >C002 F01544300 TF DF LF AF RF N000\r\n"
                                    "CH003 460.0000 >C003 F04600000 TF DF LF AF RF N000\r\n");
    // The names file lies beside the backup and carries its name with "-names" added; the command
    // line names only the backup. Channel 3's name is left empty here as well.
    scratch.write("backup-names.csv", "Location,Name,Frequency\r\n1,TOWER,146.52\r\n"
                                      "2,FIRE,154.43\r\n3,,460\r\n");
    const std::string log = scratch.file("log.csv");
    // Nine seconds from a start after the simulator's own reach past 7.5, where the last
    // transmission ends.
    const CliResult watched =
        home.run(At(31, {"monitor", "--for", "9s", "-o", QString::fromStdString(log),
                         "--channels-from", QString::fromStdString(backup)}));
    ASSERT_EQ(watched.status, 0) << watched.err;
    EXPECT_TRUE(Holds(watched.err, "veldrix-cli: watched for "));
    ASSERT_TRUE(sim.stop());

    // Every transmission the scanner heard while watched is a record, in order.
    const std::string traffic = TempDir::read(sim.logFile());
    const auto [from, to] = Watched(traffic);
    std::vector<sim::ScanEvent> heard;
    for (const sim::ScanEvent& event : sim::HeardOfLog(traffic)) {
        // Only transmissions wholly inside the watch count, since one cut off at either end would
        // have a logged length that cannot be compared.
        if (event.fromMs > from && event.toMs < to) {
            heard.push_back(event);
        }
    }
    monitor::LogRead read;
    monitor::ReadLog(TempDir::read(log), log, read);
    ASSERT_TRUE(read.problems.empty()) << monitor::ProblemText(read.problems.front());
    // Without this, an empty log and an empty list would agree and the test would pass with
    // nothing checked.
    ASSERT_FALSE(heard.empty()) << traffic;
    ASSERT_EQ(read.records.size(), heard.size()) << TempDir::read(log);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE("transmission " + std::to_string(i + 1));
        const monitor::Transmission& record = read.records[i];
        EXPECT_EQ(record.channels, std::to_string(heard[i].channel));
        EXPECT_EQ(record.units, heard[i].frequency);
        EXPECT_EQ(record.level, heard[i].level);
        // The program learns of a start or an end only by polling, so the length may be off by up
        // to 300 ms: 1500 ms heard passes as anything from 1200 to 1800.
        EXPECT_NEAR(static_cast<double>(record.ms), heard[i].toMs - heard[i].fromMs, 300);
    }
    for (const monitor::Transmission& record : read.records) {
        EXPECT_EQ(record.tag, record.channels == "1"   ? "TOWER"
                              : record.channels == "2" ? "FIRE"
                                                       : "")
            << "the tags from the names beside the backup";
    }

    const std::string svg = scratch.file("day.svg");
    const CliResult summed =
        home.run({"activity", QString::fromStdString(log), "--svg", QString::fromStdString(svg)});
    ASSERT_EQ(summed.status, 0) << summed.err;
    EXPECT_TRUE(Holds(summed.out, std::to_string(heard.size()) + " transmissions, "));
    // An empty text means that the checker found nothing wrong with the drawing.
    EXPECT_EQ(XmlCheck::Problem(TempDir::read(svg)), "");
}

// Without a channel table: it listens from its first poll, and the display names the
// channel and its tag of each transmission, the first one after the start too.
TEST(MonitorE2e, ListensAtOnceAndTheDisplayNamesTheChannels) {
    // Channels 2 and 3 share the frequency 154.4300 and differ only in their tags, so a record of
    // channel 3 cannot get the right name from its frequency alone.
    const std::string memory = "C001 F01465200 TF DF LF AF RF N000\nTA C 001 TOWER\n"
                               "C002 F01544300 TF DF LF AF RF N000\nTA C 002 FIRE\n"
                               "C003 F01544300 TF DF LF AF RF N000\nTA C 003 FIRE 2\n";
    TempDir scratch;
    // On the air from before the watch to well into it, then two more.
    const std::string activity = scratch.write("activity.txt", "2 200 0.5 4.0\n"
                                                               "1 90 5.0 6.5\n"
                                                               "3 140 7.0 8.5\n");
    SimProcess sim(32, 19200, {"--activity", QString::fromStdString(activity)}, memory);
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    ASSERT_EQ(home.run(At(32, {"send", "KEY00"})).status, 0);
    const std::string log = scratch.file("log.csv");
    const CliResult watched =
        home.run(At(32, {"monitor", "--for", "9s", "-o", QString::fromStdString(log)}));
    ASSERT_EQ(watched.status, 0) << watched.err;
    ASSERT_TRUE(sim.stop());

    const std::string traffic = TempDir::read(sim.logFile());
    EXPECT_EQ(traffic.find(" rx TA C"), std::string::npos) << "nothing of the memory is read";
    const auto [from, to] = Watched(traffic);
    std::vector<sim::ScanEvent> heard;
    for (const sim::ScanEvent& event : sim::HeardOfLog(traffic)) {
        // Here only the end must lie inside the watch, unlike the test above: the transmission
        // already on the air when the first SQ went out has to be logged too.
        if (event.toMs > from && event.toMs < to) {
            heard.push_back(event);
        }
    }
    monitor::LogRead read;
    monitor::ReadLog(TempDir::read(log), log, read);
    ASSERT_TRUE(read.problems.empty()) << monitor::ProblemText(read.problems.front());
    ASSERT_EQ(read.records.size(), heard.size()) << TempDir::read(log) << traffic;
    // The counts could agree with one transmission missing from both sides; this makes sure that
    // all three took part.
    ASSERT_EQ(heard.size(), 3u) << traffic;
    EXPECT_LT(heard.front().fromMs, from) << "on the air as the watch began";
    // Indexed by channel number, so entry 0 is only a filler.
    const char* tags[] = {"", "TOWER", "FIRE", "FIRE 2"};
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE("transmission " + std::to_string(i + 1));
        const monitor::Transmission& record = read.records[i];
        EXPECT_EQ(record.channels, std::to_string(heard[i].channel));
        EXPECT_EQ(record.tag, tags[heard[i].channel]);
        EXPECT_EQ(record.units, heard[i].frequency);
    }
}

} // namespace
} // namespace veldrix::testing
