// backups: the backup folder listed newest first, thinned out on request; and the
// pieces that find backups and keep a command's files apart.
#include "channels/text_forms.h"
#include "cli/backup_folder.h"
#include "cli/file_checks.h"
#include "cli_rig.h"
#include "crlf_lines.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

// tm_year counts from 1900 and tm_mon from 0, so 126, 11 and 21 are 21 December 2026. The backups
// are named after this time: At(3, 0) leads to 2026-12-21_030000.csv.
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
    // Channel 1 holds 146.525 MHz and the other 499 hold zero, which is why the listing counts one
    // frequency for this backup.
    std::string text;
    for (int i = 1; i <= 500; ++i) {
        // The formatted reply takes 34 characters, well within the 64. Its frequency is in units
        // of 100 Hz, 01465250, and must agree with the 146.525 given to ChannelFileLine.
        char answer[64];
        std::snprintf(answer, sizeof answer, "C%03d F%08d TF DF LF AF RF N000", i,
                      i == 1 ? 1465250 : 0);
        text += ChannelFileLine(i, i == 1 ? 146.525 : 0, answer) + "\r\n";
    }
    const std::string path = InFolder(rig, "2026-12-20_010000.txt");
    TempDir::write_to(path, text);
    // The tags belong to the backup through their name: the same stem followed by -names.csv.
    TempDir::write_to(InFolder(rig, "2026-12-20_010000-names.csv"),
                      "Location,Name,Frequency\r\n1,TOWER,146.525\r\n");
    // The file clock may count from another epoch than the system clock, so the time is converted
    // and not just copied. It is set after the writing, which would otherwise stamp the file with
    // the present.
    const auto when = std::chrono::file_clock::from_sys(
        std::chrono::sys_seconds(std::chrono::seconds(utcSeconds)));
    fs::last_write_time(path, when);
    return path;
}

TEST(CliBackups, ListedNewestFirstWhatEachHoldsAndWhetherWhole) {
    CliRig rig;
    rig.preload(1, 146.52);
    sim::Channel fire;
    fire.frequency = 1550050;
    fire.tag = "FIRE";
    rig.scanner.setChannel(2, fire);
    // Having no backups is not an error: the exit code is 0 and the note goes to the error stream.
    EXPECT_EQ(rig.run({"backups"}), 0);
    EXPECT_EQ(rig.err.str(), "veldrix-cli: no backups in " + rig.env.backupFolder + "\n");

    rig.env.localTime = [] { return At(3, 0); };
    ASSERT_EQ(rig.run({"backups", "--take"}), 0) << rig.err.str();
    rig.env.localTime = [] { return At(4, 0); };
    // The scripted fault keeps this backup from completing. The run returns 3, and the file stays
    // under its .partial name.
    rig.simulated.fault =
        ForReads(sim::FaultTarget::Lines, 9, Delivery::Faulty(sim::AnswerFault::Ng, 20));
    ASSERT_EQ(rig.run({"backups", "--take"}), 3);
    rig.simulated.fault = nullptr;
    const std::string earlier = EarlierBackup(rig, *cli::IsoSeconds("2026-12-20T01:00:00Z"));
    TempDir::write_to(InFolder(rig, "notes.txt"), "not a backup\r\n");

    ASSERT_EQ(rig.run({"backups"}), 0) << rig.err.str();
    EXPECT_EQ(rig.out.str().find('\r'), std::string::npos) << "LF lines, for a terminal";
    // The order follows the time and not the state, so the partial backup of 04:00 comes before
    // the whole one of 03:00. It is counted like the others, with 2 frequencies and 1 tag.
    EXPECT_EQ(rig.out.str(), "TIME                       STATE    FREQUENCIES  TAGS  FILE\n"
                             "2026-12-21T04:00:00+00:00  partial            2     1  " +
                                 InFolder(rig, "2026-12-21_040000.csv.partial") + "\n" +
                                 "2026-12-21T03:00:00+00:00  whole              2     1  " +
                                 InFolder(rig, "2026-12-21_030000.csv") + "\n" +
                                 "2026-12-20T01:00:00Z       whole              1     1  " +
                                 earlier + "\n");
    // One line and no more: notes.txt is reported, while the names file beside the earlier backup
    // must not be.
    EXPECT_EQ(rig.err.str(),
              "veldrix-cli: passed over " + InFolder(rig, "notes.txt") + ": not a backup\n")
        << "the tags kept beside the earlier backup are part of it";
}

TEST(CliBackups, KeepRemovesOnlyOlderWholeOnesAndSaysWhich) {
    CliRig rig;
    rig.preload(1, 146.52);
    for (int hour : {1, 2, 3}) {
        rig.env.localTime = [hour] { return At(hour, 0); };
        ASSERT_EQ(rig.run({"backups", "--take"}), 0) << rig.err.str();
    }
    // The partial backup gets a time before the three whole ones. If age alone decided, it would
    // go before they do, so its survival shows that partial ones are passed over.
    rig.env.localTime = [] { return At(0, 30); };
    rig.simulated.fault =
        ForReads(sim::FaultTarget::Lines, 9, Delivery::Faulty(sim::AnswerFault::Ng, 20));
    ASSERT_EQ(rig.run({"backups", "--take"}), 3);
    const std::string earlier = EarlierBackup(rig, *cli::IsoSeconds("2026-12-20T01:00:00Z"));

    // Of four whole backups, those of 03:00 and 02:00 are kept, and those of 01:00 and of the day
    // before go. Three files are deleted but the count says 2, because a names file goes with its
    // backup.
    ASSERT_EQ(rig.run({"backups", "--keep", "2"}), 0) << rig.err.str();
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
    // A directory iterator gives its entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"2026-12-21_003000.csv.partial",
                                              "2026-12-21_020000.csv", "2026-12-21_030000.csv"}));

    // Taken and thinned at once, as a nightly backup does.
    rig.simulated.fault = nullptr;
    rig.env.localTime = [] { return At(5, 0); };
    // The new backup counts towards the number kept, so with 1 it is the sole whole one left and
    // those of 02:00 and 03:00 are removed.
    ASSERT_EQ(rig.run({"backups", "--take", "--keep", "1"}), 0) << rig.err.str();
    // With LF line ends alone, the whole output counts as a single line to a splitter that looks
    // for CR LF.
    EXPECT_EQ(CrLfLines(rig.out.str() + "\r\n").size(), 1u);
    EXPECT_EQ(rig.out.str().substr(0, rig.out.str().find('\n')),
              "saved " + InFolder(rig, "2026-12-21_050000.csv"));
    EXPECT_EQ(rig.err.str(), "") << "nothing to say when all went well";
    EXPECT_TRUE(fs::exists(InFolder(rig, "2026-12-21_050000.csv")));
    EXPECT_FALSE(fs::exists(InFolder(rig, "2026-12-21_030000.csv")));
    EXPECT_TRUE(fs::exists(InFolder(rig, "2026-12-21_003000.csv.partial")));
}

TEST(CliBackups, ConnectionOptionsAreForTake) {
    CliRig rig;
    EXPECT_EQ(rig.run({"backups", "--port", "3"}), 2);
    EXPECT_TRUE(Holds(rig.err.str(), "--port, --device and --baud are for backups --take"));
    // Keeping none is refused as a usage error, so a thinning run cannot be told to remove every
    // whole backup.
    EXPECT_EQ(rig.run({"backups", "--keep", "0"}), 2);
    // Both mistakes are found before the port is opened.
    EXPECT_EQ(rig.port.openCount, 0);
}

TEST(BackupTimes, IsoTimesInSecondsAndBack) {
    struct Case {
        const char* text;
        std::optional<long long> seconds;
    };
    // Three rows name the same instant: 03:15 at +01:00, 02:15 in UTC, and 21:15 at -05:00 on the
    // day before. The year 2000 is a leap year although it divides by 100. A time without an
    // offset is refused because it fixes no instant, and so are month 13 and an offset without its
    // colon.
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
        EXPECT_EQ(cli::IsoSeconds(c.text), c.seconds);
    }
    // The way back writes UTC with a Z, so the offset a time was first given in is not restored.
    EXPECT_EQ(cli::UtcText(1797819300), "2026-12-21T02:15:00Z");
    EXPECT_EQ(cli::UtcText(951825600), "2000-02-29T12:00:00Z");
    EXPECT_EQ(cli::UtcText(0), "1970-01-01T00:00:00Z");
}

TEST(FileClash, AFileWrittenIsNoOtherFileOfTheCommandLine) {
    // Paths compared by a rule of the test's: equal when they begin with the same letter.
    const cli::SameFileTest same = [](const std::string& a, const std::string& b) {
        return a.substr(0, 1) == b.substr(0, 1);
    };
    struct Case {
        const char* name;
        std::vector<cli::NamedFile> files;
        std::optional<std::string> clash;
    };
    // The last field of a file says whether the command writes it. Reading one file twice is
    // harmless, so a clash needs at least one writer. The message names the written file first and
    // ends with the path of the other: the backup a2 against the list a1 gives "the backup is the
    // list: a1".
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
TEST(FileClash, TheSameFileByAnyName) {
    TempDir dir;
    const std::string file = dir.write("list.txt", "146.52\r\n");
    // The folder has to exist, because POSIX systems resolve sub/.. by going through it.
    fs::create_directory(dir.file("sub"));
    fs::create_symlink(file, dir.file("link.txt"));
    // A hard link leaves no link to follow, so comparing resolved paths would not be enough; the
    // two names must be recognised as one file on the disk.
    fs::create_hard_link(file, dir.file("hard.txt"));
    EXPECT_TRUE(cli::SameFile(file, dir.file("link.txt")));
    EXPECT_TRUE(cli::SameFile(file, dir.file("hard.txt")));
    EXPECT_TRUE(cli::SameFile(file, dir.file("sub/../list.txt")));
    // A file still to be written has no identity on the disk to compare, which leaves the path
    // with its .. removed.
    EXPECT_TRUE(cli::SameFile(dir.file("new.csv"), dir.file("sub/../new.csv")))
        << "not there yet: the same absolute path";
    EXPECT_FALSE(cli::SameFile(file, dir.file("new.csv")));
    EXPECT_FALSE(cli::SameFile(dir.file("a.csv"), dir.file("b.csv")));
}
#endif

} // namespace
} // namespace veldrix::testing
