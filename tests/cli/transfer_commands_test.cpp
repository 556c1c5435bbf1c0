// read, write, restore and diff against the scripted scanner.
#include "channels/text_forms.h"
#include "cli_rig.h"
#include "crlf_lines.h"
#include "platform/net/network_trouble.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace veldrix::testing {
namespace {

// The line a read-back writes for a channel holding `units` (100 Hz).
std::string ReadBackLine(int channel, long units) {
    // The longest answer is 34 characters and the closing NUL, for example "C001 F01465200 TF DF
    // LF AF RF N000", so 64 is ample.
    char answer[64];
    std::snprintf(answer, sizeof answer, "C%03d F%08ld TF DF LF AF RF N000", channel, units);
    // Units of 100 Hz become MHz: 1465200 / 10000 is 146.52, which the expected line shows as
    // 146.5200.
    return ChannelFileLine(channel, static_cast<double>(units) / 10000.0, answer);
}

// Every line a read-back may write for the scanner as it is.
void ExpectLinesOfTheScanner(const CliRig& rig, const std::vector<std::string>& lines, int first) {
    // Line k belongs to channel first + k, so a missing or doubled line shifts all that follow. An
    // empty list would pass, which is why callers check the number of lines as well.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int channel = first + static_cast<int>(k);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(lines[k], ReadBackLine(channel, rig.held(channel))) << "line " << k + 1;
    }
}

// The first, a middle and the last channel hold something and the rest are empty, so a read that
// starts late, stops early or slips by one is noticed.
TEST(CliRead, AllChannelsOrARangeAsSaveWritesThem) {
    CliRig rig;
    rig.preload(1, 146.52);
    rig.preload(21, 446.00625);
    rig.preload(500, 1300);
    const std::string file = rig.dir.file("all.txt");
    ASSERT_EQ(rig.run({"read", "-o", file}), 0) << rig.err.str();
    const std::vector<std::string> lines = CrLfLines(TempDir::read(file));
    ASSERT_EQ(lines.size(), 500u);
    ExpectLinesOfTheScanner(rig, lines, 1);
    EXPECT_EQ(lines[0], "CH001 146.5200 >C001 F01465200 TF DF LF AF RF N000");
    EXPECT_EQ(rig.out.str(), "");
    EXPECT_EQ(rig.err.str(), "") << "no progress off a terminal, nothing to say";

    // Channel 21 is the middle of the range with empty neighbours, so a range taken off by one
    // puts its frequency on the wrong line.
    ASSERT_EQ(rig.run({"read", "--channels", "20-22"}), 0);
    const std::vector<std::string> range = CrLfLines(rig.out.str());
    ASSERT_EQ(range.size(), 3u);
    ExpectLinesOfTheScanner(rig, range, 20);
}

// A scanner whose reports are on sends "+" and "-" as its squelch opens and closes,
// between answers: none is taken for a channel's answer.
TEST(CliRead, ASquelchReportBetweenAnswersIsNoAnswer) {
    CliRig rig;
    rig.preload(21, 446.00625);
    rig.preload(22, 155.0);
    // The true answer is built from the simulated scanner's state, so that the fault below adds
    // reports around it without changing what it says.
    const std::string own21 = sim::FormatChannelLine(21, rig.scanner.channel(21)) + "\r";
    // One delivery carries a report, the answer and another report. The trailing "-" then stands
    // ahead of the answer for channel 22, which has to be told apart from it too.
    rig.simulated.fault = ForLine("MA021", Delivery::Instead("+\r" + own21 + "-\r", 20));
    ASSERT_EQ(rig.run({"read", "--channels", "20-22"}), 0) << rig.err.str();
    const std::vector<std::string> range = CrLfLines(rig.out.str());
    ASSERT_EQ(range.size(), 3u);
    ExpectLinesOfTheScanner(rig, range, 20);
}

// A scanner that sends its squelch reports all the same: on the paths of the memory
// operations that take a status word (the lines programmed, the clear), a "+" or "-"
// ahead of an answer is no answer. (A read tells its answers by their form anyway.)
TEST(CliTransfers, SquelchReportsAheadOfAnswersAreNoAnswers) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> runs; // the last one is the one judged
    };
    // The restore needs two runs, since "latest" has to name a backup that the first run took.
    const std::vector<Case> cases = {
        {"a write with its backup and verify", {{"write", "LIST", "--verify", "--yes"}}},
        {"a write --only-changed", {{"write", "LIST", "--only-changed", "--yes"}}},
        {"a restore after a clear", {{"backups", "--take"}, {"restore", "latest", "--yes"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRig rig;
        rig.preload(1, 146.52);
        rig.preload(2, 155.0);
        // The third entry is the one the scanner does not hold, so even --only-changed has
        // something to program.
        const std::string list = rig.dir.write("list.txt", "146.52\n155.0\n162.55\n");
        // Every delay is off: "DL" is answered "DLF", "ST 5K" and "AC" "OK", each after a
        // report.
        rig.simulated.fault = [](std::size_t, const std::string& line) -> std::optional<Delivery> {
            if (line == "DL") {
                return Delivery::Instead("-\rDLF\r", 20);
            }
            if (line == "ST 5K" || line == "AC") {
                return Delivery::Instead("+\rOK\r", 20);
            }
            // No fault for any other line: the simulated scanner answers it as usual.
            return std::nullopt;
        };
        // Taken by value, because LIST is replaced in the copy and the table is const.
        for (std::vector<std::string> args : c.runs) {
            std::replace(args.begin(), args.end(), std::string("LIST"), list);
            // Emptied before each run, so the checks for "partial" and "refused" read the words of
            // the last run alone.
            rig.err.str("");
            const int status = rig.run(args);
            EXPECT_EQ(status, 0) << rig.err.str();
            // A restore after a failed backup would only add a second, misleading failure.
            if (status != 0) {
                break;
            }
        }
        EXPECT_FALSE(Holds(rig.err.str(), "partial")) << rig.err.str();
        EXPECT_FALSE(Holds(rig.err.str(), "refused")) << rig.err.str();
        // 162.55 MHz is 1625500 units of 100 Hz. After the restore channel 3 is 0 again, as it was
        // when the backup was taken.
        EXPECT_EQ(rig.held(3), c.runs.back()[0] == "write" ? 1625500 : 0);
    }
}

TEST(CliRead, ProgressOnlyOnATerminal) {
    CliRig rig;
    // Standard error alone is made a terminal; the lines read still go to standard output.
    rig.terminal.error = true;
    ASSERT_EQ(rig.run({"read", "--channels", "1-3"}), 0);
    EXPECT_TRUE(Holds(rig.err.str(), "\rreading channel 1 of 3, 0:00 elapsed"));
    EXPECT_TRUE(Holds(rig.err.str(), "\rreading channel 3 of 3"));
    EXPECT_EQ(rig.err.str().back(), '\r') << "the progress line is taken away at the end";
}

TEST(CliRead, AFileThatCannotBeMadeIsSaidBeforeAnythingIsPolled) {
    CliRig rig;
    EXPECT_EQ(rig.run({"read", "-o", rig.dir.file("no/such/folder/x.txt")}), 5);
    EXPECT_TRUE(
        Holds(rig.err.str(), "No such file or directory: " + rig.dir.file("no/such/folder/x.txt")));
    // The file is tried before the port is opened, so a wrong path costs no time on the scanner.
    EXPECT_EQ(rig.port.openCount, 0);
}

// Each case breaks into a read of 500 channels after one second on the rig's pacer. In each the
// user's file has to stay untouched, with the lines read so far in FILE.partial, and the number of
// lines has to fit the number of channels asked.
TEST(CliRead, EndedEarlyTheFileKeepsWholeLinesOfWhatWasRead) {
    struct Case {
        const char* name;
        std::function<void(CliRig&)> atOneSecond;
        int status;
        const char* says;
        bool oneMorePolled; // the channel under way when it ended is not in the file
    };
    const std::vector<Case> cases = {
        {"Ctrl-C: after the current channel", [](CliRig& r) { r.stop.raise(SIGINT); }, 130,
         "veldrix-cli: stopped", false},
        {"SIGTERM", [](CliRig& r) { r.stop.raise(SIGTERM); }, 143, "veldrix-cli: stopped", false},
        {"Ctrl-C twice: at once",
         [](CliRig& r) {
             // The first signal lets the current channel finish and the second gives it up. Its MA
             // line has been sent by then but no line is written for it, hence oneMorePolled.
             r.stop.raise(SIGINT);
             r.stop.raise(SIGINT);
         },
         130, "veldrix-cli: stopped", true},
        {"the device vanishes", [](CliRig& r) { r.port.vanish(); }, 3,
         "veldrix-cli: RADIO DISCONNECTED: the device on Com Port 3 is gone", true},
        {"the scanner falls silent", [](CliRig& r) { r.scannerBaud = 1; }, 3,
         "RADIO NOT ANSWERING at channel", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        // Channels 1, 8, 15 and so on get frequencies that all differ, so a line written under the
        // wrong number does not match the scanner.
        for (int i = 1; i <= 500; i += 7) {
            rig.preload(i, 140 + i * 0.0125);
        }
        rig.pacer.atMs(1000, [&rig, &row] { row.atOneSecond(rig); });
        // The file exists beforehand, which lets the test tell "left as it was" from "not made".
        const std::string file = rig.dir.write("part.txt", "the user's file\r\n");
        EXPECT_EQ(rig.run({"read", "-o", file}), row.status);
        EXPECT_TRUE(Holds(rig.err.str(), row.says));
        EXPECT_EQ(TempDir::read(file), "the user's file\r\n") << "not whole: left as it was";
        EXPECT_TRUE(Holds(rig.err.str(), file + " is left as it was: the read is not whole"));
        const std::vector<std::string> lines = CrLfLines(TempDir::read(file + ".partial"));
        // Between these bounds the event did fall into the middle of the read; outside them the
        // case would prove nothing about an early end.
        ASSERT_GT(lines.size(), 10u);
        ASSERT_LT(lines.size(), 500u);
        const std::size_t polled = rig.sent("MA").size();
        // The last three lines are of channels that gave no answer, so they carry no scanner's
        // line to compare and are left out of the comparison. They were asked and written all the
        // same, so lines and MA commands are equal in number.
        if (std::string(row.name) == "the scanner falls silent") {
            // The silent channels are in the file, as the window writes them.
            ExpectLinesOfTheScanner(rig, {lines.begin(), lines.end() - 3}, 1);
            EXPECT_EQ(lines.size(), polled);
        } else {
            ExpectLinesOfTheScanner(rig, lines, 1);
            // With 80 lines written and oneMorePolled set, 81 channels were asked: the last one
            // was under way when the read ended.
            EXPECT_EQ(lines.size() + (row.oneMorePolled ? 1 : 0), polled);
        }
        // The read starts at channel 1 and leaves no gap, so the number of lines is also the last
        // channel kept.
        EXPECT_TRUE(Holds(rig.err.str(), "what was read, channels 1-" +
                                             std::to_string(lines.size()) + ", is kept in " + file +
                                             ".partial"));
    }
}

TEST(CliRead, AChannelThatGotNoAnswerIsNotPassedOffAsEmpty) {
    CliRig rig;
    rig.preload(5, 146.52);
    // Just one answer is lost, and the read still goes on to channel 500; the hole shows in the
    // exit status and in the file's name.
    rig.lost = {"MA005"};
    const std::string file = rig.dir.file("all.txt");
    EXPECT_EQ(rig.run({"read", "-o", file}), 3);
    EXPECT_TRUE(Holds(rig.err.str(), "no answer for channels 5: their lines show 0.0000"));
    EXPECT_FALSE(std::filesystem::exists(file)) << "not whole: not under the file's own name";
    EXPECT_EQ(CrLfLines(TempDir::read(file + ".partial")).size(), 500u)
        << "the window's lines, all of them";

    // A backup with such a hole is no backup: nothing is programmed.
    const std::string list = rig.dir.write("l.txt", "155.005\r\n");
    // MA005 is still lost, so the backup that write takes first has the same hole and stops the
    // run before its first PM.
    EXPECT_EQ(rig.run({"write", list, "--yes"}), 3);
    EXPECT_TRUE(Holds(rig.err.str(), "nothing was programmed"));
    EXPECT_TRUE(rig.sent("PM").empty());
}

// An error that shows only at the last flush or close comes after all the data seemed written.
// Each case has to end with status 5, name the file or stream, and leave both the user's file and
// the scanner as they were.
TEST(CliFiles, ALastFlushOrCloseThatFailsIsAFileError) {
    struct Case {
        const char* name;
        std::vector<std::string> args; // <FILE>, <BACKUP>, <LIST>: the rig's files
        const char* failsOnClose;      // <FILE> or <BACKUP>; nullptr for none
        bool fullOutput;               // standard output is a full device
        const char* says;
    };
    const std::vector<Case> cases = {
        {"read -o FILE whose close fails",
         {"read", "-o", "<FILE>"},
         "<FILE>",
         false,
         "Input/output error: <FILE>"},
        {"read to a full standard output",
         {"read", "--channels", "1-3"},
         nullptr,
         true,
         "Input/output error: standard output"},
        {"write whose backup's close fails",
         {"write", "<LIST>", "--yes", "--backup", "<BACKUP>"},
         "<BACKUP>",
         false,
         "the backup in <BACKUP> is not complete: nothing was programmed"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        rig.preload(1, 401);
        // Stands in for names that are known only once the rig has its folder. The list is the
        // only one of the three written here; the run makes the others.
        const std::map<std::string, std::string> paths = {
            {"<FILE>", rig.dir.file("read.txt")},
            {"<BACKUP>", rig.dir.file("backup.txt")},
            {"<LIST>", rig.dir.write("l.txt", "146.52\r\n")},
        };
        auto named = [&paths](std::string text) {
            for (const auto& [name, path] : paths) {
                // Looks again from the start after each replacement, so every occurrence is
                // replaced. This ends because no path contains a placeholder itself.
                for (std::size_t at; (at = text.find(name)) != std::string::npos;) {
                    text.replace(at, name.size(), path);
                }
            }
            return text;
        };
        std::vector<std::string> args;
        for (const std::string& arg : row.args) {
            args.push_back(named(arg));
        }
        FaultyFiles closing(rig.disk);
        if (row.failsOnClose != nullptr) {
            // The fault is registered under the final name, although the data goes to the .partial
            // file beside it.
            closing.faults[paths.at(row.failsOnClose)].close = Failure{5, "Input/output error"};
            // Content from before the run, so that a replaced file can be told from one left
            // alone.
            TempDir::write_to(paths.at(row.failsOnClose), "the user's file\r\n");
        }
        FullDeviceStream full;
        std::ostringstream output;
        // Both streams are cast to std::ostream because the two branches of the conditional need a
        // common type.
        cli::StdioFiles files(closing, rig.in,
                              row.fullOutput ? static_cast<std::ostream&>(full)
                                             : static_cast<std::ostream&>(output));

        // Runs with the files built above in place of the rig's own, so the faults and the full
        // output take effect.
        EXPECT_EQ(rig.runWith(files, args), 5);
        // The expected words hold placeholders too and go through the same replacement as the
        // arguments.
        EXPECT_TRUE(Holds(rig.err.str(), named(row.says)));
        if (row.failsOnClose != nullptr) {
            const std::string path = paths.at(row.failsOnClose);
            const FaultyFiles::Written* file = closing.last(path);
            // Stops here if nothing was written under that name, before the pointer is used.
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->end, FaultyFiles::End::Kept) << "never committed";
            EXPECT_EQ(file->at, path + ".partial");
            EXPECT_EQ(TempDir::read(path), "the user's file\r\n") << "left as it was";
        }
        EXPECT_TRUE(rig.sent("PM").empty()) << "nothing programmed";
        EXPECT_EQ(rig.held(1), 4010000);
    }
}

// Starts each test with a scanner whose channels 1-6 hold 401 to 406 MHz and a list of four
// frequencies. Channels 5 and 6 lie beyond the list and show whether a write keeps to its length.
class CliWrite : public ::testing::Test {
protected:
    CliWrite() {
        for (int i = 1; i <= 6; ++i) {
            rig.preload(i, 400 + i); // what the scanner held before
        }
        // The list gets a folder of its own, so a report put beside it can be told from one put in
        // the rig's top folder.
        std::filesystem::create_directory(rig.dir.file("lists"));
        // The entries are chosen for the tests below: 155.0063 lies off the grid, and the lowest,
        // 118.35, stands last, so file order and sorted order put different frequencies in channel
        // 1.
        list = rig.dir.write("lists/vhf.txt", "146.52\r\n155.0063\r\n162.55\r\n118.35\r\n");
    }
    std::string report() const { return (rig.dir.path() / "lists" / "Output.txt").string(); }
    // The name is the time of the run, which the rig holds at 2026-12-21 03:00:00; the backup's
    // header shows the same time.
    std::string backup() const {
        return (std::filesystem::path(rig.env.backupFolder) / "2026-12-21_030000.csv").string();
    }

    CliRig rig;
    std::string list;
};

TEST_F(CliWrite, BacksUpProgramsReportsAndVerifies) {
    ASSERT_EQ(rig.run({"write", list, "--yes", "--verify"}), 0) << rig.err.str();
    EXPECT_EQ(rig.held(1), 1465200);
    // 155.0063 moves down by 1.3 kHz to 155.0050, more than the 0.5 kHz from which the message
    // below reports a move.
    EXPECT_EQ(rig.held(2), 1550050) << "rounded onto the grid";
    EXPECT_EQ(rig.held(4), 1183500) << "file order, as the window was left";
    EXPECT_EQ(rig.held(5), 4050000) << "beyond the list the channels keep what they held";
    EXPECT_EQ(CrLfLines(TempDir::read(report())),
              (std::vector<std::string>{"CH001 146.5200 >OK", "CH002 155.0050 >OK",
                                        "CH003 162.5500 >OK", "CH004 118.3500 >OK"}));
    // The backup table: a header, the column names, 500 rows and the end line.
    const std::vector<std::string> saved = CrLfLines(TempDir::read(backup()));
    // 1 header, 1 line of column names, 500 channels and 1 end line make 503. Channel n is
    // therefore at saved[n + 1]: channel 1 at 2, channel 6 at 7.
    ASSERT_EQ(saved.size(), 503u);
    EXPECT_EQ(saved[0], "VELDRIX backup,1,program,test,time,2026-12-21T03:00:00+00:00,port,COM3,"
                        "baud,9600,scanner,VR1.00,channels,500,why,write,for," +
                            std::filesystem::path(list).make_preferred().string())
        << "why it was taken: before write programmed the list, named as the system names it";
    // Every part: the mode and the delay asked with the channel selected, their answers.
    EXPECT_EQ(saved[1], "Channel,Frequency,Tag,Trunk,Delay,Lockout,Attenuator,Record,Tone,Mode,"
                        "Delay time,Channel line,Tag line,Mode line,Delay line");
    EXPECT_EQ(saved[2], "1,401.0000,,off,off,off,off,off,0,AUTO,,C001 F04010000 TF DF LF AF RF "
                        "N000,TA C 001 ,RM AUTO,DLF");
    EXPECT_EQ(saved[7], "6,406.0000,,off,off,off,off,off,0,AUTO,,C006 F04060000 TF DF LF AF RF "
                        "N000,TA C 006 ,RM AUTO,DLF");
    // Channel 7 was not preloaded. An empty channel has a full row as well, with 0.0000 and the
    // answers the scanner gave for it.
    EXPECT_EQ(saved[8], "7,0.0000,,off,off,off,off,off,0,AUTO,,C007 F00000000 TF DF LF AF RF "
                        "N000,TA C 007 ,RM AUTO,DLF");
    EXPECT_EQ(saved[502], "VELDRIX backup end,500");
    // A TXT list gives no part but the frequency: the scanner's are kept, and verified.
    EXPECT_EQ(rig.err.str(),
              "veldrix-cli: " + list +
                  " gives no tag, lockout, delay, attenuator or mode: each channel keeps the "
                  "tag, lockout, delay and attenuator the scanner holds (what PM turns off is "
                  "set again), and its mode where its frequency stays (a new frequency takes "
                  "the band's)\n" +
                  "veldrix-cli: " + list +
                  ": 1 frequency is moved onto the scanner's grid by more than 0.5 kHz: 155.0063 "
                  "to 155.0050 MHz (line 2)\n" +
                  "veldrix-cli: the scanner's channels are saved in " + backup() + "\n" +
                  "veldrix-cli: " + report() + " generated\n" +
                  "veldrix-cli: verified the frequency, lockout, delay and attenuator of 4 "
                  "channels: the scanner holds them as sent\n");
    EXPECT_EQ(rig.out.str(), "");
}

TEST_F(CliWrite, TheFilesOrderUnlessSortedWhateverTheWindowsBox) {
    // The window's setting asks for sorting, so the first run would put 118.35 in channel 1 if the
    // command followed it.
    rig.settings.values["Sort"] = "1";
    ASSERT_EQ(rig.run({"write", list, "--yes", "--no-backup"}), 0) << rig.err.str();
    EXPECT_EQ(rig.held(1), 1465200) << "the window's Sorted box does not steer it";
    ASSERT_EQ(rig.run({"write", list, "--yes", "--no-backup", "--sorted"}), 0);
    // Sorted, the lowest frequency comes first: 118.35 MHz, or 1183500 units.
    EXPECT_EQ(rig.held(1), 1183500);
    ASSERT_EQ(rig.run({"write", list, "--yes", "--no-backup", "--file-order"}), 0);
    EXPECT_EQ(rig.held(1), 1465200) << "--file-order names the default";
    // Three runs select channel 1 once each to program it. Channel 5 is past the four entries and
    // is not asked in any of them.
    EXPECT_TRUE(rig.sent("MA001").size() == 3 && rig.sent("MA005").empty())
        << "without a backup nothing beyond the list is read";
}

// Each row fails at another check, and after each the port must be unopened, channel 1 unchanged
// and the last report still in place. The rows can share the fixture because none of them may
// leave a trace.
TEST_F(CliWrite, NothingIsTouchedBeforeEveryCheckPasses) {
    // Blocks the backup folder for the whole table. The rows about --yes and consent pass
    // --no-backup, so they cannot fail for this reason instead of their own.
    TempDir::write_to(rig.dir.file("backups"), "a file where the folder should be");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool terminal;
        std::deque<std::string> typed;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"no --yes in a script", {"write", "LIST", "--no-backup"}, false, {}, 2, "give --yes"},
        {"the list on standard input", {"write", "-", "--no-backup"}, true, {"y"}, 2, "give --yes"},
        {"the user declines",
         {"write", "LIST", "--no-backup"},
         true,
         {"n"},
         1,
         "nothing was programmed"},
        {"list with a comma",
         {"write", "COMMA", "--yes"},
         false,
         {},
         5,
         "comma.txt line 2: Invalid decimal separator: \"146,525\"\n"},
        {"no such list",
         {"write", "MISSING", "--yes"},
         false,
         {},
         5,
         "missing.txt: File not found\n"},
        {"report cannot be made",
         {"write", "LIST", "--yes", "--report", "NOFOLDER"},
         false,
         {},
         5,
         "No such file or directory"},
        {"backup folder cannot be made", {"write", "LIST", "--yes"}, false, {}, 5, "backups"},
    };
    const std::string comma = rig.dir.write("comma.txt", "146.52\r\n146,525\r\n");
    TempDir::write_to(report(), "the last report\r\n");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args;
        for (const std::string& a : row.args) {
            if (a == "LIST") {
                args.push_back(list);
            } else if (a == "COMMA") {
                args.push_back(comma);
            } else if (a == "MISSING") {
                args.push_back(rig.dir.file("missing.txt"));
            } else if (a == "NOFOLDER") {
                args.push_back(rig.dir.file("gone/Output.txt"));
            } else {
                args.push_back(a);
            }
        }
        rig.terminal.input = row.terminal;
        rig.terminal.typed = row.typed;
        // Filled again for each row, as the row with "-" reads its list from here. That list is
        // valid, so what stops the run is the missing --yes: the list takes up standard input, and
        // the typed "y" does not count.
        rig.in.str("146.52\r\n");
        EXPECT_EQ(rig.run(args), row.status);
        EXPECT_TRUE(Holds(rig.err.str(), row.says));
        EXPECT_EQ(rig.port.openCount, 0);
        EXPECT_EQ(rig.held(1), 4010000);
        EXPECT_EQ(TempDir::read(report()), "the last report\r\n");
    }
    // The comma list lies in the top folder, so a report made for it would have appeared here.
    EXPECT_FALSE(std::filesystem::exists(rig.dir.file("Output.txt")));
}

TEST_F(CliWrite, OnlyChangedProgramsJustTheChannelsThatDiffer) {
    // Channels 1 and 3 now hold what the list gives them, so just 2 and 4 differ.
    rig.preload(1, 146.52);
    rig.preload(3, 162.55);
    // The order matters: the first run programs channels 2 and 4, and the second then finds no
    // difference left.
    for (bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "the backup's read serves" : "channels 1..N read first");
        // The counts below are for one run, so the lines of the run before are dropped.
        rig.port.lines.clear();
        std::vector<std::string> args = {"write", list, "--yes", "--only-changed"};
        if (!backup) {
            args.push_back("--no-backup");
        }
        ASSERT_EQ(rig.run(args), 0) << rig.err.str();
        // With the backup all 500 are read; without it only the list's 4. (Programming
        // selects each changed channel too.)
        EXPECT_EQ(rig.sent("MA").size(), backup ? 500u + 2u : 4u);
        if (backup) {
            EXPECT_EQ(rig.sent("PM"),
                      (std::vector<std::string>{"PM002 01550050", "PM004 01183500"}));
            EXPECT_TRUE(Holds(rig.err.str(), "2 of 4 channels differ: 2, 4"));
            EXPECT_EQ(CrLfLines(TempDir::read(report())),
                      (std::vector<std::string>{"CH002 155.0050 >OK", "CH004 118.3500 >OK"}));
        } else {
            EXPECT_TRUE(rig.sent("PM").empty()) << "the scanner holds the list by now";
            EXPECT_TRUE(Holds(rig.err.str(), "0 of 4 channels differ: none"));
            // The report is still made when nothing differs, but it is empty: an old report would
            // otherwise pass for this run's.
            EXPECT_EQ(TempDir::read(report()), "");
        }
    }
}

TEST_F(CliWrite, AVerifyThatFindsADifferenceFails) {
    // Channel 3 keeps its old 403 MHz whatever is sent to it, so the write itself goes through and
    // the verify alone finds the difference.
    rig.stuck = {3};
    EXPECT_EQ(rig.run({"write", list, "--yes", "--no-backup", "--verify"}), 4);
    EXPECT_EQ(rig.out.str(), "CH003 162.5500 sent, scanner holds 403.0000\n");
    EXPECT_TRUE(Holds(rig.err.str(), "verify failed: 1 of 4 channels differ"));
}

// A write broken off leaves the scanner partly programmed, so the user must learn where it
// stopped. The test takes the last channel from the number of PM lines sent and expects the
// message to name the same split.
TEST(CliWriteEnded, NoReportAndTheChannelsProgrammedAreSaid) {
    struct Case {
        const char* name;
        std::function<void(CliRig&)> atOneSecond;
        int status;
        std::string says;
        std::vector<std::string> device; // --device and its text, or none
    };
    net::DeviceText box;
    box.kind = net::DeviceKind::Rfc2217;
    box.host = "box";
    box.port = 2001;
    // Made by the function that words network troubles, so the advice expected in the message
    // follows its text and is not copied here.
    const Failure brokeOff = net::TroubleFailure(net::Trouble::Dropped, box);
    const std::vector<Case> cases = {
        {"Ctrl-C", [](CliRig& r) { r.stop.raise(SIGINT); }, 130, "veldrix-cli: stopped", {}},
        {"the scanner falls silent",
         [](CliRig& r) { r.scannerBaud = 1; },
         3,
         "RADIO NOT ANSWERING at channel",
         {}},
        {"the device vanishes", [](CliRig& r) { r.port.vanish(); }, 3, "RADIO DISCONNECTED", {}},
        {"the network connection breaks off",
         [brokeOff](CliRig& r) {
             // The reason is set before the port vanishes, so that it is there when the loss is
             // reported.
             r.port.goneFailure = brokeOff;
             r.port.vanish();
         },
         3,
         "veldrix-cli: RADIO DISCONNECTED: the connection to rfc2217://box:2001 broke off\n"
         "veldrix-cli: " +
             brokeOff.nextStep + "\n",
         {"--device", "rfc2217://box:2001"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        std::string text;
        // Forty channels, 150.0000 to 150.4875 MHz, are enough for the event at one second to fall
        // between the first and the last.
        for (int i = 0; i < 40; ++i) {
            text += FourDecimal(150 + i * 0.0125) + "\r\n";
        }
        const std::string list = rig.dir.write("big.txt", text);
        rig.pacer.atMs(1000, [&rig, &row] { row.atOneSecond(rig); });
        std::vector<std::string> args = {"write", list, "--yes", "--no-backup"};
        args.insert(args.end(), row.device.begin(), row.device.end());
        EXPECT_EQ(rig.run(args), row.status);
        EXPECT_TRUE(Holds(rig.err.str(), row.says));
        EXPECT_TRUE(Holds(rig.err.str(), "no report was written"));
        EXPECT_FALSE(std::filesystem::exists(rig.dir.file("Output.txt")));
        const std::size_t programmed = rig.sent("PM").size();
        // Makes sure that the write was under way but not done, so both ranges in the message
        // below have something in them.
        ASSERT_GT(programmed, 2u);
        ASSERT_LT(programmed, 40u);
        // With 12 PM lines sent the message has to read "1-12; not programmed: 13-40".
        EXPECT_TRUE(Holds(rig.err.str(), "channels programmed: 1-" + std::to_string(programmed) +
                                             "; not programmed: " + std::to_string(programmed + 1) +
                                             "-40"));
    }
}

TEST_F(CliWrite, ABackupCutShortProgramsNothing) {
    // One second falls into the backup's read of 500 channels, well before the first channel would
    // be programmed.
    rig.pacer.atMs(1000, [this] { rig.stop.raise(SIGINT); });
    EXPECT_EQ(rig.run({"write", list, "--yes"}), 130);
    EXPECT_TRUE(Holds(rig.err.str(), "is not complete: nothing was programmed"));
    EXPECT_TRUE(rig.sent("PM").empty());
    EXPECT_EQ(rig.held(1), 4010000);
}

// A file that covers all 500 channels may clear the scanner first: whatever it shows as empty is
// meant to be empty. After the clear just the two channels that hold something need a PM.
TEST(CliRestore, AWholeBackupClearsThenProgramsEachChannelAtItsNumber) {
    CliRig rig;
    std::string text;
    for (int i = 1; i <= 500; ++i) {
        // Channel 7 gets 146.5125 MHz, channel 300 gets 446.0050, and all others are empty.
        text += ReadBackLine(i, i == 7 ? 1465125 : i == 300 ? 4460050 : 0) + "\r\n";
    }
    const std::string backup = rig.dir.write("backup.txt", text);
    // Gives the clear something to take away, channel 7 among it, so old contents that survive
    // show up in the loop over all channels below.
    for (int i = 1; i <= 20; ++i) {
        rig.preload(i, 200 + i);
    }
    ASSERT_EQ(rig.run({"restore", backup, "--yes"}), 0) << rig.err.str();
    EXPECT_EQ(rig.sent("AC").size(), 1u);
    EXPECT_EQ(rig.sent("PM"), (std::vector<std::string>{"PM007 01465125", "PM300 04460050"}));
    // The step has to be set between selecting and programming: 146.5125 MHz is a multiple of 12.5
    // kHz but not of 5 kHz.
    EXPECT_TRUE(Holds(rig.port.written, "MA007\r\nST 12.5K\r\nPM007 01465125\r\n"));
    for (int i = 1; i <= 500; ++i) {
        // An ASSERT, so that a restore gone wrong stops at the first bad channel and does not
        // report hundreds.
        ASSERT_EQ(rig.held(i), i == 7 ? 1465125 : i == 300 ? 4460050 : 0) << "channel " << i;
    }
    // Its own backup first, then the restore, then every channel read back: the file
    // holds no tags and no modes, so the frequencies are compared, and the flags its
    // channel lines give of the channels it restores.
    const std::string own =
        (std::filesystem::path(rig.env.backupFolder) / "2026-12-21_030000.csv").string();
    EXPECT_EQ(rig.err.str(), "veldrix-cli: the scanner's channels are saved in " + own + "\n" +
                                 "veldrix-cli: the backup holds no tags: the clear takes away "
                                 "every tag the scanner holds (they are in the backup just "
                                 "taken)\n"
                                 "veldrix-cli: the backup does not know the mode of channels 7, "
                                 "300: PM gives them the band's\n"
                                 "veldrix-cli: restored 2 channels on a cleared scanner\n"
                                 "veldrix-cli: verified the frequency of 500 channels and the "
                                 "lockout, delay and attenuator of 2: the scanner holds them as "
                                 "the backup shows them\n");
    // Index 3 is channel 2, after the header, the column names and channel 1; it held 202 MHz
    // before the restore.
    EXPECT_EQ(CrLfLines(TempDir::read(own))[3].substr(0, 11), "2,202.0000,")
        << "what the scanner held before";
}

// A file of a few channels says nothing about the others, so there is no clear. Of its three lines
// only channel 9 gives a frequency to program, and 4 and 6 are left alone for two different
// reasons, each with its own message.
TEST(CliRestore, AShortFileProgramsJustTheChannelsItNames) {
    CliRig rig;
    rig.preload(4, 300);
    rig.preload(5, 301);
    // Channel 4's line gives 0.0000 without the scanner's line: its frequency is not
    // known. Channel 6's line says it is empty.
    const std::string part =
        rig.dir.write("part.txt", "CH009 155.0050 >OK\r\nCH004 0.0000 >\r\n"
                                  "CH006 0.0000 >C006 F00000000 TF DF LF AF RF N000\r\n");
    // Channel 6 holds something the file calls empty, so a restore that cleared it would be seen.
    rig.preload(6, 302);
    ASSERT_EQ(rig.run({"restore", part, "--yes", "--no-backup"}), 0) << rig.err.str();
    EXPECT_TRUE(rig.sent("AC").empty());
    EXPECT_EQ(rig.sent("PM"), (std::vector<std::string>{"PM009 01550050"}));
    EXPECT_EQ(rig.held(4), 3000000) << "not known, left as it is";
    EXPECT_EQ(rig.held(5), 3010000);
    EXPECT_EQ(rig.held(6), 3020000) << "named empty, left as it is";
    EXPECT_TRUE(Holds(rig.err.str(), "the backup does not know what channels 4 held: they are "
                                     "left as they are on the scanner"));
    EXPECT_TRUE(Holds(rig.err.str(), "left as they are on the scanner: channels 6"));
    // Just channel 9 was programmed, so it alone is verified; 4 and 6 still differ from the file
    // and must not make the run fail.
    EXPECT_TRUE(
        Holds(rig.err.str(), "verified the frequency of 1 channel: the scanner holds them"));

    // The second line is a bare frequency without a channel number, and it spoils the whole file,
    // valid first line included.
    const std::string bad = rig.dir.write("bad.txt", "CH009 155.0050 >OK\r\n155.0050\r\n");
    EXPECT_EQ(rig.run({"restore", bad, "--yes"}), 5);
    EXPECT_TRUE(Holds(rig.err.str(), bad + " line 2: not a line of a read-back file"));
    // The one opening is from the restore before.
    EXPECT_EQ(rig.port.openCount, 1) << "a refused file opens nothing";
}

TEST(CliDiff, EqualOrEachDifferenceAndASummary) {
    CliRig rig;
    const std::string list = rig.dir.write("l.txt", "146.52\r\n155.005\r\n");
    rig.preload(1, 146.52);
    rig.preload(2, 155.005);
    EXPECT_EQ(rig.run({"diff", list}), 0);
    EXPECT_EQ(rig.out.str(), "all 2 channels are equal (compared: the frequency of 2 channels)\n");
    EXPECT_EQ(rig.sent("MA").size(), 2u) << "only channels 1..N are read";
    // Empties channel 2, so one of the two channels now differs and the exit status becomes 1.
    rig.preload(2, 0);
    EXPECT_EQ(rig.run({"diff", list}), 1);
    EXPECT_EQ(rig.out.str(), "CH002 list 155.0050 scanner 0.0000\n1 of 2 channels differ "
                             "(compared: the frequency of 2 channels)\n");

    // Read in pairs, a lost answer would hand the next channel's to this one: the
    // channel named in it tells, and nothing is compared.
    rig.lost = {"MA001"};
    EXPECT_EQ(rig.run({"diff", list}), 3);
    // Not even a partial comparison is printed, so no output can be mistaken for a result.
    EXPECT_EQ(rig.out.str(), "");
    EXPECT_TRUE(Holds(rig.err.str(), "the answer for channel 1 names channel 2"));
}

} // namespace
} // namespace veldrix::testing
