// monitor against the simulated scanner's core, scanning on the virtual clock, with
// transmissions on the air; its records against what the simulated receiver heard.

#include "channels/backup_form.h"
#include "cli/monitor_support.h"
#include "cli_rig.h"
#include "crlf_lines.h"
#include "monitor/log_reader.h"
#include "monitor/records.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// Frequencies in steps of 100 Hz, the unit of both the simulated channels and the records: 1465200
// is 146.5200 MHz.
constexpr long k146 = 1465200;
constexpr long k154 = 1544300;
constexpr long k460 = 4600000;
// The wall clock at the virtual clock's 0: 2026-12-21T08:00:00.000+01:00.
constexpr std::int64_t kWallStart = 1797836400000;

// The scripted port answered by the core, told the time of each command.
struct MonitorRig {
    // Joins the fake port to the simulated scanner, then programs the channels and leaves it
    // scanning. The responder holds this pointer, so a rig must stay where it was built; the tests
    // make each one as a local and pass it by reference.
    MonitorRig() {
        rig.port.responder = [this](FakeSerialPort& p, const std::string& line) {
            // From this time on a command is dropped before it reaches the core: nothing is
            // executed and nothing comes back.
            if (silentFromMs && p.now >= *silentFromMs) {
                return;
            }
            // The core must be at the time of the command before it executes it, or its answer
            // would describe the air as it was at the command before.
            rig.scanner.setTime(static_cast<double>(p.now));
            std::optional<std::string> answer = rig.scanner.execute(line);
            // The core has already executed the line, so its scanning goes on as usual while just
            // the answer is swapped. A test's function may also return no value, and then the line
            // stays unanswered.
            if (instead) {
                answer = instead(line, answer);
            }
            if (answer) {
                p.arriveAfter(*answer, rig.replyDelayMs);
            }
        };
        // The wall clock runs off the virtual one, so times in the log can be foretold: a
        // transmission at 1000 ms is at 08:00:01.000.
        rig.env.unixMs = [this] { return kWallStart + rig.pacer.nowMs(); };
        // In seconds east of UTC: 3600 is written as +01:00.
        rig.env.utcOffset = [] { return 3600L; };
        sim::ScanSettings settings;
        settings.holdPerCommandMs = 0;
        rig.scanner.scan().configure(settings);
        // Three frequencies on three channels, the last without a tag, so that a record with an
        // empty tag can be told from one whose tag was lost.
        program(2, k146, "TOWER");
        program(5, k154, "FIRE");
        program(9, k460, "");
        // The scanner was left scanning.
        rig.scanner.execute("KEY00");
    }
    // Starts from the channel as the core has it and changes just frequency and tag, so its other
    // settings stay. A test may add a channel after construction, as channel 17 is added below.
    void program(int channel, long units, std::string tag) {
        sim::Channel c = rig.scanner.channel(channel);
        c.frequency = units;
        c.tag = std::move(tag);
        rig.scanner.setChannel(channel, c);
    }
    // Each entry is channel, level, start and end, the times in milliseconds of the virtual clock:
    // {2, 80, 500, 2000} is channel 2 at level 80 for a second and a half.
    void onAir(std::vector<sim::Transmission> schedule) {
        rig.scanner.scan().setActivity(sim::Activity::Scheduled(std::move(schedule)));
    }
    // A watch of the given length with the other options at their defaults. Tests that name no
    // output find the log in rig.out.
    cli::Invocation watch(std::int64_t forMs) const {
        cli::Invocation in;
        in.forMs = forMs;
        return in;
    }
    // Both streams are emptied first, so what a test reads afterwards comes from this run alone.
    int run(const cli::Invocation& in) {
        rig.out.str("");
        rig.err.str("");
        return cli::RunMonitor(rig.env, in);
    }
    // What the simulated receiver heard, so far.
    std::vector<sim::ScanEvent> heard() {
        // The core last heard the time with the last command, so it is brought up to now before
        // its events are taken.
        rig.scanner.setTime(static_cast<double>(rig.pacer.nowMs()));
        for (const sim::ScanEvent& event : rig.scanner.scan().takeEvents()) {
            if (event.kind == sim::ScanEvent::Kind::Heard) {
                // Kept across calls, so that a second call still returns the list from its
                // beginning. Events of other kinds are passed over.
                heard_.push_back(event);
            }
        }
        return heard_;
    }
    // Reads a log back through the program's own reader, in either format, so what is checked is
    // what a later reader of the file would get. A line it has a problem with fails the test, but
    // the records that could be read are still returned.
    static std::vector<monitor::Transmission> Records(const std::string& log) {
        monitor::LogRead read;
        monitor::ReadLog(log, "log", read);
        EXPECT_TRUE(read.problems.empty()) << log;
        return read.records;
    }

    CliRig rig;
    // Empty means the scanner answers throughout; 0 means it does not answer even the first
    // command.
    std::optional<std::int64_t> silentFromMs;
    // Stands in for the scanner's answer to a line, given its own.
    std::function<std::optional<std::string>(const std::string&, std::optional<std::string>)>
        instead;

private:
    std::vector<sim::ScanEvent> heard_;
};

// Each record is the heard transmission of the same index: frequency, level, and
// both ends within one polling period (SQ and SG, 20 ms each way and the line).
void ExpectRecordsOfWhatWasHeard(const std::vector<monitor::Transmission>& records,
                                 const std::vector<sim::ScanEvent>& heard, std::size_t count) {
    constexpr double kPeriodMs = 60;
    // The counts are settled first, since the loop indexes both lists by the same number.
    ASSERT_EQ(records.size(), count);
    ASSERT_EQ(heard.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE("transmission " + std::to_string(i + 1));
        EXPECT_EQ(records[i].units, heard[i].frequency);
        EXPECT_EQ(records[i].level, heard[i].level);
        // Records carry wall time and heard events virtual time; taking kWallStart off brings the
        // first onto the scale of the second.
        EXPECT_NEAR(static_cast<double>(records[i].start.unixMs - kWallStart), heard[i].fromMs,
                    kPeriodMs);
        EXPECT_NEAR(static_cast<double>(records[i].end.unixMs - kWallStart), heard[i].toMs,
                    kPeriodMs);
    }
}

// Four transmissions on three channels, with channel 2 heard twice, show that a tag is remembered:
// LCD LINE1 goes out three times, not four. Without a table from a file, the display is what gives
// channel and tag.
TEST(CliMonitor, ListensAtOnceAndTheDisplayNamesEachChannelHeard) {
    MonitorRig m;
    // The first just after the watch has started (the probe done, a quarter of a second
    // after the line was opened): nothing of the memory is read first.
    m.onAir(
        {{2, 80, 500, 2000}, {5, 200, 5000, 35000}, {2, 150, 35000, 38000}, {9, 30, 50000, 52000}});
    // The last transmission ends at 52 s of the 60, so each of the four ends by itself and not by
    // the end of the watch.
    ASSERT_EQ(m.run(m.watch(60000)), 0) << m.rig.err.str();
    const std::string err = m.rig.err.str();
    // Its questions, and at connect the reports it would be sent unasked turned off.
    for (const std::string& line : m.rig.port.lines) {
        ASSERT_TRUE(line == "VR" || line == "SQ" || line == "SG" || line == "LCD CHN" ||
                    line == "LCD LINE1" || line == "QUF" || line == "RIF" || line == "IDF")
            << line;
    }
    // Each channel's tag asked once: three channels heard.
    EXPECT_EQ(m.rig.sent("LCD LINE1").size(), 3u);

    const std::string out = m.rig.out.str();
    EXPECT_EQ(out.rfind(std::string(monitor::kCsvHeader) + "\r\n", 0), 0u) << out;
    const std::vector<monitor::Transmission> records = MonitorRig::Records(out);
    ExpectRecordsOfWhatWasHeard(records, m.heard(), 4);
    EXPECT_EQ(records[0].channels, "2");
    EXPECT_EQ(records[0].tag, "TOWER");
    EXPECT_EQ(records[1].channels, "5");
    EXPECT_EQ(records[1].tag, "FIRE");
    EXPECT_EQ(records[2].channels, "2");
    EXPECT_EQ(records[2].tag, "TOWER");
    EXPECT_EQ(records[3].channels, "9");
    EXPECT_EQ(records[3].tag, "");
    const std::vector<std::string> lines = CrLfLines(out);
    EXPECT_EQ(lines[1].substr(0, 17), "2026-12-21T08:00:") << "local time, with its offset";
    EXPECT_EQ(lines[1].substr(23, 6), "+01:00");

    // The summary, per channel.
    EXPECT_TRUE(Holds(err, "veldrix-cli: watched for 1:00, "));
    // Channel 5 was on the air from 5000 to 35000 ms, hence 0:30.
    EXPECT_TRUE(Holds(err, "\n5        FIRE    154.4300              1     0:30  "));
    // 1.5, 30, 3 and 2 s make 36.5 s, shown as 0:36, which leaves room for the polling error on
    // either side.
    EXPECT_TRUE(Holds(err, "4 transmissions, 0:36 on the air, on 3 channels\n"));
    EXPECT_FALSE(Holds(err, "answers were not answers"));
}

// A scanner whose answers are not the monitor's questions' own: each is counted and
// said, none is a transmission, and a watch that understood none is no clean watch.
TEST(CliMonitor, AnswersThatAreNotThePollsOwnAreCountedAndSaid) {
    const std::string backup = "CH002 146.5200 >C002 F01465200 TF DF LF AF RF N000\r\n";
    struct Case {
        const char* name;
        std::function<std::optional<std::string>(const std::string&, std::optional<std::string>)>
            instead;
        // Whether the channel table comes from the backup above; if not, the monitor has the
        // display to ask.
        bool channelsFrom;
        int status;
        std::vector<std::string> says;
        std::size_t records;
    };
    // Makes an answerer that gives the same text to each line but VR. VR keeps its own answer so
    // that the scanner is found and the fault shows in the polling, not in the probe. The text is
    // held as a pointer, so it has to be a literal.
    const auto always = [](const char* text) {
        return [text](const std::string& line, std::optional<std::string> own) {
            return line == "VR" ? own : std::optional<std::string>(text);
        };
    };
    // Status 3 is for a watch in which no answer was understood; where some were, as in the last
    // two rows, the watch counts and the status is 0. Control characters of an answer are shown as
    // "?": the byte 7F in front of "~#" is said as "?~#".
    const std::vector<Case> cases = {
        {"ERR to every poll",
         always("ERR\r"),
         true,
         3,
         {"veldrix-cli: 10 of 10 answers were not answers to the monitor's questions (the "
          "first: \"ERR\" to SQ); they changed nothing",
          "RADIO NOT UNDERSTOOD: no answer of the scanner was an answer to the monitor's "
          "questions, so nothing was watched"},
         0},
        {"garbage to every poll",
         always("\x7F~#\r"),
         false,
         3,
         {"(the first: \"?~#\" to SQ)", "RADIO NOT UNDERSTOOD"},
         0},
        {"a frequency the scanner cannot be on",
         [](const std::string& line, std::optional<std::string> own) {
             // Just SG is spoilt. SQ still answers truly, so the scanner is understood, yet no
             // record is made from a level that comes with an impossible frequency.
             return line == "SG" ? std::optional<std::string>("S180 F99999999\r") : own;
         },
         true,
         0,
         {"answers were not answers to the monitor's questions (the first: \"S180 "
          "F99999999\" to SG)",
          "no transmission was heard"},
         0},
        {"a scanner without a display to ask",
         [](const std::string& line, std::optional<std::string> own) {
             // Matches both display questions, LCD CHN and LCD LINE1. The polling itself is
             // untouched, so one record is still expected.
             return line.rfind("LCD", 0) == 0 ? std::optional<std::string>("NG\r") : own;
         },
         false,
         0,
         {"the scanner does not take LCD (it answered \"NG\" to LCD CHN): what was heard is "
          "recorded without its channel; --channels-from FILE names the channels from a "
          "backup"},
         1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh rig for each row: the virtual clock starts again at 0 and no line sent in an
        // earlier row is counted.
        MonitorRig m;
        m.instead = row.instead;
        m.onAir({{2, 90, 1000, 3000}});
        cli::Invocation in = m.watch(5000);
        if (row.channelsFrom) {
            in.channelsFrom = m.rig.dir.write("b.txt", backup);
        }
        EXPECT_EQ(m.run(in), row.status);
        for (const std::string& said : row.says) {
            EXPECT_TRUE(Holds(m.rig.err.str(), said));
        }
        const std::vector<monitor::Transmission> records = MonitorRig::Records(m.rig.out.str());
        EXPECT_EQ(records.size(), row.records);
        // Runs for the one row that expects a record: the frequency comes from the polls and is
        // there even when nothing can name the channel.
        for (const monitor::Transmission& record : records) {
            EXPECT_EQ(record.units, k146);
            EXPECT_EQ(record.channels, "") << "no table, no display";
        }
    }
}

// With a table from a file the display is not asked at all, so no LCD line may be among those
// sent. A frequency is then all there is to find the channel by, and what the table cannot settle
// has to show in the record.
TEST(CliMonitor, TakesTheTableFromABackupAndSendsNothingButItsQuestions) {
    MonitorRig m;
    // The same frequency as channel 5, so a hit on it could be either one.
    m.program(17, k154, "FIRE 2");
    const std::string backup =
        m.rig.dir.write("backup.txt", "CH002 146.5200 >C002 F01465200 TF DF LF AF RF N000\r\n"
                                      "CH005 154.4300 >C005 F01544300 TF DF LF AF RF N000\r\n"
                                      "CH017 154.4300 >C017 F01544300 TF DF LF AF RF N000\r\n");
    // The run is given just backup.txt; this file is found by its name, the backup's with "-names"
    // added and the ending .csv. A read-back file has no tags of its own.
    const std::string names = m.rig.dir.write(
        "backup-names.csv", "Location,Name,Frequency\r\n2,TOWER,146.52\r\n5,FIRE,154.43\r\n"
                            "17,FIRE 2,154.43\r\n");
    // On channel 17's frequency, which channel 5 holds too; and channel 9, not in the file.
    m.onAir({{17, 120, 1000, 3000}, {9, 60, 5000, 6000}});
    cli::Invocation in = m.watch(10000);
    in.channelsFrom = backup;
    in.jsonLines = true;
    in.output = m.rig.dir.file("log.jsonl");
    ASSERT_EQ(m.run(in), 0) << m.rig.err.str();
    EXPECT_TRUE(Holds(m.rig.err.str(), "the tags are taken from " + names));
    // Its questions, and at connect the reports it would be sent unasked turned off.
    for (const std::string& line : m.rig.port.lines) {
        ASSERT_TRUE(line == "VR" || line == "SQ" || line == "SG" || line == "QUF" ||
                    line == "RIF" || line == "IDF")
            << line;
    }
    const std::string log = TempDir::read(in.output);
    const std::vector<monitor::Transmission> records = MonitorRig::Records(log);
    ExpectRecordsOfWhatWasHeard(records, m.heard(), 2);
    // Both channels of the shared frequency are recorded, joined by "/", with the tags in the same
    // order.
    EXPECT_EQ(records[0].channels, "5/17");
    EXPECT_EQ(records[0].tag, "FIRE/FIRE 2");
    EXPECT_EQ(records[1].channels, "") << "channel 9 is not in the table";
    EXPECT_EQ(records[1].units, k460);
    EXPECT_EQ(log.find("\r"), std::string::npos) << "JSON Lines end with LF";
    // On the air from 1000 ms, so the second is certain and the digits after it depend on the
    // polling.
    EXPECT_EQ(log.rfind("{\"start\":\"2026-12-21T08:00:01.", 0), 0u) << log;
    EXPECT_EQ(m.rig.out.str(), "");
}

TEST(CliMonitor, WhatTheChannelTableMayBeTakenFrom) {
    // This table is made by the program's own writer, so the row follows that format if it
    // changes.
    BackupChannel tower;
    tower.channel = 2;
    tower.units = k146;
    tower.tag = "TOWER";
    BackupHeader header;
    header.time = "2026-12-21T03:15:00+01:00";
    struct Case {
        const char* name;
        std::string file;
        int status;
        const char* says;
        // A null pointer marks a row whose file is refused; an empty string expects a record
        // without a tag.
        const char* tag; // of the record on channel 2
    };
    // A gap in a table is tolerated and a contradiction is not: channel 5 with frequency 0.0000
    // and nothing after ">" is reported and the watch runs, while CH002 answered by C003 refuses
    // the whole file. A lower-case name comes out in upper case.
    const std::vector<Case> cases = {
        {"the backup table, with its tags", BackupTable(header, {tower}), 0, "", "TOWER"},
        {"a CSV list with names", "Location,Name,Frequency\r\n2,tower,146.52\r\n", 0, "", "TOWER"},
        {"a read-back file, one channel's frequency not known",
         "CH002 146.5200 >C002 F01465200 TF DF LF AF RF N000\r\nCH005 0.0000 >\r\n", 0,
         "does not know the frequency of channels 5: what is heard on them is recorded "
         "without a channel",
         ""},
        {"a list of frequencies", "146.5200\r\n154.4300\r\n", 5,
         "is a list of frequencies, not a table of channels", nullptr},
        {"a read-back line that another channel answered",
         "CH002 146.5200 >C003 F01465200 TF DF LF AF RF N000\r\n", 5,
         "is refused as the channel table: nothing was polled", nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MonitorRig m;
        m.onAir({{2, 90, 1000, 2000}});
        cli::Invocation in = m.watch(3000);
        in.channelsFrom = m.rig.dir.write("table", row.file);
        EXPECT_EQ(m.run(in), row.status);
        EXPECT_TRUE(Holds(m.rig.err.str(), row.says));
        if (row.tag == nullptr) {
            // The file is judged before the port is opened, so a refusal leaves the scanner
            // undisturbed.
            EXPECT_EQ(m.rig.port.openCount, 0) << "nothing polled";
            continue;
        }
        const std::vector<monitor::Transmission> records = MonitorRig::Records(m.rig.out.str());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].channels, "2");
        EXPECT_EQ(records[0].tag, row.tag);
    }
}

// Five ways to stop short of the 30 s asked for, each at the same moment in the middle of a
// transmission. A signal is a normal end with status 0, a lost scanner gives 3, and in both cases
// the transmission under way must still reach the log.
TEST(CliMonitor, HowAWatchEnds) {
    struct Case {
        const char* name;
        std::function<void(MonitorRig&)> atFiveSeconds;
        int status;
        const char* says;
    };
    // The SIGHUP row is compiled in just where the platform has that signal.
    const std::vector<Case> cases = {
        {"SIGTERM: the transmission under way is a record, and it is done",
         [](MonitorRig& m) { m.rig.stop.raise(SIGTERM); }, 0, "veldrix-cli: watched for 0:05, "},
        {"Ctrl-C likewise", [](MonitorRig& m) { m.rig.stop.raise(SIGINT); }, 0,
         "veldrix-cli: watched for 0:05, "},
#ifdef SIGHUP
        {"SIGHUP likewise", [](MonitorRig& m) { m.rig.stop.raise(SIGHUP); }, 0,
         "veldrix-cli: watched for 0:05, "},
#endif
        {"the device vanishes", [](MonitorRig& m) { m.rig.port.vanish(); }, 3,
         "veldrix-cli: RADIO DISCONNECTED: the device on Com Port 3 is gone"},
        {"the scanner falls silent", [](MonitorRig& m) { m.silentFromMs = 5000; }, 3,
         "veldrix-cli: RADIO NOT ANSWERING: the watch stopped there"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MonitorRig m;
        const std::string backup =
            m.rig.dir.write("b.txt", "CH002 146.5200 >C002 F01465200 TF DF LF AF RF N000\r\n"
                                     "CH005 154.4300 >C005 F01544300 TF DF LF AF RF N000\r\n");
        // The second one lasts until 60 s, beyond the watch itself, so its end in the log can only
        // come from the stop.
        m.onAir({{2, 90, 1000, 2000}, {5, 170, 3000, 60000}});
        // Run by the pacer when the virtual clock reaches 5000. It holds m and row by reference,
        // and both outlive the run.
        m.rig.pacer.atMs(5000, [&m, &row] { row.atFiveSeconds(m); });
        cli::Invocation in = m.watch(30000);
        in.channelsFrom = backup;
        EXPECT_EQ(m.run(in), row.status);
        EXPECT_TRUE(Holds(m.rig.err.str(), row.says));
        const std::vector<monitor::Transmission> records = MonitorRig::Records(m.rig.out.str());
        ASSERT_EQ(records.size(), 2u) << m.rig.out.str();
        EXPECT_EQ(records[0].channels, "2");
        EXPECT_EQ(records[1].channels, "5") << "the one under way";
        EXPECT_NEAR(static_cast<double>(records[1].start.unixMs - kWallStart), 3000, 60);
        // It was last heard just before five seconds (or the silence's first question).
        EXPECT_NEAR(static_cast<double>(records[1].end.unixMs - kWallStart), 5000, 60);
        // Far below the 30 s asked for, yet with room for the monitor to wait on a scanner that
        // has gone quiet.
        EXPECT_LT(m.rig.pacer.nowMs(), 10000) << "it stopped then";
    }
}

// The output is tried before the port is opened: a missing folder gives status 5, and openCount
// stays 0.
TEST(CliMonitor, AFileThatCannotBeWrittenIsSaidBeforeAnythingIsPolled) {
    MonitorRig m;
    cli::Invocation in = m.watch(1000);
    in.output = m.rig.dir.file("no/such/folder/log.csv");
    EXPECT_EQ(m.run(in), 5);
    EXPECT_TRUE(Holds(m.rig.err.str(), "No such file or directory: " + in.output));
    EXPECT_EQ(m.rig.port.openCount, 0);
}

// No log is made for a scanner that never answers: the name is tried beside it, and
// the log itself is made only once the probe was answered.
TEST(CliMonitor, NoNewLogBeforeTheScannerHasAnswered) {
    struct Case {
        const char* name;
        bool channelsFrom; // the table from a file, read before the probe
    };
    const std::vector<Case> cases = {
        {"the table to be read from the scanner", false},
        {"the table from a file", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MonitorRig m;
        // Even the probe goes unanswered, which is said as RADIO NOT FOUND; a scanner lost later,
        // in HowAWatchEnds, is NOT ANSWERING.
        m.silentFromMs = 0;
        // A folder for the log alone. The backup is written outside it, so anything found in it
        // afterwards was left by the monitor.
        std::filesystem::create_directory(m.rig.dir.file("logs"));
        cli::Invocation in = m.watch(3000);
        if (row.channelsFrom) {
            in.channelsFrom =
                m.rig.dir.write("b.txt", "CH002 146.5200 >C002 F01465200 TF DF LF AF RF N000\r\n");
        }
        in.output = m.rig.dir.file("logs/today.csv");
        EXPECT_EQ(m.run(in), 3);
        EXPECT_TRUE(Holds(m.rig.err.str(), "RADIO NOT FOUND"));
        EXPECT_TRUE(std::filesystem::is_empty(m.rig.dir.file("logs")))
            << "neither the log nor the name tried beside it";
    }
}

// The file's content decides: a log of the format asked for, or an empty file, is added to, and
// anything else is refused with its bytes unchanged and the port unopened.
TEST(CliMonitor, ALogIsAppendedToAndNeverReplaced) {
    const std::string old = std::string(monitor::kCsvHeader) + "\r\n" +
                            "2026-12-20T08:00:00.000+01:00,2026-12-20T08:00:01.000+01:00,1.0,2,"
                            "146.5200,TOWER,10\r\n";
    const std::string json = "{\"start\":\"2026-12-20T08:00:00.000+01:00\",\"end\":\"2026-12-20T08:"
                             "00:01.000+01:00\",\"seconds\":1.0,\"channel\":\"2\",\"frequency\":"
                             "146.52,\"tag\":\"\",\"level\":10}\n";
    struct Case {
        const char* name;
        std::string before;
        bool jsonLines;
        int status;
        const char* says;
        std::string startsAfter; // what the file holds before the new records ("" refused)
    };
    // The line cut short is closed with CR LF, not removed: the old bytes stay, and the new record
    // cannot run on from "2026-12-20T09".
    const std::vector<Case> cases = {
        {"a CSV log gets more records, no second header", old, false, 0, "", old},
        {"an empty file gets the header", "", false, 0, "",
         std::string(monitor::kCsvHeader) + "\r\n"},
        {"a JSON Lines log gets more records", json, true, 0, "", json},
        {"a last line cut short stays, and the records start on a line of their own",
         old + "2026-12-20T09", false, 0, "ends in a line cut short: it stays as it is",
         old + "2026-12-20T09\r\n"},
        {"CSV asked, JSON Lines there", json, false, 5,
         "holds JSON Lines records: give --format jsonl, or another file: nothing was "
         "written to it",
         ""},
        {"JSON Lines asked, CSV there", old, true, 5,
         "holds CSV records: give --format csv, or another file", ""},
        {"a file that is no log", "146.5200\r\n155.0000\r\n", false, 5,
         "is not a log of veldrix-cli monitor (its first line is not the CSV header)", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MonitorRig m;
        const std::string backup =
            m.rig.dir.write("b.txt", "CH002 146.5200 >C002 F01465200 TF DF LF AF RF N000\r\n");
        m.onAir({{2, 90, 1000, 2000}});
        cli::Invocation in = m.watch(3000);
        in.channelsFrom = backup;
        in.jsonLines = row.jsonLines;
        in.output = m.rig.dir.write("log", row.before);
        EXPECT_EQ(m.run(in), row.status);
        EXPECT_TRUE(Holds(m.rig.err.str(), row.says));
        const std::string after = TempDir::read(in.output);
        if (row.startsAfter.empty()) {
            EXPECT_EQ(after, row.before) << "left as it was";
            EXPECT_EQ(m.rig.port.openCount, 0);
            continue;
        }
        // Has to stop the row on a mismatch, since the new part is cut off below by the length of
        // this beginning.
        ASSERT_EQ(after.rfind(row.startsAfter, 0), 0u) << after;
        const std::string added = after.substr(row.startsAfter.size());
        // The new part of a CSV log has no header of its own, and the reader needs one, so it is
        // put in front. JSON Lines records stand by themselves. Reading just this part keeps the
        // old record out of the count.
        const std::string header = row.jsonLines ? "" : std::string(monitor::kCsvHeader) + "\n";
        const std::vector<monitor::Transmission> records = MonitorRig::Records(header + added);
        ASSERT_EQ(records.size(), 1u) << after;
        EXPECT_EQ(records[0].channels, "2");
    }
}

// Two monitors starting on one new log: the one that makes it writes the header, the
// other adds its records after the first one's; the header is there once.
TEST(CliMonitor, TwoMonitorsOnOneNewLogWriteItsHeaderOnce) {
    // What the other monitor leaves behind: the header and one finished record.
    const std::string first = std::string(monitor::kCsvHeader) + "\r\n" +
                              "2026-12-21T07:00:00.000+01:00,2026-12-21T07:00:01.000+01:00,1.0,2,"
                              "146.5200,TOWER,10\r\n";
    struct Case {
        const char* name;
        bool other; // another monitor makes the log between this one's look and its start
    };
    for (const Case& row : {Case{"alone", false}, Case{"another made it meanwhile", true}}) {
        SCOPED_TRACE(row.name);
        MonitorRig m;
        m.onAir({{2, 90, 1000, 2000}});
        cli::Invocation in = m.watch(3000);
        in.channelsFrom =
            m.rig.dir.write("b.txt", "CH002 146.5200 >C002 F01465200 TF DF LF AF RF N000\r\n");
        in.output = m.rig.dir.file("today.csv");
        // The rig's own responder is kept as a copy, because the function that replaces it below
        // has to hand each line on to it.
        auto answer = m.rig.port.responder;
        bool made = false;
        m.rig.port.responder = [&](FakeSerialPort& p, const std::string& line) {
            // Acts on the first line sent and on no later one, so the file appears after the look
            // for it and before this monitor makes its own.
            if (row.other && !made) {
                made = true; // the probe: this monitor has looked, and found no log
                TempDir::write_to(in.output, first);
            }
            answer(p, line);
        };
        ASSERT_EQ(m.run(in), 0) << m.rig.err.str();
        const std::string log = TempDir::read(in.output);
        EXPECT_EQ(log.find(monitor::kCsvHeader), 0u) << log;
        // The search starts one character in, past the header found at 0, so any hit would be a
        // second one.
        EXPECT_EQ(log.find(monitor::kCsvHeader, 1), std::string::npos) << "once: " << log;
        // The other's record and this one's own, or just its own when alone; had the monitor
        // replaced the file, the count would be 1 in both rows.
        EXPECT_EQ(MonitorRig::Records(log).size(), row.other ? 2u : 1u) << log;
    }
}

TEST(CliMonitor, ShortOnesAreLeftOutWhenAskedAndSaidSo) {
    MonitorRig m;
    const std::string backup =
        m.rig.dir.write("b.txt", "CH002 146.5200 >C002 F01465200 TF DF LF AF RF N000\r\n");
    // Half a second, below the limit of 1000 ms, and three seconds, above it.
    m.onAir({{2, 90, 1000, 1500}, {2, 90, 3000, 6000}});
    cli::Invocation in = m.watch(8000);
    in.channelsFrom = backup;
    in.minHitMs = 1000;
    ASSERT_EQ(m.run(in), 0);
    const std::vector<monitor::Transmission> records = MonitorRig::Records(m.rig.out.str());
    ASSERT_EQ(records.size(), 1u);
    // Start and end may each be off by a polling period of 60 ms, so the length may be off by 120.
    EXPECT_NEAR(static_cast<double>(records[0].ms), 3000, 120);
    EXPECT_TRUE(Holds(m.rig.err.str(),
                      "veldrix-cli: 1 transmissions shorter than --min-hit 1.0 s were left out"));
}

// Checks the status line in two ways: through a whole run, and by calling LiveText and LiveLine
// directly with a tag that no channel of the rig has.
TEST(CliMonitor, TheLiveLineSaysWhatIsOnTheAirWithControlCharactersShownSafely) {
    MonitorRig m;
    // The live line is for an error stream that is a terminal, so the rig has to claim to be one.
    m.rig.terminal.error = true;
    const std::string backup =
        m.rig.dir.write("b.txt", "CH002 146.5200 >C002 F01465200 TF DF LF AF RF N000\r\n");
    m.rig.dir.write("b-names.csv", "Location,Name,Frequency\r\n2,TOWER,146.52\r\n");
    m.onAir({{2, 80, 1000, 3000}});
    cli::Invocation in = m.watch(5000);
    in.channelsFrom = backup;
    ASSERT_EQ(m.run(in), 0);
    const std::string err = m.rig.err.str();
    EXPECT_TRUE(Holds(err, "\rquiet | 0 heard on 0 channels, 0:00 on the air, watching 0:00"));
    // Each redraw starts with a carriage return, to write over the line before. The last digit of
    // the time is left open, as it depends on when the line was drawn.
    EXPECT_TRUE(Holds(err, "\ron the air: 2 TOWER 146.5200 S080 0:0"));
    EXPECT_TRUE(Holds(err, "\rquiet | 1 heard on 1 channel, 0:02 on the air, watching 0:0"));
    EXPECT_EQ(err.find('\x1b'), std::string::npos);

    // A tag with an escape sequence in it is shown with "?" in its place.
    m.rig.err.str("");
    // In order: start, end, length in milliseconds, channels, frequency, tag and level. 2000 ms is
    // shown as 0:02 and level 80 as S080.
    const monitor::Transmission hostile{{}, {}, 2000, "2", k146, "\x1b[2J\x1b[31mRED", 80};
    {
        // The inner block ends the life of the line before the stream is read, so anything it
        // writes at its end is checked too.
        cli::LiveLine live(m.rig.env);
        live.show(cli::LiveText(hostile, 0, 0, 0, 0));
    }
    // Just the escape character is replaced. The "[2J" and "[31m" behind it stay as plain text,
    // which a terminal does not act on without it.
    EXPECT_TRUE(Holds(m.rig.err.str(), "\ron the air: 2 ?[2J?[31mRED 146.5200 S080 0:02 | "));
    EXPECT_EQ(m.rig.err.str().find('\x1b'), std::string::npos);
}

} // namespace
} // namespace veldrix::testing
