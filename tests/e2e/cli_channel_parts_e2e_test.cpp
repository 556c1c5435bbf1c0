// The rest of a channel through the real veldrix-cli and the simulated scanner: a CHIRP
// file's skipped channels are skipped by the scan, and a backup's flags come back
// whole after the scanner was cleared.
#include "cli_process.h"
#include "scan_model.h"
#include "scanner_core.h"

#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>

namespace veldrix::testing {
namespace {

const QStringList kQuick = {"--delay-ms", "2"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// CHIRP's Skip S locks a channel out: scanning, the scanner stops on every channel on
// the air but those.
TEST(ChannelPartsE2e, AChirpFilesSkippedChannelsAreNeverStoppedOn) {
    const auto started = std::chrono::steady_clock::now();
    TempDir scratch;
    // Each channel on the air in turn, from the 6th second on, two seconds apart.
    const std::string activity = scratch.write("activity.txt", "1 200 6 7\n2 200 8 9\n"
                                                               "3 200 10 11\n4 200 12 13\n");
    SimProcess sim(17, 19200, kQuick + QStringList{"--activity", Q(activity)});
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string list = home.home() + "/radio.csv";
    TempDir::write_to(list, "Location,Name,Frequency,Mode,Skip\r\n"
                            "1,TOWER,118.700000,AM,\r\n"
                            "2,SKIPPED A,146.520000,FM,S\r\n"
                            "3,FIRE,154.430000,FM,\r\n"
                            "4,SKIPPED B,460.025000,NFM,S\r\n");
    const CliResult w = home.run(At(17, {"write", Q(list), "--yes", "--no-backup", "--verify"}));
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_TRUE(Holds(w.err, "verified the frequency, tag, mode and lockout of 4 channels"))
        << w.err;
    const CliResult scan = home.run(At(17, {"send", "KEY00"}));
    ASSERT_EQ(scan.status, 0) << scan.err;
    ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6))
        << "the scan must start before the first transmission";
    std::this_thread::sleep_until(started + std::chrono::seconds(14));
    ASSERT_TRUE(sim.stop());

    std::set<int> stoppedOn;
    for (const sim::ScanEvent& heard : sim::HeardOfLog(TempDir::read(sim.logFile()))) {
        stoppedOn.insert(heard.channel);
    }
    EXPECT_EQ(stoppedOn, (std::set<int>{1, 3})) << TempDir::read(sim.logFile());
    const std::map<int, long> held = HeldChannels(sim.memoryFile());
    EXPECT_EQ(held.size(), 4u);
}

// A scanner with lockouts, delays of every kind, attenuators, modes and tags; backed
// up, cleared by AC, restored: its memory is what it was, line for line.
TEST(ChannelPartsE2e, ABackupRestoredAfterAClearGivesBackEveryFlag) {
    sim::ScannerCore scanner;
    int n = 0;
    for (const char* time : {"+1", "+2", "+4", "+-", "-2", "-5", "-10"}) {
        ++n;
        sim::Channel c;
        c.frequency = 1460000 + 250L * n;
        c.tag = n % 2 == 0 ? "TAG " + std::to_string(n) : "";
        c.delay = true;
        c.delayTime = time;
        c.lockout = n % 3 == 0;
        c.attenuator = n % 2 == 1;
        c.mode = n % 4 == 0 ? "NFM" : n % 4 == 1 ? "AM" : "AUTO";
        scanner.setChannel(10 * n, c);
    }
    sim::Channel plain;
    plain.frequency = 4625500;
    plain.lockout = true;
    scanner.setChannel(300, plain);
    const std::string before = scanner.dumpMemory();

    SimProcess sim(18, 19200, kQuick, before);
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const CliResult taken = home.run(At(18, {"backups", "--take"}));
    ASSERT_EQ(taken.status, 0) << taken.err;
    const CliResult cleared = home.run(At(18, {"clear", "--yes"}));
    ASSERT_EQ(cleared.status, 0) << cleared.err;
    const CliResult restored = home.run(At(18, {"restore", "latest", "--yes", "--no-backup"}));
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_TRUE(Holds(restored.err, "restored 8 channels on a cleared scanner"));
    EXPECT_TRUE(Holds(restored.err, "verified the frequency and tag of 500 channels and the mode, "
                                    "lockout, delay and attenuator of 8: the scanner holds them "
                                    "as the backup shows them"))
        << restored.err;
    EXPECT_FALSE(Holds(restored.err, "not restored")) << restored.err;
    ASSERT_TRUE(sim.stop());
    EXPECT_EQ(TempDir::read(sim.memoryFile()), before);
}

} // namespace
} // namespace veldrix::testing
