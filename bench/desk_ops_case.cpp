/*
 * Times the Desk's read, write and start-up against one simulated scanner, with the command-line
 * backup as the yardstick. One run loads a full memory, lets the command-line program take its
 * backup, then drives a Desk built in this process through a read and a write on the same device.
 * The image the Desk holds afterwards is saved as a table, which a fresh Desk and then the
 * separate program open. The steps depend on each other in that order, and a failed start, backup
 * or read ends the run with a note in place of a full row.
 */
#include "desk_ops_case.h"

#include "bench_support.h"
#include "bench_tables.h"
#include "channels/backup_form.h"
#include "channels/memory_files.h"
#include "cli_run.h"
#include "desk/connection_link.h"
#include "desk/desk_window.h"
#include "desk/scanner_operations.h"
#include "fakes.h"
#include "platform/qt/device_port.h"
#include "platform/qt/qt_pacer.h"
#include "platform/std/std_files.h"
#include "platform/std/wall_clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

namespace veldrix::bench {

namespace {

// 500 channels, each with a frequency and a tag.
std::string FullMemory() {
    std::string memory;
    char line[80];
    for (int channel = 1; channel <= scanner::kChannels; ++channel) {
        // Frequencies climb by 125 from 1460125 on channel 1 to 1522500 on channel 500, so no two
        // channels share one. Channel 1 gives "C001 F01460125 TF DF LF AF RF N000" and "TA C 001
        // CH 001", 51 characters with both line ends, which fits the buffer.
        std::snprintf(line, sizeof line, "C%03d F%08ld TF DF LF AF RF N000\nTA C %03d CH %03d\n",
                      channel, 1460000L + channel * 125L, channel, channel);
        memory += line;
    }
    return memory;
}

// Answers the target question like a user who dismisses it, so that no dialog can hold up a timed
// run.
class NoTarget : public desk::DeskDialogs {
public:
    std::optional<Placement> askTarget(const desk::TargetQuestion&) override {
        return std::nullopt;
    }
};

// Picks no backup, for the same reason: nobody sits at this window to choose one.
class NoBackup : public desk::BackupChooser {
public:
    std::optional<desk::BackupChoice> chooseBackup(const desk::BackupsQuestion&) override {
        return std::nullopt;
    }
};

// The Desk's window, connection and operations, as main() makes them.
struct Desk {
    Desk(const std::string& folder, std::string device, int baud)
        : folder(folder), device(std::move(device)), baud(baud) {}

    // Members are built in the order declared, and the later ones are made from the earlier:
    // services from the files and fakes, the window from services, ops from link, window and
    // services. Keep that order when adding a member.
    std::string folder;
    std::string device;
    int baud;
    QtPacer pacer;
    MemorySettings kept;
    MemorySettings windowSettings;
    StdFiles files;
    FakeFileDialog fileDialog;
    testing::FakeQuestions questions;
    testing::FakeClipboard clipboard;
    NoTarget dialogs;
    NoBackup chooser;
    desk::DeskServices services{files,     fileDialog,
                                questions, clipboard,
                                dialogs,   [] { return std::string("2027-01-05T10:00:00+00:00"); },
                                "bench",   folder};
    desk::DeskWindow window{services, desk::Connection{}};
    desk::DeskLink link{
        {pacer,
         kept,
         windowSettings,
         folder + "/ports",
         [](const std::optional<net::DeviceText>& text, std::function<bool()> stop) {
             return PortForDevice(text, "", std::move(stop));
         },
         {}}};
    // The last entry is how the operations get a connection: it asks the link for this device at
    // this speed. It captures this, so a Desk has to stay where it was built.
    desk::ScannerOperations ops{link,
                                window,
                                services,
                                {chooser, folder + "/desk-backups", LocalTimeNow, [] { return 0L; },
                                 [this] {
                                     ConnectionWanted wanted;
                                     wanted.device = device;
                                     wanted.baud = baud;
                                     return link.connectTo(wanted);
                                 }}};
};

// Reads the kernel's high-water mark of resident memory for a running process. The figure is in
// kB: "VmHWM: 153600 kB" gives 150 MB, as stod skips the blanks and stops at the unit. A process
// that is gone, or has no such line, gives 0.
double PeakRssMb(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// Fills one row. A failed start, backup or read returns early with ran still false; a failed write
// is noted and the start-up part still runs.
DeskOpsResult RunDeskOps(const BenchSettings& settings, const std::string& cliPath,
                         const std::string& deskPath, double delayMs) {
    DeskOpsResult result;
    result.delayMs = delayMs;
    CliCase bench;
    bench.baud = result.baud;
    bench.delayMs = delayMs;
    bench.jitterMs = 0;
    CliRun run(bench, settings, cliPath);
    if (std::string problem = run.start(FullMemory()); !problem.empty()) {
        result.note = problem;
        return result;
    }
    // The command-line backup comes first and has ended before the Desk opens the same device, so
    // the two do not share the line.
    const CaseResult cli = run.run({"backups", "--take"});
    if (!cli.note.empty()) {
        result.note = cli.note;
        return result;
    }
    result.cliSeconds = cli.seconds;

    Desk desk(run.file(""), run.device().toStdString(), result.baud);
    desk.window.show();
    // Draws the window before the clock starts, so that its first painting is not counted in the
    // read.
    QApplication::processEvents();
    // The event loop's gaps: a timer that should fire every 5 ms.
    QElapsedTimer loop;
    // Below zero until the first tick, which has no earlier one to be measured from.
    std::int64_t last = -1;
    double longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const std::int64_t now = loop.elapsed();
        if (last >= 0) {
            // Ticks at 5, 10 and 42 ms give a longest gap of 32 ms. The timer fires when this
            // thread's event loop runs, so a stretch of the read that blocks the loop shows up
            // here as a late tick.
            longest = std::max(longest, static_cast<double>(now - last));
        }
        last = now;
    });
    QElapsedTimer clock;
    clock.start();
    loop.start();
    tick.start();
    const bool read = desk.ops.read();
    result.deskSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    tick.stop();
    result.longestGapMs = longest;
    if (!read) {
        result.note = "the Desk's read: " + desk.ops.last().text;
        return result;
    }

    // Touches channels 50, 100 and so on up to 500, ten in all; the count of written channels
    // below is tied to this loop.
    for (int channel = 50; channel <= 500; channel += 50) {
        MemoryChannel c = desk.window.model().image().at(channel);
        c.lockout = true;
        c.tag = "CHANGED";
        desk.window.model().change("edit", {{channel, c}});
    }
    desk.questions.answers = {"Write"};
    clock.restart();
    const bool wrote = desk.ops.write();
    result.writeSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    result.verified = wrote;
    result.written = wrote ? 10 : 0;
    if (!wrote) {
        result.note = "the Desk's write: " + desk.ops.last().text;
    }
    desk.link.disconnect();
    CaseResult ignored;
    run.finish(ignored);

    // Start-up: a window made, a backup of 500 channels opened and drawn.
    const std::string table = run.file("full.csv");
    {
        // The table is written before the clock restarts, so that saving it is not part of the
        // start-up time.
        MemoryImage image = desk.window.model().image();
        WriteFile(table, MemoryFileText(image, SaveForm::BackupTable, BackupHeader{}));
    }
    clock.restart();
    {
        // No device is given, as this Desk opens a file and is not asked to read or write a
        // scanner.
        Desk fresh(run.file(""), "", result.baud);
        fresh.window.openAtStart(table);
        fresh.window.show();
        QApplication::processEvents();
        // Taken inside the block, so that tearing the window down is left out.
        result.startMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    // The program itself with that grid, offscreen.
    if (!deskPath.empty()) {
        ChildProcess program;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (program.start(deskPath, {table})) {
            // Gives the program time to load and draw the grid. The peak has to be read while it
            // still runs, since its /proc entry goes away with it.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            result.peakRssMb = PeakRssMb(program.pid());
            program.terminate();
        }
    }
    result.ran = true;
    return result;
}

} // namespace

// Gives one row when the case is named and none otherwise, so callers can pass the result on
// without a check.
std::vector<DeskOpsResult> RunDeskOpsNamed(bool named, const BenchSettings& settings,
                                           const std::string& cliPath, const std::string& deskPath,
                                           double delayMs) {
    if (!named) {
        return {};
    }
    return {RunDeskOps(settings, cliPath, deskPath, delayMs)};
}

void PrintDeskOpsTable(const std::vector<DeskOpsResult>& rows) {
    std::cout << "\nVELDRIX Desk's operations (500 channels with tags, jitter 0)\n"
              << "| baud | reply delay | veldrix-cli backups --take (s) | Desk Read (s) | "
                 "ratio | longest event-loop gap (ms) | Write of 10 changed (s) | start-up to "
                 "the grid (ms) | veldrix-desk peak RSS (MB) |\n"
              << "|---|---|---|---|---|---|---|---|---|\n";
    for (const DeskOpsResult& r : rows) {
        // A run that stopped early prints its note in the row itself; a finished one prints its
        // figures, with a note on a line below.
        if (!r.ran) {
            std::cout << "| " << r.baud << " | " << DelayText(r.delayMs, 0)
                      << " | not run: " << r.note << " |\n";
            continue;
        }
        std::cout << "| " << r.baud << " | " << DelayText(r.delayMs, 0) << " | "
                  << Fixed(r.cliSeconds, 2) << " | " << Fixed(r.deskSeconds, 2) << " | "
                  << Ratio(r.deskSeconds, r.cliSeconds) << " | " << Fixed(r.longestGapMs, 1)
                  << " | " << Fixed(r.writeSeconds, 2)
                  << (r.verified ? " verified" : " NOT verified") << " | " << Fixed(r.startMs, 0)
                  << " | " << Fixed(r.peakRssMb, 1) << " |\n";
        if (!r.note.empty()) {
            std::cout << "note: " << r.note << "\n";
        }
    }
}

} // namespace veldrix::bench
