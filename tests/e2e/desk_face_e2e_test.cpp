// VELDRIX Desk's face, its real parts (the connection on the real serial port, the
// watch woken by a real timer, the docks on a window), against the simulated scanner on
// a pseudo-terminal with transmissions on the air: the display follows the scanner
// through SCAN, a stop on a busy channel, MAN and back, a channel typed on the keypad;
// and the hit list holds what the simulated receiver heard, as the monitor's benchmark
// judges it.
#include "desk/connection_link.h"
#include "desk/face_side.h"
#include "fakes.h"
#include "platform/qt/device_port.h"
#include "platform/qt/qt_alarm.h"
#include "platform/qt/qt_pacer.h"
#include "platform/std/std_files.h"
#include "scan_model.h"
#include "sim_process.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace veldrix::testing {
namespace {

using face::Key;

constexpr int kPort = 17;

// The Desk's connection and face, as main() makes them, on the simulator's ports folder.
struct DeskRig {
    explicit DeskRig(const SimProcess& sim)
        : portsFolder(sim.portsDir()),
          link({pacer,
                kept,
                window,
                portsFolder,
                [this](const std::optional<net::DeviceText>& device, std::function<bool()> stop) {
                    return PortForDevice(device, portsFolder, std::move(stop));
                },
                {}}),
          side(link,
               {pacer, alarm,
                [] {
                    const QDateTime now = QDateTime::currentDateTime();
                    return monitor::Stamp{now.toMSecsSinceEpoch(), now.offsetFromUtc()};
                },
                questions, files, fileDialog, sim.dir().path().string()},
               main, &menu) {
        main.show();
    }
    bool connect(int baud) {
        ConnectionWanted wanted;
        wanted.port = kPort;
        wanted.baud = baud;
        return link.connectTo(wanted);
    }
    // Runs the event loop until `done` holds or `ms` have passed; whether it held.
    bool waitFor(const std::function<bool()>& done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }
    void waitMs(int ms) {
        waitFor([] { return false; }, ms);
    }
    const face::Display& display() { return side.watch().display().display(); }
    void press(face::KeyPress press) { side.face()->keypad()->button(press)->click(); }

    std::string portsFolder;
    QtPacer pacer;
    QtAlarm alarm{pacer};
    MemorySettings kept;
    MemorySettings window;
    FakeQuestions questions;
    FakeFileDialog fileDialog;
    StdFiles files;
    desk::DeskLink link;
    QMainWindow main;
    QMenu menu;
    desk::FaceSide side;
};

bool Scanning(const face::Display& d) {
    return d.icon("SCAN") == face::Mark::On && d.line2 && d.line2->text.rfind("> SCANNING", 0) == 0;
}

TEST(DeskFaceE2e, TheDisplayFollowsTheScannerThroughScanAStopManAndBack) {
    TempDir scratch;
    const std::string memory = "C003 F01465250 TF DF LF AF RF N000\nTA C 003 WX NOAA\n"
                               "C009 F01550000 TF DF LF AF RF N000\nTA C 009 FIRE\n"
                               "C012 F04600250 TF DF LF AF RF N000\nTA C 012 PD NORTH\n";
    // Seconds from the simulator's start: channel 9 busy a while after the scan starts.
    const std::string activity = scratch.write("activity.txt", "9 200 6.0 13.0\n");
    SimProcess sim(kPort, 9600, {"--activity", QString::fromStdString(activity)}, memory);
    ASSERT_TRUE(sim.serving());
    DeskRig rig(sim);
    ASSERT_TRUE(rig.connect(9600)) << rig.link.news().what;
    ASSERT_TRUE(rig.waitFor([&] { return rig.display().icon("RMT") == face::Mark::On; }, 5000));

    rig.press({Key::Scan});
    EXPECT_TRUE(rig.waitFor([&] { return Scanning(rig.display()); }, 4000)) << "scanning";
    // Every field of the copy in its turn: the channel, its frequency and its tag.
    EXPECT_TRUE(rig.waitFor(
        [&] {
            const face::Display& d = rig.display();
            return d.channel == 9 && d.squelch == true && d.frequency == 1550000 && d.line1 &&
                   d.line1->text == "FIRE            ";
        },
        12000))
        << "stopped on the busy channel";
    const QString spoken = rig.side.face()->display()->accessibleDescription();
    EXPECT_TRUE(spoken.startsWith(QStringLiteral("channel 9, 155.0000 MHz, FIRE")))
        << spoken.toStdString();

    rig.press({Key::Manual});
    EXPECT_TRUE(rig.waitFor(
        [&] { return rig.display().icon("SCAN") == face::Mark::Off && rig.display().channel == 9; },
        4000))
        << "MAN: manual mode on channel 9";
    rig.press({Key::Scan});
    EXPECT_TRUE(rig.waitFor([&] { return Scanning(rig.display()); }, 20000)) << "and back";

    // A channel typed on the keypad: the scanner goes there, in manual mode.
    rig.press({Key::Digit, 1});
    rig.press({Key::Digit, 2});
    rig.press({Key::Manual});
    EXPECT_TRUE(rig.waitFor(
        [&] {
            const face::Display& d = rig.display();
            return d.channel == 12 && d.icon("SCAN") == face::Mark::Off && d.line1 &&
                   d.line1->text == "PD NORTH        ";
        },
        4000));
    rig.link.disconnect();
    ASSERT_TRUE(sim.stop());
    // Each key the keypad was pressed for reached the scanner once.
    const std::string received = sim.received();
    auto count = [&received](const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = received.find(line); at != std::string::npos;
             at = received.find(line, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("KEY00\r"), 2u);
    EXPECT_EQ(count("KEY01\r"), 2u);
    EXPECT_EQ(count("KEY02 1\r"), 1u);
    EXPECT_EQ(count("KEY02 2\r"), 1u);
}

// The simulator's log: when each SQ's CR reached it (its clock), and its wall clock at 0.
struct Traffic {
    std::vector<double> squelch;
    std::int64_t wallAtZeroMs = 0;
};

Traffic ReadTraffic(const std::string& log, int baud) {
    Traffic traffic;
    const double crMs = 3 * 10000.0 / baud; // "SQ" and its CR
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::size_t note = line.find(" note wall clock at 0 ms: ");
        if (note != std::string::npos) {
            traffic.wallAtZeroMs = std::stoll(line.substr(note + 26));
        }
        if (line.find(" rx SQ\\r") != std::string::npos) {
            traffic.squelch.push_back(std::stod(line) + crMs);
        }
    }
    return traffic;
}

// The polling period around `ms`: from the SQ at or before it to the next.
double PeriodAt(const std::vector<double>& squelch, double ms) {
    const auto next = std::upper_bound(squelch.begin(), squelch.end(), ms);
    if (next == squelch.begin() || next == squelch.end()) {
        return 0;
    }
    return *next - *(next - 1);
}

TEST(DeskFaceE2e, TheHitListHoldsWhatTheReceiverHeardEachEndWithinAPoll) {
    TempDir scratch;
    std::string memory;
    for (int c = 1; c <= 12; ++c) {
        char line[64];
        std::snprintf(line, sizeof line, "C%03d F0%07ld TF D%c LF AF RF N000\n", c,
                      1540000L + 250L * c, c == 4 ? 'N' : 'F');
        memory += line;
        memory += "TA C " + std::string(line + 1, 3) + " UNIT " + std::to_string(c) + "\n";
    }
    // Transmissions of 0.5 to 5 s, 0.6 to 2.5 s apart, on random channels, for a minute.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> length(0.5, 5.0);
    std::uniform_real_distribution<double> gap(0.6, 2.5);
    std::uniform_int_distribution<int> channel(1, 12);
    std::string schedule;
    for (double at = 4; at < 62;) {
        const double lasts = length(random);
        char line[80];
        std::snprintf(line, sizeof line, "%d %d %.3f %.3f\n", channel(random), 150, at, at + lasts);
        schedule += line;
        at += lasts + gap(random);
    }
    const std::string activity = scratch.write("activity.txt", schedule);
    SimProcess sim(kPort, 9600, {"--activity", QString::fromStdString(activity)}, memory);
    ASSERT_TRUE(sim.serving());
    DeskRig rig(sim);
    ASSERT_TRUE(rig.connect(9600)) << rig.link.news().what;
    rig.press({Key::Scan});
    rig.waitMs(66000);
    rig.link.disconnect(); // the one under way is recorded up to here
    ASSERT_TRUE(sim.stop());

    const std::string log = TempDir::read(sim.logFile());
    const Traffic traffic = ReadTraffic(log, 9600);
    ASSERT_GE(traffic.squelch.size(), 100u) << "a minute's watch";
    ASSERT_NE(traffic.wallAtZeroMs, 0);
    const std::vector<monitor::Transmission>& records = rig.side.watch().today();
    auto simMs = [&](const monitor::Stamp& stamp) {
        return static_cast<double>(stamp.unixMs - traffic.wallAtZeroMs);
    };
    int heardLong = 0;
    int found = 0;
    for (const sim::ScanEvent& truth : sim::HeardOfLog(log)) {
        if (truth.fromMs <= traffic.squelch.front() || truth.toMs >= traffic.squelch.back() ||
            truth.toMs - truth.fromMs < 1000) {
            continue;
        }
        ++heardLong;
        SCOPED_TRACE("channel " + std::to_string(truth.channel) + " from " +
                     std::to_string(truth.fromMs) + " ms");
        const monitor::Transmission* best = nullptr;
        double overlap = 0;
        for (const monitor::Transmission& record : records) {
            const double both = std::min(simMs(record.end), truth.toMs) -
                                std::max(simMs(record.start), truth.fromMs);
            if (record.units == truth.frequency && both > overlap) {
                best = &record;
                overlap = both;
            }
        }
        if (best == nullptr) {
            ADD_FAILURE() << "not in the hit list";
            continue;
        }
        ++found;
        EXPECT_EQ(best->channels, std::to_string(truth.channel));
        EXPECT_EQ(best->tag, "UNIT " + std::to_string(truth.channel));
        EXPECT_LE(std::abs(simMs(best->start) - truth.fromMs),
                  PeriodAt(traffic.squelch, truth.fromMs))
            << "its start within one polling period";
        EXPECT_LE(std::abs(simMs(best->end) - truth.toMs), PeriodAt(traffic.squelch, truth.toMs))
            << "its end within one polling period";
    }
    ASSERT_GE(heardLong, 10);
    EXPECT_GE(found * 100, heardLong * 99) << found << " of " << heardLong;
    // The hit list shows what the watch recorded, the newest first.
    const QAbstractItemModel* hits = rig.side.heard()->hits()->model();
    ASSERT_EQ(hits->rowCount(), static_cast<int>(records.size()));
    EXPECT_EQ(hits->index(0, desk::HitsModel::kTag).data().toString().toStdString(),
              records.back().tag);
}

} // namespace
} // namespace veldrix::testing
