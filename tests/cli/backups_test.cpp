// backups: the backup folder listed newest first, thinned out on request; and the
// pieces that find backups and keep a command's files apart.
#include "channels/backup_form.h"
#include "channels/text_forms.h"
#include "cli/file_checks.h"
#include "cli_rig.h"
#include "crlf_lines.h"
#include "memory/backup_file.h"
#include "memory/backup_folder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

// A fixed local time on 2026-12-21: tm counts years from 1900 and months from 0, so 126 is 2026
// and 11 is December. The seconds stay 0, and At(3, 0) therefore leads to the file name
// 2026-12-21_030000.csv.
std::tm At(int hour, int minute) {
    std::tm when{};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 21;
    when.tm_hour = hour;
    when.tm_min = minute;
    return when;
}

// An earlier TXT backup of the whole scanner with its tags beside it, the file's time
// `utcSeconds`.
std::string EarlierBackup(const CliRig& rig, long long utcSeconds) {
    std::string text;
    // All 500 channels are written, as a backup of the whole scanner needs them. Channel 1 alone
    // has a frequency, in the answer as F01465250 and in the text before it as 146.5250; both
    // stand for the same value and must be changed together.
    for (int i = 1; i <= 500; ++i) {
        char answer[64];
        std::snprintf(answer, sizeof answer, "C%03d F%08d TF DF LF AF RF N000", i,
                      i == 1 ? 1465250 : 0);
        text += ChannelFileLine(i, i == 1 ? 146.525 : 0, answer) + "\r\n";
    }
    const std::string path = InFolder(rig, "2026-12-20_010000.txt");
    TempDir::write_to(path, text);
    TempDir::write_to(InFolder(rig, "2026-12-20_010000-names.csv"),
                      "Location,Name,Frequency\r\n1,TOWER,146.525\r\n");
    // The file system's clock has an epoch of its own, so seconds since 1970 must be converted
    // before they can be set as a file's time.
    const auto when = std::chrono::file_clock::from_sys(
        std::chrono::sys_seconds(std::chrono::seconds(utcSeconds)));
    fs::last_write_time(path, when);
    return path;
}

TEST(CliBackups, ListedNewestFirstWhatEachHoldsAndWhetherWhole) {
    CliRig rig;
    // Two channels have a frequency and one of them a tag, which gives the 2 and the 1 in the
    // listing's columns. The units are of 100 Hz, so 1550050 is 155.0050 MHz.
    rig.preload(1, 146.52);
    sim::Channel fire;
    fire.frequency = 1550050;
    fire.tag = "FIRE";
    rig.scanner.setChannel(2, fire);
    // A folder without backups is no failure: the status is 0 and the remark goes to standard
    // error.
    EXPECT_EQ(rig.run({"backups"}), 0);
    EXPECT_EQ(rig.err.str(), "veldrix-cli: no backups in " + rig.env.backupFolder + "\n");

    rig.env.localTime = [] { return At(3, 0); };
    ASSERT_EQ(rig.run({"backups", "--take"}), 0) << rig.err.str();
    // The clock is moved on before the next backup, since the file is named by the time it is
    // taken and the listing is ordered by that time.
    rig.env.localTime = [] { return At(4, 0); };
    // Under this fault the backup ends with status 3 and its file keeps the ending .partial. The
    // fault must be taken away again before later commands, as it stays set in the simulated
    // scanner.
    rig.simulated.fault =
        ForReads(sim::FaultTarget::Lines, 9, Delivery::Faulty(sim::AnswerFault::Ng, 20));
    ASSERT_EQ(rig.run({"backups", "--take"}), 3);
    rig.simulated.fault = nullptr;
    const std::string earlier = EarlierBackup(rig, *IsoSeconds("2026-12-20T01:00:00Z"));
    TempDir::write_to(InFolder(rig, "notes.txt"), "not a backup\r\n");

    ASSERT_EQ(rig.run({"backups"}), 0) << rig.err.str();
    EXPECT_EQ(rig.out.str().find('\r'), std::string::npos) << "LF lines, for a terminal";
    EXPECT_EQ(rig.out.str(),
              "TIME                       STATE    FREQUENCIES  TAGS  WHY      FILE\n"
              "2026-12-21T04:00:00+00:00  partial            2     1  take     " +
                  InFolder(rig, "2026-12-21_040000.csv.partial") + "\n" +
                  "2026-12-21T03:00:00+00:00  whole              2     1  take     " +
                  InFolder(rig, "2026-12-21_030000.csv") + "\n" +
                  "2026-12-20T01:00:00        whole              1     1  -        " + earlier +
                  "\n")
        << "an earlier TXT backup: the time of its name, not of the file; why not recorded";
    EXPECT_EQ(rig.err.str(), "veldrix-cli: passed over " + InFolder(rig, "notes.txt") +
                                 ": not a backup under a name veldrix-cli gives its backups\n")
        << "the tags kept beside the earlier backup are part of it";
}

// Five backups are made: whole ones at 1:00, 2:00 and 3:00, a partial one at 0:30 and an earlier
// TXT one of the day before. With --keep 2 those of 2:00 and 3:00 stay and the other two whole
// ones go.
TEST(CliBackups, KeepRemovesOnlyOlderWholeOnesAndSaysWhich) {
    CliRig rig;
    rig.preload(1, 146.52);
    for (int hour : {1, 2, 3}) {
        rig.env.localTime = [hour] { return At(hour, 0); };
        ASSERT_EQ(rig.run({"backups", "--take"}), 0) << rig.err.str();
    }
    // The partial backup is given a time before the whole ones that are kept, so that its age
    // alone would have removed it.
    rig.env.localTime = [] { return At(0, 30); };
    rig.simulated.fault =
        ForReads(sim::FaultTarget::Lines, 9, Delivery::Faulty(sim::AnswerFault::Ng, 20));
    ASSERT_EQ(rig.run({"backups", "--take"}), 3);
    const std::string earlier = EarlierBackup(rig, *IsoSeconds("2026-12-20T01:00:00Z"));

    ASSERT_EQ(rig.run({"backups", "--keep", "2"}), 0) << rig.err.str();
    // Three files are removed but two backups are counted, because the names file goes together
    // with the TXT backup it belongs to. The order is newest first.
    EXPECT_EQ(rig.out.str(), "removed " + InFolder(rig, "2026-12-21_010000.csv") + "\n" +
                                 "removed " + earlier + "\n" + "removed " +
                                 InFolder(rig, "2026-12-20_010000-names.csv") + "\n" +
                                 "kept the newest 2 whole backups, removed 2\n"
                                 "1 partial backups left as they are: the record of a backup "
                                 "that did not complete\n")
        << "what it did is its result";
    EXPECT_EQ(rig.err.str(), "");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(rig.env.backupFolder)) {
        left.push_back(entry.path().filename().string());
    }
    // A directory is read in no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"2026-12-21_003000.csv.partial",
                                              "2026-12-21_020000.csv", "2026-12-21_030000.csv"}));

    // Taken and thinned at once, as a nightly backup does.
    rig.simulated.fault = nullptr;
    rig.env.localTime = [] { return At(5, 0); };
    ASSERT_EQ(rig.run({"backups", "--take", "--keep", "1"}), 0) << rig.err.str();
    EXPECT_EQ(CrLfLines(rig.out.str() + "\r\n").size(), 1u);
    EXPECT_EQ(rig.out.str().substr(0, rig.out.str().find('\n')),
              "saved " + InFolder(rig, "2026-12-21_050000.csv"));
    EXPECT_EQ(rig.err.str(), "") << "nothing to say when all went well";
    EXPECT_TRUE(fs::exists(InFolder(rig, "2026-12-21_050000.csv")));
    // The new backup is counted before the thinning, so with --keep 1 it is the one that stays and
    // the older whole ones go, while the partial one is again passed by.
    EXPECT_FALSE(fs::exists(InFolder(rig, "2026-12-21_030000.csv")));
    EXPECT_TRUE(fs::exists(InFolder(rig, "2026-12-21_003000.csv.partial")));
}

// A whole backup table, channel 1 at 146.5250 MHz, taken at `time` for `why`.
std::string WholeTable(const std::string& time, const std::string& why = "take") {
    std::vector<BackupChannel> rows;
    for (int i = 1; i <= 500; ++i) {
        BackupChannel row;
        row.channel = i;
        row.units = i == 1 ? 1465250 : 0;
        row.tag = "";
        row.attributes = ChannelAttributes{};
        char line[64];
        // The answer repeats the row's frequency as eight digits, F01465250 for channel 1 and
        // F00000000 for the others. Both are taken from row.units, so the table cannot contradict
        // itself.
        std::snprintf(line, sizeof line, "C%03d F%08ld TF DF LF AF RF N000", i, *row.units);
        row.channelLine = line;
        row.tagLine = "TA C " + ChannelField(i);
        rows.push_back(row);
    }
    // The header's time and reason are set by the caller and need not agree with the file's name.
    // The tests below use this to show which of the two decides.
    BackupHeader header;
    header.time = time;
    header.why = why;
    return BackupTable(header, rows);
}

// The names come back in byte order, where digits precede capitals and capitals precede small
// letters: Output.txt stands before before-contest-KEEP.csv. Expected lists must be written in
// that order.
std::vector<std::string> FolderNames(const CliRig& rig) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(rig.env.backupFolder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// backups --keep thins out only the files under the names veldrix-cli gives its
// backups, ordered by the times of those names; every other file of the folder is left,
// and said once.
TEST(CliBackups, KeepThinsOutOnlyItsOwnNamesByTheirTimes) {
    // One folder, one command line and what must be true afterwards. BACKUPS/ in the expected
    // texts stands for the rig's backup folder, whose path differs from run to run.
    struct Row {
        const char* name;
        // The map keeps the files sorted by name, and the test relies on that when it makes the
        // first of them read-only.
        std::map<std::string, std::string> files;
        std::vector<std::string> args;
        std::vector<std::string> left; // the folder afterwards
        std::vector<std::string> says; // on standard output, each once
    };
    const std::string whole = WholeTable("2026-12-20T01:00:00+00:00");
    // The header dated 2030 sits in a file named for 20 December, so the name must decide, or the
    // fresh backup would go in its place. For -9 and -10 the number must be compared as a number,
    // since as text -10 sorts before -9.
    const std::vector<Row> rows = {
        {"a renamed copy, a read-back file, a report and a list are not its backups",
         {{"2026-12-20_010000.csv", whole},
          {"2026-12-21_010000.csv", WholeTable("2026-12-21T01:00:00+00:00")},
          {"before-contest-KEEP.csv", whole},
          {"scanner.txt", "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n"},
          {"Output.txt", "CH001 146.5250 >OK\r\n"},
          {"vhf.txt", "146.52\r\n"}},
         {"backups", "--keep", "1"},
         {"2026-12-21_010000.csv", "Output.txt", "before-contest-KEEP.csv", "scanner.txt",
          "vhf.txt"},
         {"removed BACKUPS/2026-12-20_010000.csv\n",
          "left BACKUPS/vhf.txt: not a backup under a name veldrix-cli gives its backups\n",
          "left BACKUPS/Output.txt: a backup under a name of its own",
          "left BACKUPS/before-contest-KEEP.csv: a backup under a name of its own (restore "
          "takes it by that name; it is never removed, nor taken as the latest)\n",
          "left BACKUPS/scanner.txt: a backup under a name of its own"}},
        {"a header dated later does not outlive the backup just taken",
         {{"2026-12-20_010000.csv", WholeTable("2030-01-01T00:00:00+00:00")}},
         {"backups", "--take", "--keep", "1"},
         {"2026-12-21_050000.csv"},
         {"saved BACKUPS/2026-12-21_050000.csv\n", "removed BACKUPS/2026-12-20_010000.csv\n"}},
        {"of one second, -10 came after -9",
         {{"2026-12-21_010000-9.csv", whole}, {"2026-12-21_010000-10.csv", whole}},
         {"backups", "--keep", "1"},
         {"2026-12-21_010000-10.csv"},
         {"removed BACKUPS/2026-12-21_010000-9.csv\n"}},
        {"a partial one whose content is whole is not whole: the only whole one stays",
         {{"2026-12-20_010000.csv", whole}, {"2026-12-21_010000.csv.partial", whole}},
         {"backups", "--keep", "1"},
         {"2026-12-20_010000.csv", "2026-12-21_010000.csv.partial"},
         {"kept the newest 1 whole backups, removed 0\n", "1 partial backups left as they are"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new rig for each row gives an empty folder and fresh output, so no file of one row is
        // counted in the next.
        CliRig rig;
        rig.preload(1, 146.525);
        rig.env.localTime = [] { return At(5, 0); };
        // No backup has been taken yet, so the folder has to be made before files can be put into
        // it.
        fs::create_directories(rig.env.backupFolder);
        for (const auto& [name, bytes] : row.files) {
            TempDir::write_to(InFolder(rig, name), bytes);
        }
#ifndef _WIN32 // file modes, as the tests set them, are POSIX's: read-only or not, the same
        // On POSIX, removing a file needs the right to write to its folder, not to the file. In
        // the first two rows the read-only file is the one to be removed, so its mode must not
        // stop the thinning.
        fs::permissions(InFolder(rig, row.files.begin()->first), fs::perms::owner_read,
                        fs::perm_options::replace);
#endif
        ASSERT_EQ(rig.run(row.args), 0) << rig.err.str();
        EXPECT_EQ(FolderNames(rig), row.left);
        const std::string out = rig.out.str();
        for (std::string says : row.says) {
            // The folder's files as the system names them.
            const std::string folder =
                (fs::path(rig.env.backupFolder) / "").make_preferred().string();
            // Replaces the eight characters of BACKUPS/ wherever they occur, since the command
            // prints whole paths. The folder's text already ends in the system's separator, which
            // joining the empty name has added.
            for (std::size_t at; (at = says.find("BACKUPS/")) != std::string::npos;) {
                says.replace(at, 8, folder);
            }
            const std::size_t first = out.find(says);
            EXPECT_NE(first, std::string::npos) << says << "\n" << out;
            // A second search starts one character after the first match; finding nothing there
            // shows that the line was printed once.
            EXPECT_EQ(out.find(says, first + 1), std::string::npos) << "said once: " << says;
        }
    }
}

// --keep-days keeps the whole backups of the last N days, each kind (why it was taken)
// apart, and the newest whole one of each kind whatever its age; partial ones stay.
TEST(CliBackups, KeepDaysKeepsEachKindApartAndTheNewestOfEach) {
    CliRig rig;
    // Ages are counted from noon on 21 December, so a limit of 30 days reaches back to noon on 21
    // November.
    rig.env.localTime = [] { return At(12, 0); };
    fs::create_directories(rig.env.backupFolder);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"2026-11-11_120000.csv", "take"},     // 40 days
        {"2026-12-01_120000.csv", "take"},     // 20 days
        {"2026-12-20_120000.csv", "take"},     // 1 day
        {"2026-10-22_120000.csv", "write"},    // 60 days, the only one of its kind
        {"2026-11-01_120000.csv", "restore"},  // 50 days
        {"2026-11-06_120000.csv", "restore"},  // 45 days, the newest of its kind
        {"2026-09-12_120000.csv", ""},         // 100 days, why not recorded
        {"2026-08-01_120000.csv.partial", ""}, // partial
    };
    for (const auto& [name, why] : files) {
        // All of the headers carry the same January date, far outside the 30 days, so the ages can
        // come only from the names. The kind does come from the header, and an empty reason makes
        // a kind of its own.
        TempDir::write_to(InFolder(rig, name), WholeTable("2026-01-01T00:00:00+00:00", why));
    }
    ASSERT_EQ(rig.run({"backups", "--keep-days", "30"}), 0) << rig.err.str();
    // Of the take backups the one of 40 days goes, and of the restore ones that of 50 days, as a
    // newer one of its kind exists. The backups of 45, 60 and 100 days are past the limit but are
    // the newest of their kinds. The partial one is not among the 5 counted.
    EXPECT_EQ(FolderNames(rig),
              (std::vector<std::string>{"2026-08-01_120000.csv.partial", "2026-09-12_120000.csv",
                                        "2026-10-22_120000.csv", "2026-11-06_120000.csv",
                                        "2026-12-01_120000.csv", "2026-12-20_120000.csv"}));
    EXPECT_TRUE(Holds(rig.out.str(), "kept 5 whole backups (those of the last 30 days, and the "
                                     "newest of each kind), removed 2\n"));
    EXPECT_EQ(rig.run({"backups", "--keep", "2", "--keep-days", "30"}), 2);
    EXPECT_TRUE(Holds(rig.err.str(), "--keep-days and --keep exclude each other"));
}

// A backup is whole only when the reader that restores it takes it whole: otherwise it
// is kept as partial, never called saved, and write programs nothing.
TEST(CliBackups, ABackupItsOwnReaderRefusesIsNeverSaved) {
    struct Row {
        const char* name;
        // Changes a copy of one channel before it is stored in the simulated scanner, and is
        // called for channels 1 to 500 in turn; the number lets a row spoil a single channel.
        std::function<void(sim::Channel& c, int channel)> holds;
        const char* says;
    };
    const std::vector<Row> rows = {
        {"F99999999 on every channel", [](sim::Channel& c, int) { c.frequency = 99999999; },
         "the scanner's answers give what a restore refuses: line 3: Frequency 9999.9999 is "
         "outside 25-1300 MHz\n"},
        {"600 MHz, outside the receiver's bands",
         [](sim::Channel& c, int channel) { c.frequency = channel == 7 ? 6000000 : 0; },
         "the scanner's answers give what a restore refuses: line 9: channel 007: 600.0000 MHz "
         "is outside the receiver's bands"},
        {"a tag of 17 characters",
         [](sim::Channel& c, int channel) {
             c.frequency = channel == 7 ? 1465250 : 0;
             c.tag = channel == 7 ? "ABCDEFGHIJKLMNOPQ" : "";
         },
         "line 9: channel 007: its tag has 17 characters, the scanner's hold 16 at most"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        for (int i = 1; i <= 500; ++i) {
            sim::Channel c = rig.scanner.channel(i);
            row.holds(c, i);
            rig.scanner.setChannel(i, c);
        }
        rig.env.localTime = [] { return At(3, 0); };
        // The scanner answers without a fault here, and the status is still 3: what decides is
        // whether the finished table can be read back for a restore.
        EXPECT_EQ(rig.run({"backups", "--take"}), 3);
        EXPECT_FALSE(Holds(rig.out.str(), "saved"));
        EXPECT_TRUE(Holds(rig.err.str(), row.says)) << rig.err.str();
        EXPECT_TRUE(Holds(rig.err.str(), "is not complete"));
        EXPECT_EQ(FolderNames(rig), std::vector<std::string>{"2026-12-21_030000.csv.partial"});

        const std::string list = rig.dir.write("vhf.txt", "146.52\r\n");
        // Another hour gives the backup that write takes beforehand a file name of its own.
        rig.env.localTime = [] { return At(4, 0); };
        EXPECT_EQ(rig.run({"write", list, "--yes"}), 3);
        EXPECT_TRUE(Holds(rig.err.str(), "is not complete: nothing was programmed"));
        // A PM line of five characters has no room for a frequency, so a longer one would mean
        // that a channel had been programmed in spite of the failed backup.
        for (const std::string& line : rig.sent("PM")) {
            EXPECT_EQ(line.size(), 5u) << "programmed: " << line;
        }
    }
}

TEST(CliBackups, ConnectionOptionsAreForTake) {
    CliRig rig;
    EXPECT_EQ(rig.run({"backups", "--port", "3"}), 2);
    EXPECT_TRUE(Holds(rig.err.str(), "--port, --device and --baud are for backups --take"));
    EXPECT_EQ(rig.run({"backups", "--keep", "0"}), 2);
    // Both command lines are refused as usage errors, with status 2, before the serial port is
    // opened at all.
    EXPECT_EQ(rig.port.openCount, 0);
}

// The names veldrix-cli gives its backups, and nothing else, read as such.
TEST(BackupNames, OnlyTheNamesItGivesAreBackups) {
    // The defaults describe a plain first backup, so a row spells out just what differs: attempt
    // 1, not partial, and not the names file kept beside a TXT backup.
    struct Case {
        const char* name;
        bool backup;
        int attempt = 1;
        bool partial = false;
        bool names = false;
    };
    const std::vector<Case> cases = {
        {"2026-12-21_031500.csv", true},
        {"2026-12-21_031500-2.csv", true, 2},
        {"2026-12-21_031500-10.csv.partial", true, 10, true},
        {"2026-12-21_031500.txt", true},
        {"2026-12-21_031500-names.csv", true, 1, false, true},
        {"2026-12-21_031500-1.csv", false},  // the first of a second has no number
        {"2026-12-21_031500-02.csv", false}, // nor a number with a leading 0
        {"2026-13-21_031500.csv", false},
        {"2026-12-21_251500.csv", false},
        {"2026-12-21_031500.csv.bak", false},
        {"before-contest-KEEP.csv", false},
        {"2026-12-21_031500 copy.csv", false},
        {"Output.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BackupNameParts> parts = ReadBackupName(c.name);
        // Asserted before the parts are used; for a name that is refused there are none to look
        // at.
        ASSERT_EQ(parts.has_value(), c.backup);
        if (parts) {
            EXPECT_EQ(parts->attempt, c.attempt);
            EXPECT_EQ(parts->partial, c.partial);
            EXPECT_EQ(parts->names, c.names);
            // All of the accepted names in the table carry the time 031500, so the same hour and
            // minute hold for each.
            EXPECT_EQ(parts->when.tm_hour, 3);
            EXPECT_EQ(parts->when.tm_min, 15);
        }
    }
    EXPECT_EQ(WallSeconds(ReadBackupName("2026-12-21_021500.csv")->when),
              *IsoSeconds("2026-12-21T02:15:00Z"))
        << "the wall clock of the name, counted as if it were UTC";
}

TEST(BackupTimes, IsoTimesInSecondsAndBack) {
    struct Case {
        const char* text;
        std::optional<long long> seconds;
    };
    // The three texts with 1797819300 are one moment: 03:15 at +01:00, 02:15 in UTC and 21:15 of
    // the day before at -05:00. The offset is subtracted to reach UTC. A time without an offset,
    // or with one lacking its colon, is refused, and 29 February 2000 tries the leap day of a
    // century year.
    const std::vector<Case> cases = {
        {"1970-01-01T00:00:00Z", 0},
        {"2026-12-21T03:15:00+01:00", 1797819300},
        {"2026-12-21T02:15:00Z", 1797819300},
        {"2026-12-20T21:15:00-05:00", 1797819300},
        {"2000-02-29T12:00:00Z", 951825600},
        {"2026-12-21 03:15:00", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-12-21T03:15:00+0100", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsoSeconds(c.text), c.seconds);
    }
    // The way back always gives UTC with a Z, so a text written with an offset does not return in
    // the form it had.
    EXPECT_EQ(UtcText(1797819300), "2026-12-21T02:15:00Z");
    EXPECT_EQ(UtcText(951825600), "2000-02-29T12:00:00Z");
    EXPECT_EQ(UtcText(0), "1970-01-01T00:00:00Z");
}

TEST(FileClash, AFileWrittenIsNoOtherFileOfTheCommandLine) {
    // Paths compared by a rule of the test's: equal when they begin with the same letter.
    const cli::SameFileTest same = [](const std::string& a, const std::string& b) {
        return a.substr(0, 1) == b.substr(0, 1);
    };
    struct Case {
        const char* name;
        // The last member of a NamedFile tells whether the command writes it. Two files that are
        // only read may be the same; a clash needs at least one that is written, and a dash is
        // left out because it names no file.
        std::vector<cli::NamedFile> files;
        std::optional<std::string> clash;
    };
    const std::vector<Case> cases = {
        {"all apart",
         {{"the list", "a", false}, {"the report", "b", true}, {"the backup", "c", true}},
         std::nullopt},
        {"two read, none written",
         {{"the list", "a", false}, {"the other", "a", false}},
         std::nullopt},
        {"a file written is one read",
         {{"the list", "a1", false}, {"the backup", "a2", true}},
         "the backup is the list: a1"},
        {"two written",
         {{"the report", "b1", true}, {"the backup", "b2", true}},
         "the report is the backup: b2"},
        {"standard output is no file",
         {{"the list", "-", false}, {"the report", "-", true}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cli::Clash(c.files, same), c.clash);
    }
    // The partial name of a file written counts too.
    EXPECT_EQ(cli::Clash({{"the list", "x.partial", false}, {"the backup", "x", true}},
                         [](const std::string& a, const std::string& b) { return a == b; }),
              "the backup is the list: x.partial");
}

#ifndef _WIN32 // links, as the tests make them, are for POSIX systems
// A symbolic link, a hard link and a path with a detour all lead to one file, though their texts
// differ. Comparing the texts would miss this, and a command could then write over the list it is
// reading.
TEST(FileClash, TheSameFileByAnyName) {
    TempDir dir;
    const std::string file = dir.write("list.txt", "146.52\r\n");
    // The folder has to exist, because the system follows sub/../ through it when the path is
    // looked up.
    fs::create_directory(dir.file("sub"));
    fs::create_symlink(file, dir.file("link.txt"));
    fs::create_hard_link(file, dir.file("hard.txt"));
    EXPECT_TRUE(cli::SameFile(file, dir.file("link.txt")));
    EXPECT_TRUE(cli::SameFile(file, dir.file("hard.txt")));
    EXPECT_TRUE(cli::SameFile(file, dir.file("sub/../list.txt")));
    EXPECT_TRUE(cli::SameFile(dir.file("new.csv"), dir.file("sub/../new.csv")))
        << "not there yet: the same absolute path";
    // One file exists and the other does not, so they cannot be the same; in the next check
    // neither exists, and the different absolute paths decide.
    EXPECT_FALSE(cli::SameFile(file, dir.file("new.csv")));
    EXPECT_FALSE(cli::SameFile(dir.file("a.csv"), dir.file("b.csv")));
}
#endif

} // namespace
} // namespace veldrix::testing
