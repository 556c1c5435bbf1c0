// The ways a scanner's channels could be lost, each a row against the scripted scanner
// with its fault armed by name: what the command exits with, that nothing is programmed
// on a backup that is not whole, and that every file the user had is as it was.
#include "channels/backup_form.h"
#include "channels/text_forms.h"
#include "cli_rig.h"
#include "crlf_lines.h"
#include "memory/backup_file.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

using Fault = SimulatedScanner::Fault;
using sim::AnswerFault;
using sim::FaultTarget;

// Every file under `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).generic_string()] =
                TempDir::read(entry.path().string());
        }
    }
    return files;
}

// The files of `after` that `before` did not have.
std::set<std::string> Added(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after) {
    std::set<std::string> added;
    for (const auto& [path, bytes] : after) {
        if (before.count(path) == 0) {
            added.insert(path);
        }
    }
    return added;
}

// Every file of `before` byte for byte in `after`.
::testing::AssertionResult AllAsTheyWere(const std::map<std::string, std::string>& before,
                                         const std::map<std::string, std::string>& after) {
    for (const auto& [path, bytes] : before) {
        const auto now = after.find(path);
        if (now == after.end()) {
            return ::testing::AssertionFailure() << path << " is gone";
        }
        if (now->second != bytes) {
            return ::testing::AssertionFailure() << path << " changed";
        }
    }
    return ::testing::AssertionSuccess();
}

// A scanner that holds something on every tenth channel, tags and flags among them.
void FillScanner(CliRig& rig) {
    for (int i = 1; i <= 500; i += 10) {
        sim::Channel c = rig.scanner.channel(i);
        c.frequency = 1400000 + i * 125L;
        c.tag = i % 20 == 1 ? "TAG " + std::to_string(i) : "";
        c.lockout = i == 11;
        rig.scanner.setChannel(i, c);
    }
}

// The user's files: a list, the report of an earlier write beside it, an earlier
// backup of their own.
struct UserFiles {
    explicit UserFiles(CliRig& rig) {
        fs::create_directory(rig.dir.file("lists"));
        list = rig.dir.write("lists/vhf.txt", "146.52\r\n155.0063\r\n162.55\r\n");
        report = rig.dir.write("lists/Output.txt", "CH001 146.5200 >OK\r\n");
        backup = rig.dir.write("mine.csv", "the user's own backup\r\n");
    }
    std::string list;
    std::string report;
    std::string backup;
};

// A reply the scanner sends in place of its own to the reads that the fault names.
struct FaultRow {
    const char* name;
    Fault fault;
    const char* says;      // the channels named, in the message that names them
    bool tagsOnly = false; // it hits only the reads of tags
};

std::vector<FaultRow> AnswersThatAreNotTheChannelsOwn() {
    const auto at7 = [](FaultTarget target, AnswerFault fault) {
        return ForReads(target, 7, Delivery::Faulty(fault, 20));
    };
    return {
        {"OK to channel 7's read", at7(FaultTarget::Lines, AnswerFault::Ok),
         "channels 7 did not answer with their own channel line"},
        {"ERR", at7(FaultTarget::Lines, AnswerFault::Err), "channels 7 did not answer"},
        {"NG", at7(FaultTarget::Lines, AnswerFault::Ng), "channels 7 did not answer"},
        {"garbage", at7(FaultTarget::Lines, AnswerFault::Garbage), "channels 7 did not answer"},
        {"a line cut in half", at7(FaultTarget::Lines, AnswerFault::Cut),
         "channels 7 did not answer"},
        {"a line of 200 KB", at7(FaultTarget::Lines, AnswerFault::Huge),
         "channels 7 did not answer"},
        {"no answer", at7(FaultTarget::Lines, AnswerFault::Silent), "no answer for channels 7"},
        {"another channel's line", at7(FaultTarget::Lines, AnswerFault::OtherChannel),
         "channels 7 were answered with another channel's line (channel 7 with channel "},
        {"another channel's tag", at7(FaultTarget::Tags, AnswerFault::OtherChannel),
         "the tags of channels 7 were answered with another channel's (channel 7 with channel ",
         true},
        {"ERR to the tag's read", at7(FaultTarget::Tags, AnswerFault::Err),
         "the tag questions of channels 7 were answered with something that is no tag (\"ERR\" "
         "for channel 7)",
         true},
        // With the tags, every 50th read is a tag's; without, a channel line's.
        {"every 50th answer garbled",
         ForReads(FaultTarget::Reads, 0, Delivery::Faulty(AnswerFault::Garbage, 20), 50),
         "the tag questions of channels 25, 50, 75, "},
        {"every 49th answer garbled",
         ForReads(FaultTarget::Reads, 0, Delivery::Faulty(AnswerFault::Garbage, 20), 49),
         "channels 25, 74, 123, "},
    };
}

// write's backup: any answer that is not the channel's own makes it no backup.
TEST(CliSafety, ABackupWithAnAnswerThatIsNotTheChannelsOwnProgramsNothing) {
    for (const FaultRow& row : AnswersThatAreNotTheChannelsOwn()) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        FillScanner(rig);
        const UserFiles user(rig);
        const auto before = Snapshot(rig.dir.path());
        rig.simulated.fault = row.fault;

        EXPECT_EQ(rig.run({"write", user.list, "--yes"}), 3);
        const std::string err = rig.err.str();
        EXPECT_TRUE(Holds(err, row.says)) << err;
        EXPECT_TRUE(Holds(err, "the backup in " + InFolder(rig, "2026-12-21_030000.csv") +
                                   " is not complete: nothing was programmed"));
        EXPECT_TRUE(rig.sent("PM").empty()) << "nothing programmed";
        EXPECT_TRUE(rig.sent("TA C 001 ").empty());
        const auto after = Snapshot(rig.dir.path());
        EXPECT_TRUE(AllAsTheyWere(before, after));
        EXPECT_EQ(Added(before, after),
                  (std::set<std::string>{"backups/2026-12-21_030000.csv.partial"}))
            << "kept only under a name that says so";
        const BackupContents kept =
            ReadBackup(TempDir::read(InFolder(rig, "2026-12-21_030000.csv.partial")));
        EXPECT_TRUE(kept.problems.empty());
        EXPECT_EQ(kept.channels.size(), 500u);
        EXPECT_FALSE(WholeBackup(kept)) << "it knows it is not whole";
    }
}

// read, in every form: the same answers make it not whole.
TEST(CliSafety, AReadWithAnAnswerThatIsNotTheChannelsOwnIsKeptAsPartial) {
    for (const char* format : {"txt", "csv", "rigmem"}) {
        for (const FaultRow& row : AnswersThatAreNotTheChannelsOwn()) {
            if (row.tagsOnly && std::string(format) == "txt") {
                continue; // a TXT read asks for no tag
            }
            SCOPED_TRACE(std::string(format) + ": " + row.name);
            CliRig rig;
            FillScanner(rig);
            const std::string file = rig.dir.write("scanner.txt", "last night's read\r\n");
            rig.simulated.fault = row.fault;
            std::vector<std::string> args = {"read", "-o", file, "--format", format};
            if (std::string(format) == "csv") {
                args.push_back("--names");
            }
            EXPECT_EQ(rig.run(args), 3);
            EXPECT_EQ(TempDir::read(file), "last night's read\r\n");
            EXPECT_TRUE(Holds(rig.err.str(), file + " is left as it was: the read is not whole"));
            EXPECT_TRUE(Holds(rig.err.str(), "is kept in " + file + ".partial"));
            EXPECT_FALSE(TempDir::read(file + ".partial").empty());
        }
    }
}

// A TXT read asks one channel at a time; an answer naming another channel is not taken
// for this one's, and standard output says the results are not whole.
TEST(CliSafety, ATxtReadToStandardOutputSaysItIsNotWhole) {
    CliRig rig;
    FillScanner(rig);
    rig.simulated.fault =
        ForReads(FaultTarget::Lines, 1, Delivery::Faulty(AnswerFault::OtherChannel, 20));
    EXPECT_EQ(rig.run({"read", "--channels", "1-3"}), 3);
    EXPECT_EQ(CrLfLines(rig.out.str()).at(0), "CH001 0.0000 >C002 F00000000 TF DF LF AF RF N000")
        << "the results go out as they come";
    EXPECT_TRUE(Holds(rig.err.str(), "channels 1 were answered with another channel's line "
                                     "(channel 1 with channel 2's): what they hold is not known"));
    EXPECT_FALSE(Holds(rig.err.str(), "no answer")) << "an answer came: not its own";
    EXPECT_TRUE(Holds(rig.err.str(), "the read is not whole: the channels on standard output "
                                     "(1-3) are not all as the scanner holds them"));
}

// No file is touched before the scanner has answered: nothing beside the user's files,
// and each of them as it was.
TEST(CliSafety, NothingIsWrittenBeforeTheScannerAnswers) {
    struct Row {
        const char* name;
        std::function<void(CliRig&)> scanner;
        const char* says;
    };
    const std::vector<Row> scanners = {
        {"no scanner at the port",
         [](CliRig& r) {
             r.port.openFailure = Failure{2, "No such file or directory"};
         },
         "there is no such device"},
        {"a silent scanner", [](CliRig& r) { r.scannerBaud = 1; }, "RADIO NOT FOUND"},
        {"a scanner at the other speed", [](CliRig& r) { r.scannerBaud = 9600; },
         "RADIO NOT FOUND"},
    };
    for (const Row& row : scanners) {
        for (const char* command : {"read", "write", "restore", "backups"}) {
            SCOPED_TRACE(std::string(row.name) + ", " + command);
            CliRig rig;
            const UserFiles user(rig);
            const std::string restorable =
                rig.dir.write("old.txt", "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n");
            const auto before = Snapshot(rig.dir.path());
            row.scanner(rig);
            const std::map<std::string, std::vector<std::string>> args = {
                {"read", {"read", "-o", user.backup}},
                {"write", {"write", user.list, "--yes", "--backup", user.backup}},
                {"restore", {"restore", restorable, "--yes"}},
                {"backups", {"backups", "--take"}},
            };
            // The speed the scanner is not at, given: nothing tries the other.
            std::vector<std::string> given = args.at(command);
            given.insert(given.end(), {"--baud", "19200"});
            EXPECT_EQ(rig.run(given), 3);
            EXPECT_TRUE(Holds(rig.err.str(), row.says));
            const auto after = Snapshot(rig.dir.path());
            EXPECT_TRUE(AllAsTheyWere(before, after));
            EXPECT_EQ(Added(before, after), std::set<std::string>{});
            EXPECT_TRUE(rig.sent("MA").empty());
        }
    }
}

// The backup is never a file named on the same command line, compared as the file
// system compares them; said before anything is touched.
TEST(CliSafety, TheBackupIsNeverTheListOrTheReport) {
    struct Row {
        const char* name;
        std::vector<std::string> args; // LIST, REPORT, LINK, HARD, PARTIAL: the rig's files
        const char* says;
    };
    const std::vector<Row> rows = {
        {"the backup is the list",
         {"write", "LIST", "--backup", "LIST"},
         "the backup is the list: "},
        {"the backup is the report beside the list",
         {"write", "LIST", "--backup", "REPORT"},
         "the report is the backup: "},
        {"the backup and the report named alike",
         {"write", "LIST", "--backup", "FRESH", "--report", "FRESH"},
         "the report is the backup: "},
        {"the report is the list",
         {"write", "LIST", "--report", "LIST"},
         "the report is the list: "},
#ifndef _WIN32 // links, as the tests make them, are for POSIX systems
        {"the backup through a link to the list",
         {"write", "LIST", "--backup", "LINK"},
         "the backup is the list: "},
        {"the backup is a hard link of the list",
         {"write", "LIST", "--backup", "HARD"},
         "the backup is the list: "},
#endif
        {"a partial backup would be the list",
         {"write", "PARTIAL", "--backup", "STEM"},
         "the backup is the list: "},
        {"one new file by two names",
         {"write", "LIST", "--backup", "FRESH", "--report", "DOTTED"},
         "the report is the backup: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        const UserFiles user(rig);
        fs::create_directory(rig.dir.file("other"));
        const std::map<std::string, std::string> names = {
            {"LIST", user.list},
            {"REPORT", user.report},
            {"LINK", rig.dir.file("link.txt")},
            {"HARD", rig.dir.file("hard.txt")},
            {"PARTIAL", rig.dir.write("stem.partial", "146.52\r\n")},
            {"STEM", rig.dir.file("stem")},
            {"FRESH", rig.dir.file("fresh.csv")},
            {"DOTTED", rig.dir.file("other/../fresh.csv")},
        };
#ifndef _WIN32
        fs::create_symlink(user.list, names.at("LINK"));
        fs::create_hard_link(user.list, names.at("HARD"));
#endif
        const auto before = Snapshot(rig.dir.path());
        std::vector<std::string> args;
        for (const std::string& arg : row.args) {
            args.push_back(names.count(arg) > 0 ? names.at(arg) : arg);
        }
        args.push_back("--yes");
        EXPECT_EQ(rig.run(args), 2);
        EXPECT_TRUE(Holds(rig.err.str(), row.says));
        EXPECT_TRUE(Holds(rig.err.str(), "nothing was programmed"));
        EXPECT_EQ(rig.port.openCount, 0) << "said before anything is touched";
        EXPECT_EQ(Snapshot(rig.dir.path()), before);
    }
}

#ifndef _WIN32 // file modes, as the tests set them, are POSIX's
// A file of the user's that a whole read, backup or report replaces keeps its mode.
TEST(CliSafety, AReplacedFileKeepsItsMode) {
    CliRig rig;
    FillScanner(rig);
    const UserFiles user(rig);
    const std::string read = rig.dir.write("read.txt", "old\r\n");
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    for (const std::string& path : {read, user.backup, user.report}) {
        fs::permissions(path, mode);
    }
    ASSERT_EQ(rig.run({"read", "-o", read}), 0) << rig.err.str();
    ASSERT_EQ(rig.run({"write", user.list, "--yes", "--backup", user.backup}), 0) << rig.err.str();
    for (const std::string& path : {read, user.backup, user.report}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fs::status(path).permissions(), mode);
    }
    EXPECT_EQ(CrLfLines(TempDir::read(read)).size(), 500u);
    EXPECT_TRUE(ReadBackup(TempDir::read(user.backup)).whole());
    EXPECT_EQ(CrLfLines(TempDir::read(user.report)).size(), 3u);
}
#endif

// Two writes in the same second: two backups, each of the scanner as it was then, and
// an X-names.csv beside --backup X is nobody's business of write's.
TEST(CliSafety, BackupsNeverCollide) {
    CliRig rig;
    FillScanner(rig);
    const UserFiles user(rig);
    ASSERT_EQ(rig.run({"write", user.list, "--yes"}), 0) << rig.err.str();
    const std::string second = rig.dir.write("lists/uhf.txt", "446.0\r\n");
    ASSERT_EQ(rig.run({"write", second, "--yes"}), 0) << rig.err.str();
    EXPECT_TRUE(Holds(rig.err.str(), "the scanner's channels are saved in " +
                                         InFolder(rig, "2026-12-21_030000-2.csv")));
    const BackupContents first = ReadBackup(TempDir::read(InFolder(rig, "2026-12-21_030000.csv")));
    const BackupContents then = ReadBackup(TempDir::read(InFolder(rig, "2026-12-21_030000-2.csv")));
    ASSERT_TRUE(first.whole());
    ASSERT_TRUE(then.whole());
    EXPECT_EQ(first.channels[0].units, 1400125) << "before the first write";
    EXPECT_EQ(then.channels[0].units, 1465200) << "after it";

    const std::string names = rig.dir.write("x-names.csv", "somebody's tags\r\n");
    ASSERT_EQ(rig.run({"write", second, "--yes", "--backup", rig.dir.file("x.txt")}), 0);
    EXPECT_EQ(TempDir::read(names), "somebody's tags\r\n");
    EXPECT_TRUE(ReadBackup(TempDir::read(rig.dir.file("x.txt"))).whole());
}

// A backup that a busy port, a full disk or Ctrl-C stopped is kept only as partial,
// and restore does not take it for a backup.
TEST(CliSafety, ABackupStoppedOnTheWayIsNeverTakenForOne) {
    struct Row {
        const char* name;
        std::function<void(CliRig&, FaultyFiles&)> arm;
        int status;
        bool partial; // something of it is kept
    };
    const std::string folder = "backups/2026-12-21_030000.csv";
    const std::vector<Row> rows = {
        {"a port another program holds",
         [](CliRig& r, FaultyFiles&) {
             r.port.openFailure = Failure{2, "Permission error while locking the device"};
         },
         3, false},
        {"a full disk after 100 rows",
         [](CliRig& r, FaultyFiles& f) {
             f.faults[InFolder(r, "2026-12-21_030000.csv")].writesBeforeFailure = 100;
         },
         5, true},
        {"Ctrl-C",
         [](CliRig& r, FaultyFiles&) { r.pacer.atMs(1000, [&r] { r.stop.raise(SIGINT); }); }, 130,
         true},
        {"the device gone",
         [](CliRig& r, FaultyFiles&) { r.pacer.atMs(1000, [&r] { r.port.vanish(); }); }, 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        FillScanner(rig);
        const UserFiles user(rig);
        FaultyFiles files(rig.disk);
        cli::StdioFiles stdio(files, rig.in, rig.out);
        row.arm(rig, files);
        const auto before = Snapshot(rig.dir.path());
        EXPECT_EQ(rig.runWith(stdio, {"write", user.list, "--yes"}), row.status);
        EXPECT_TRUE(rig.sent("PM").empty());
        const auto after = Snapshot(rig.dir.path());
        EXPECT_TRUE(AllAsTheyWere(before, after));
        EXPECT_EQ(after.count(folder), 0u) << "never under a backup's own name";
        EXPECT_EQ(after.count(folder + ".partial"), row.partial ? 1u : 0u);
        if (row.partial) {
            rig.port.openFailure.reset();
            rig.stop = FakeStop();
            const std::size_t sent = rig.port.written.size();
            EXPECT_EQ(rig.run({"restore", rig.dir.file(folder + ".partial"), "--yes"}), 5);
            EXPECT_TRUE(Holds(rig.err.str(), "is not a backup that can be restored"));
            EXPECT_EQ(rig.port.written.size(), sent) << "nothing sent";
        }
    }
}

} // namespace
} // namespace veldrix::testing
