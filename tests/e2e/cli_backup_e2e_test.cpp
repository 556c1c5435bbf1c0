// veldrix-cli, the real program, where the process itself matters for a scanner's
// channels: a real signal during a backup and after a restore's clear, two clients at
// once, a file the user had on a disk that fills up.
#include "cli_process.h"
#include "crlf_lines.h"
#include "qt_wait.h"
#include "scanner_core.h"
#include "tiny_fs.h"

#include <QProcess>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

// A short delay for tests that need not catch the program at a certain point. The tests that stop
// it partway use 5 or 20 ms, to leave time for the signal to land.
const QStringList kQuick = {"--delay-ms", "2"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The simulator's memory: a channel on every tenth, a tag on some.
std::string Memory() {
    // Holds the 50 channels 1, 11 and so on up to 491. Channel 1 gets 1400000 + 125 = 1400125,
    // which is 140.0125 MHz. Every second one, from 1 to 481, also has a tag. Tests below use the
    // same formula and rely on channel 5 being empty.
    std::string text;
    for (int i = 1; i <= 500; i += 10) {
        sim::Channel c;
        c.frequency = 1400000 + i * 125L;
        text += sim::FormatChannelLine(i, c) + "\n";
        if (i % 20 == 1) {
            text += sim::FormatTagLine(i, "TAG " + std::to_string(i)) + "\n";
        }
    }
    return text;
}

bool AnyProgrammed(const std::string& received) {
    for (std::size_t at = received.find("PM"); at != std::string::npos;
         at = received.find("PM", at + 2)) {
        // The received text is one stream, so the character after the three digits decides. In
        // "PM021 " a space follows and a frequency comes next; a question ends there with its line
        // end. The size is checked before that character is read.
        if (at + 5 < received.size() && received[at + 5] == ' ') {
            return true;
        }
    }
    return false;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is not defined, so the names are sorted before tests compare them as a list.
    std::sort(names.begin(), names.end());
    return names;
}

// A hang-up or SIGQUIT while write backs up: nothing programmed, the file the user named
// for the backup as it was, what was read kept as partial, nothing of a new file left.
void AStopDuringTheBackup(int signal, int status) {
    SimProcess sim(2, 19200, {"--delay-ms", "20"}, Memory());
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string list = home.home() + "/vhf.txt";
    TempDir::write_to(list, "146.52\r\n155.005\r\n");
    const std::string backup = home.home() + "/before.csv";
    // The backup's name already has a file with known content, so any early replacement would
    // show.
    TempDir::write_to(backup, "last week's backup\r\n");
    QProcess cli;
    home.start(cli, At(2, {"write", Q(list), "--yes", "--backup", Q(backup)}));
    // Waits until the tag of channel 20 has been asked for. The backup is then under way with
    // something read and most of the 500 channels still to come.
    ASSERT_TRUE(waitUntil([&] { return Holds(sim.received(), "TA C 020\r\n"); }, 60000));
    const CliResult stopped = StopWith(cli, signal);
    ASSERT_EQ(stopped.status, status) << stopped.err;
    const std::string& err = stopped.err;
    EXPECT_TRUE(Holds(err, "veldrix-cli: stopped\n"));
    EXPECT_TRUE(Holds(err, "the backup in " + backup + " is not complete: nothing was programmed"));
    EXPECT_TRUE(Holds(err, "is kept in " + backup + ".partial; " + backup + " is left as it was"));
    EXPECT_FALSE(AnyProgrammed(sim.received()));
    EXPECT_EQ(TempDir::read(backup), "last week's backup\r\n");
    EXPECT_EQ(TempDir::read(list), "146.52\r\n155.005\r\n");
    // The whole folder is compared, so a leftover temporary file would fail the test; the partial
    // backup is the one file the stopped run may add.
    EXPECT_EQ(Names(home.home()), (std::vector<std::string>{"before.csv", "before.csv.partial",
                                                            "config", "runtime", "vhf.txt"}))
        << "nothing else beside the user's files";
}

TEST(CliBackupE2e, AStopDuringTheBackupProgramsNothing) {
    struct Row {
        const char* name;
        int signal;
        int status;
    };
    // The exit status is 128 plus the signal's number: 1 for SIGHUP gives 129, 3 for SIGQUIT gives
    // 131. SIGTERM, number 15, gives 143 in the restore test.
    for (const Row& row : {Row{"SIGHUP", SIGHUP, 129}, Row{"SIGQUIT", SIGQUIT, 131}}) {
        SCOPED_TRACE(row.name);
        AStopDuringTheBackup(row.signal, row.status);
    }
}

// SIGTERM or SIGQUIT after a restore's clear: it says which channels are empty now, and
// the same restore again finishes the job.
void ARestoreStoppedAfterItsClear(int signal, int status, bool again) {
    SimProcess sim(3, 19200, {"--delay-ms", "5"}, Memory());
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string backup = home.home() + "/scanner.txt";
    const CliResult read = home.run(At(3, {"read", "-o", Q(backup)}));
    ASSERT_EQ(read.status, 0) << read.err;
    const CliResult cleared = home.run(At(3, {"clear", "--yes"}));
    ASSERT_EQ(cleared.status, 0) << cleared.err;

    QProcess cli;
    home.start(cli, At(3, {"restore", Q(backup), "--yes", "--no-backup"}));
    // The space at the end matters: it is found in a line that programs channel 21, not in one
    // that asks about it. Channel 21 is the third the backup holds, so the clear is past and most
    // channels are still to be written.
    ASSERT_TRUE(waitUntil([&] { return Holds(sim.received(), "PM021 "); }, 60000));
    const CliResult stopped = StopWith(cli, signal);
    ASSERT_EQ(stopped.status, status) << stopped.err;
    const std::string& err = stopped.err;
    // The numbers between the two checked pieces are left open, because they depend on where the
    // signal landed.
    EXPECT_TRUE(Holds(err, "the scanner was cleared: channels "));
    EXPECT_TRUE(Holds(err, ", which the backup holds, are now empty; running the same restore "
                           "again finishes the job: veldrix-cli restore " +
                               backup + "\n"));
    if (!again) {
        return;
    }
    const CliResult finished = home.run(At(3, {"restore", Q(backup), "--yes", "--no-backup"}));
    ASSERT_EQ(finished.status, 0) << finished.err;
    // The frequency is verified on all 500 channels, empty ones included, and the other settings
    // on the 50 the backup holds.
    EXPECT_TRUE(Holds(finished.err, "verified the frequency of 500 channels and the lockout, delay "
                                    "and attenuator of 50: the scanner holds them"));
    // The simulator is stopped before its memory file is read.
    ASSERT_TRUE(sim.stop());
    std::map<int, long> expected;
    for (int i = 1; i <= 500; i += 10) {
        expected[i] = 1400000 + i * 125L;
    }
    // Whole maps are compared, so a channel too many fails the test just as a missing or wrong one
    // does.
    EXPECT_EQ(HeldChannels(sim.memoryFile()), expected);
}

TEST(CliBackupE2e, ARestoreStoppedAfterItsClearIsFinishedByTheSameRestore) {
    {
        SCOPED_TRACE("SIGTERM");
        ARestoreStoppedAfterItsClear(SIGTERM, 143, true);
    }
    SCOPED_TRACE("SIGQUIT, as SIGTERM");
    ARestoreStoppedAfterItsClear(SIGQUIT, 131, false);
}

// Two clients at once on one scanner: one has the port, the other touches nothing.
// Two at once on two scanners, in one backup folder: two backups, each its own.
TEST(CliBackupE2e, TwoClientsAtOnce) {
    {
        SimProcess sim(4, 19200, kQuick, Memory());
        ASSERT_TRUE(sim.serving());
        CliHome home(sim);
        const std::string first = home.home() + "/first.txt";
        const std::string second = home.home() + "/second.txt";
        TempDir::write_to(first, "first\r\n");
        TempDir::write_to(second, "second\r\n");
        QProcess a;
        QProcess b;
        home.start(a, At(4, {"read", "--channels", "1-60", "-o", Q(first)}));
        // Taken while the first client runs, since QProcess no longer gives the number once the
        // process has ended.
        const qint64 aPid = a.processId();
        // The second client starts only when the first has reached channel 2 and so surely has the
        // port. Started together, either could win.
        ASSERT_TRUE(waitUntil([&] { return Holds(sim.received(), "MA002\r\n"); }, 60000));
        home.start(b, At(4, {"read", "--channels", "1-60", "-o", Q(second)}));
        ASSERT_TRUE(a.waitForFinished(60000));
        ASSERT_TRUE(b.waitForFinished(60000));
        EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
        EXPECT_EQ(b.exitCode(), 3);
        EXPECT_TRUE(Holds(b.readAllStandardError().toStdString(),
                          "is in use by another program: another veldrix-cli holds it (process " +
                              std::to_string(aPid) + ")"));
        // One line for each channel asked for, whether it holds anything or not.
        EXPECT_EQ(CrLfLines(TempDir::read(first)).size(), 60u);
        EXPECT_EQ(TempDir::read(second), "second\r\n");
        EXPECT_FALSE(fs::exists(second + ".partial"));
    }
    SimProcess one(5, 19200, kQuick, Memory());
    SimProcess other(6, 19200, kQuick, "C005 F04460050 TF DF LF AF RF N000\n");
    ASSERT_TRUE(one.serving() && other.serving());
    CliHome home(one);
    // Both clients must share one home to share its backup folder, and that home belongs to the
    // first simulator. The link gives the second client a path to the other simulator's port.
    fs::create_symlink(other.portsDir() + "/COM6", home.home() + "/COM6");
    QProcess a;
    QProcess b;
    home.start(a, At(5, {"backups", "--take"}));
    home.start(b, {"backups", "--take", "--device", Q(home.home() + "/COM6"), "--baud", "19200"});
    ASSERT_TRUE(a.waitForFinished(90000));
    ASSERT_TRUE(b.waitForFinished(90000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    const std::vector<std::string> backups = Names(home.backups());
    ASSERT_EQ(backups.size(), 2u);
    std::vector<std::string> fifth;
    for (const std::string& name : backups) {
        // The seventh line of a backup is channel 5, and its first 11 characters are enough to
        // tell the scanners apart: it is empty on the first and 446.0050 on the other, from
        // F04460050.
        fifth.push_back(CrLfLines(TempDir::read(home.backups() + "/" + name)).at(6).substr(0, 11));
    }
    // The file names do not say which client wrote which backup, so the two pieces are sorted
    // before they are compared.
    std::sort(fifth.begin(), fifth.end());
    EXPECT_EQ(fifth, (std::vector<std::string>{"5,0.0000,,o", "5,446.0050,"}))
        << "each holds its own scanner";
}

// A file the user had, on a disk that fills up during the read: it stays as it was.
TEST(CliBackupE2e, AFileOnAFullDiskStaysAsItWas) {
    SimProcess sim(9, 19200, kQuick, Memory());
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const CliResult device = home.run(At(9, {"read", "-o", "/dev/full"}));
    EXPECT_EQ(device.status, 5);
    EXPECT_TRUE(Holds(device.err, "not a regular file")) << device.err;
    EXPECT_EQ(sim.received(), "") << "refused before the probe";

    TinyFileSystem disk(16384);
    // Where no such file system can be mounted the rest is skipped; the refusal of the device
    // above has been checked by then.
    if (!disk.mounted()) {
        GTEST_SKIP() << "no tiny file system here: " << disk.whyNot();
    }
    const std::string file = disk.file("scanner.txt");
    // The user's file takes 6000 of the 16384 bytes, and what remains is too little for the new
    // read beside it. The old content must survive that failure byte for byte.
    const std::string had(6000, 'x');
    TempDir::write_to(file, had);
    const CliResult r = home.run(At(9, {"read", "-o", Q(file)}));
    EXPECT_EQ(r.status, 5) << r.err;
    EXPECT_TRUE(Holds(r.err, "No space left on device"));
    EXPECT_EQ(TempDir::read(file), had);
    EXPECT_TRUE(Holds(r.err, file + " is left as it was: the read is not whole"));
}

} // namespace
} // namespace veldrix::testing
