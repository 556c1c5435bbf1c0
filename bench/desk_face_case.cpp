/*
 * Measures the Desk against a simulator run as a child process, in two ways. The face case builds
 * the Desk's link and face inside this process, presses keys, notes what the display painted, and
 * compares that and the recorded hits with the simulator's traffic log. The watch case starts the
 * whole program offscreen and samples its processor time and memory. Each run has its own
 * temporary folder and a plan made from the seed, and reads the log only after stopping the
 * simulator. Runs that fail early come back with a note and without ran being set.
 */
#include "desk_face_case.h"

#include "bench_support.h"
#include "bench_tables.h"
#include "bench_timing.h"
#include "desk/connection_link.h"
#include "desk/face_side.h"
#include "face_case.h"
#include "monitor_case.h"
#include "platform/qt/device_port.h"
#include "platform/qt/qt_alarm.h"
#include "platform/std/std_files.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

namespace veldrix::bench {

namespace {

namespace fs = std::filesystem;

// The keys pressed, at their share of the run, as the face case presses them.
struct Press {
    // A fraction of the run's length, not a time: 0.30 of a 600 s run is 180 s in.
    double share;
    std::vector<face::KeyPress> keys;
};
// The shares must rise, since the run waits for each entry in turn. Keys within one entry are
// pressed straight after one another, and the last 30 % of the run passes without a key.
const std::vector<Press> kPresses = {
    {0.02, {{face::Key::Scan}}}, {0.30, {{face::Key::Manual}}},
    {0.40, {{face::Key::Scan}}}, {0.60, {{face::Key::Digit, 7}, {face::Key::Manual}}},
    {0.70, {{face::Key::Scan}}},
};

// Wall time, because the simulator is another process: its log is placed on this clock through
// wallAtZeroMs, and the times of painting have to be on the same one.
std::int64_t WallNowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Waits while the Qt event loop keeps turning; a plain sleep would stop the Desk's timers and
// painting, which live on this thread. Zero or a negative time returns at once, so a step that is
// already late follows without a wait.
void RunFor(double ms) {
    QElapsedTimer clock;
    clock.start();
    while (static_cast<double>(clock.elapsed()) < ms) {
        QEventLoop loop;
        // Waits in slices of at most 100 ms: 250 ms is taken as about 100, 100 and 50. The loop
        // object is the timer's context, so a timer cannot fire for a loop that is gone.
        QTimer::singleShot(
            static_cast<int>(std::min(100.0, ms - static_cast<double>(clock.elapsed()))), &loop,
            &QEventLoop::quit);
        loop.exec();
    }
}

// The median time between one line and the next of the same kind in the log.
double MedianGap(const std::string& log, const std::string& word) {
    std::vector<double> at;
    std::size_t from = 0;
    while (from < log.size()) {
        // A last line without a line break gives npos, which the minimum turns into the end of the
        // log, so that line is read too.
        const std::size_t end = std::min(log.find('\n', from), log.size());
        const std::string line = log.substr(from, end - from);
        if (line.find(word) != std::string::npos) {
            // std::stod takes the number at the start of the line and ignores the rest. A line
            // holding the word must therefore begin with its time, otherwise this throws.
            at.push_back(std::stod(line));
        }
        from = end + 1;
    }
    std::vector<double> gaps;
    // Times of 10, 60, 115 and 400 give gaps of 50, 55 and 285 with a median of 55, so one long
    // pause hardly counts. Fewer than two matching lines leave the list empty.
    for (std::size_t i = 1; i < at.size(); ++i) {
        gaps.push_back(at[i] - at[i - 1]);
    }
    return Median(gaps);
}

// Runs one case from start to finish on the calling thread. The locals are destroyed in reverse
// order, so side goes before the window, menu, link and pacer it was made from; keep the
// declarations in that order.
DeskFaceResult RunDeskFaceCase(const DeskFaceCase& bench, const BenchSettings& settings,
                               double seconds) {
    DeskFaceResult result;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    auto file = [&folder](const char* name) { return folder + "/" + name; };
    fs::create_directories(file("ports"));
    // MakePlan takes minutes, so 600 s is passed as 10. The plan's two texts go to the simulator
    // as files, its memory and the activity it is to play, and have to be written before it
    // starts.
    const Plan plan = MakePlan(settings.seed, seconds / 60.0);
    if (!WriteFile(file("memory.txt"), plan.memory) ||
        !WriteFile(file("activity.txt"), plan.schedule)) {
        result.note = "cannot write into " + folder;
        return result;
    }
    ChildProcess simulator;
    QStringList args = SimulatorArgs({1, file("ports"), bench.baud, bench.delayMs, bench.jitterMs,
                                      file("traffic.log"), file("memory.txt")},
                                     settings);
    args << "--activity" << QString::fromStdString(file("activity.txt"));
    if (!StartChild(simulator, QString::fromStdString(settings.simPath), args)) {
        result.note = "the simulator did not start";
        return result;
    }

    // The Desk's connection and face as main() makes them.
    const std::string ports = file("ports");
    QtPacer pacer;
    QtAlarm alarm(pacer);
    MemorySettings kept;
    MemorySettings window;
    testing::FakeQuestions questions;
    FakeFileDialog fileDialog;
    StdFiles files;
    // Ports are opened through the function given here, which looks in the simulator's folder. It
    // holds its own copy of the path, so it does not depend on the local variable.
    desk::DeskLink link(
        {pacer,
         kept,
         window,
         ports,
         [ports](const std::optional<net::DeviceText>& device, std::function<bool()> stop) {
             return PortForDevice(device, ports, std::move(stop));
         },
         {}});
    QMainWindow main;
    QMenu menu;
    // The time and the offset from UTC are read from one QDateTime, so they belong to the same
    // instant even when the offset changes during a run.
    desk::FaceSide side(link,
                        {pacer, alarm,
                         [] {
                             const QDateTime now = QDateTime::currentDateTime();
                             return monitor::Stamp{now.toMSecsSinceEpoch(), now.offsetFromUtc()};
                         },
                         questions, files, fileDialog, folder},
                        main, &menu);
    main.resize(1400, 900);
    // Qt paints only windows that are shown, so without this the display would report nothing
    // drawn.
    main.show();
    // What the screen showed, each time the face was drawn anew.
    std::vector<DisplayShown> drawn;
    // Set before connecting, so the first displays are caught as well. A repaint equal to the last
    // entry is dropped, which keeps the time when that content was first painted, the one a
    // latency has to be measured to.
    side.face()->display()->onPainted = [&drawn, &side] {
        const DisplayShown shown = DisplayShownOf(side.face()->display()->shown(), WallNowMs());
        if (drawn.empty() || !drawn.back().same(shown)) {
            drawn.push_back(shown);
        }
    };
    ConnectionWanted wanted;
    wanted.port = 1;
    wanted.baud = bench.baud;
    if (!link.connectTo(wanted)) {
        result.note = "the Desk did not connect: " + link.news().what;
        return result;
    }
    // Read after connecting, so building the window and opening the port are left out. The figure
    // is for the whole process, so anything else running in it would be counted too.
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    const double endMs = seconds * 1000;
    for (const Press& press : kPresses) {
        // The wait is worked out from the start of the run, not from the press before, so delays
        // do not add up. In a 600 s run with 12,040 ms gone, the press at 0.30 waits 180,000 -
        // 12,040 = 167,960 ms.
        RunFor(press.share * endMs - static_cast<double>(clock.elapsed()));
        for (const face::KeyPress& key : press.keys) {
            side.watch().press(key);
        }
    }
    RunFor(endMs - static_cast<double>(clock.elapsed()));
    // The time, processor use and wall time are all read before disconnecting, so that shutting
    // down is not counted in them.
    const double ran = static_cast<double>(clock.elapsed());
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const std::int64_t endWall = WallNowMs();
    link.disconnect(); // the transmission under way is recorded up to here
    simulator.stop(10000);

    result.seconds = ran / 1000;
    // 6 s of processor time in a run of 600,000 ms is 100 * 6 / 600 = 1 % of one core.
    result.cpuPercent = ran > 0 ? 100.0 * cpu / (ran / 1000) : 0;
    const std::string log = ReadFile(file("traffic.log"));
    const LogFacts facts = ReadLogFacts(log, bench.baud);
    // Without the wall time of the log's zero, the paintings cannot be set against the log, so
    // nothing is judged and ran stays unset, though the seconds and processor time are already
    // filled in.
    if (facts.wallAtZeroMs == 0) {
        result.note += "no wall clock in the simulator's log; ";
        return result;
    }
    FaceResult latency;
    // The log spells a carriage return as a backslash and an r, hence the doubled backslash. With
    // the space in front and the return behind, only the complete command matches.
    latency.roundMs = MedianGap(log, " rx LCD SMT\\r");
    // Paintings are in wall time and the log counts from its own zero. The last argument brings
    // the end of the run to log time: a zero at 1,000,000 and an end at 1,600,000 give 600,000 ms.
    JudgeLatency(latency, DisplayChangesOfLog(log), facts.wallAtZeroMs, drawn,
                 static_cast<double>(endWall - facts.wallAtZeroMs));
    result.changes = latency.changes;
    result.missed = latency.missed;
    result.latencyMedianMs = latency.latencyMedianMs;
    result.latencyWorstMs = latency.latencyWorstMs;
    result.roundMs = latency.roundMs;
    result.worstInRounds = latency.worstInRounds;
    result.pollMs = MedianGap(log, " rx SQ\\r");
    MonitorResult heard;
    // Compares the watch's list of today with the log. It has to follow the disconnect above,
    // which completes the last entry.
    Judge(heard, facts, log, side.watch().today());
    result.heardLong = heard.heardLong;
    result.foundLong = heard.foundLong;
    result.invented = heard.invented;
    result.outOfPeriod = heard.outOfPeriod;
    result.worstInPeriods = heard.worstInPeriods;
    result.note += heard.note;
    result.ran = true;
    return result;
}

} // namespace

// An empty list of speeds or delays means no restriction, otherwise it picks from the fixed values
// below: 9600 alone with no delays gives two cases, 20 and 120 ms. Values not among the fixed ones
// add nothing.
std::vector<DeskFaceRow> RunDeskFaceCasesNamed(bool named, const std::vector<int>& bauds,
                                               const std::vector<double>& delays,
                                               const BenchSettings& settings, double seconds) {
    std::vector<DeskFaceRow> rows;
    if (!named) {
        return rows;
    }
    for (int baud : {9600, 19200}) {
        for (double delay : {20.0, 120.0}) {
            const bool taken =
                (bauds.empty() || std::find(bauds.begin(), bauds.end(), baud) != bauds.end()) &&
                (delays.empty() || std::find(delays.begin(), delays.end(), delay) != delays.end());
            if (!taken) {
                continue;
            }
            // One after another: the Desk's parts live on this thread's event loop.
            DeskFaceRow row{{baud, delay, 0}, {}};
            row.result = RunDeskFaceCase(row.bench, settings, seconds);
            const DeskFaceResult& r = row.result;
            std::cout << "desk-face " << baud << " baud, " << DelayText(row.bench) << ": "
                      << r.changes << " changes, " << r.missed << " missed, latency "
                      << Fixed(r.latencyMedianMs, 0) << " / " << Fixed(r.latencyWorstMs, 0)
                      << " ms; " << r.foundLong << " of " << r.heardLong << " heard, "
                      << r.outOfPeriod << " ends out of period; CPU " << Fixed(r.cpuPercent, 2)
                      << " %" << (r.note.empty() ? "" : " (" + r.note + ")") << std::endl;
            // Failed cases are added too, so the table has a line for each case taken; the reason
            // is only in the progress line above.
            rows.push_back(row);
        }
    }
    return rows;
}

void PrintDeskFaceTable(const std::vector<DeskFaceRow>& rows) {
    std::cout
        << "\n| Baud | Reply delay | Seconds | Poll (SQ to SQ, ms) | Round of the fields (ms) | "
           "Changes judged | Missed | Latency to the screen, median / worst (ms) | Worst, "
           "in rounds | Found, 1 s or more | Invented | Ends out of period | Worst, in "
           "periods | CPU (% of a core) |\n"
           "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const DeskFaceRow& row : rows) {
        const DeskFaceResult& r = row.result;
        // The 14 cells follow the order of the head above, where median and worst latency share
        // one cell.
        std::cout << "| " << row.bench.baud << " | " << DelayText(row.bench) << " | "
                  << Fixed(r.seconds, 0) << " | " << Fixed(r.pollMs, 1) << " | "
                  << Fixed(r.roundMs, 1) << " | " << r.changes << " | " << r.missed << " | "
                  << Fixed(r.latencyMedianMs, 0) << " / " << Fixed(r.latencyWorstMs, 0) << " | "
                  << Fixed(r.worstInRounds, 2) << " | " << r.foundLong << " of " << r.heardLong
                  << " | " << r.invented << " | " << r.outOfPeriod << " | "
                  << Fixed(r.worstInPeriods, 2) << " | " << Fixed(r.cpuPercent, 2) << " |\n";
    }
    std::cout << std::flush;
}

namespace {

constexpr double kSettleS = 60; // start-up is left out of the processor time and memory
// With the 60 s of settling, the sixth sample is the first that can count, and a run needs at
// least one more after it to give any figures.
constexpr double kSampleEveryS = 10;

// Times a separate veldrix-desk process, so the bench's own work is not in the figures. The key
// that starts the scan is sent before the Desk is started.
DeskWatchResult RunDeskWatch(const BenchSettings& settings, const std::string& deskPath,
                             const std::string& cliPath, double minutes) {
    DeskWatchResult result;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    auto file = [&folder](const std::string& name) { return folder + "/" + name; };
    // The simulator's ports are put below the folder that the Desk is later given as
    // XDG_CONFIG_HOME, so that port 1 on its command line is the simulated one.
    const std::string ports = file("config/VELDRIX/ports");
    fs::create_directories(ports);
    fs::create_directories(file("runtime"));
    // The XDG rules want the runtime folder to be open to its owner alone; this sets exactly mode
    // 0700.
    fs::permissions(file("runtime"), fs::perms::owner_all);
    const Plan plan = MakePlan(settings.seed, minutes);
    if (!WriteFile(file("memory.txt"), plan.memory) ||
        !WriteFile(file("activity.txt"), plan.schedule)) {
        result.note = "cannot write into " + folder;
        return result;
    }
    ChildProcess simulator;
    // The delay of 20 ms and jitter of 10 ms are written out again as text in PrintDeskWatchTable,
    // and the command lines below name 9600 baud; change them together with this.
    QStringList args = SimulatorArgs(
        {1, ports, result.baud, 20, 10, file("traffic.log"), file("memory.txt")}, settings);
    args << "--activity" << QString::fromStdString(file("activity.txt"));
    if (!StartChild(simulator, QString::fromStdString(settings.simPath), args)) {
        result.note = "the simulator did not start";
        return result;
    }
    std::error_code ec;
    // Follows a link at COM1 to the device itself. With the error code given, a failure yields an
    // empty path instead of an exception.
    const std::string device = fs::canonical(ports + "/COM1", ec).string();
    ChildProcess key;
    // waitExit is reached only when the program started. Waiting for it to end means it has let go
    // of the port before the Desk opens it.
    if (!StartWithErrors(key, cliPath, {"send", "KEY00", "--device", device, "--baud", "9600"},
                         file("scan.err")) ||
        key.waitExit(30000) != 0) {
        result.note = "SCAN was not taken: " + ReadFile(file("scan.err"));
        return result;
    }
    // The program as a user starts it, drawing offscreen, its settings in the folder.
    ChildProcess desk;
    // env sets the variables and then replaces itself with the Desk, keeping the process number.
    // So desk.pid() below is the Desk's own, and the samples are of it and not of a wrapper.
    if (!StartWithErrors(desk, "/usr/bin/env",
                         {"QT_QPA_PLATFORM=offscreen", "HOME=" + folder,
                          "XDG_CONFIG_HOME=" + file("config"), "XDG_RUNTIME_DIR=" + file("runtime"),
                          deskPath, "--port", "1", "--baud", "9600"},
                         file("desk.err"))) {
        result.note = "veldrix-desk did not start";
        return result;
    }
    // A steady clock, so that setting the system time during a long run changes neither its length
    // nor the slope.
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&started] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    std::vector<std::pair<double, double>> rss; // hours, MB
    ProcessUsage settled;
    double settledAt = 0;
    ProcessUsage last;
    double lastAt = 0;
    // Ends at the time asked for or when the Desk exits, whichever comes first. Both are looked at
    // once per sample, so a run may go on for about 10 s longer.
    while (elapsed() < minutes * 60 && desk.running()) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kSampleEveryS));
        const ProcessUsage now = UsageOf(desk.pid());
        const double at = elapsed();
        // A negative processor time marks a reading that failed; it is skipped, as is everything
        // before the settling time.
        if (now.cpuSeconds < 0 || at < kSettleS) {
            continue;
        }
        // The first sample that counts becomes the base line. This relies on a fresh ProcessUsage
        // having a negative processor time as its mark for not yet set.
        if (settled.cpuSeconds < 0) {
            settled = now;
            settledAt = at;
        }
        last = now;
        lastAt = at;
        // Hours, so that the slope comes out in MB per hour: 90 s is 0.025.
        rss.push_back({at / 3600.0, now.rssMb});
    }
    // Has to be asked before terminate, or the bench's own stop would look like the Desk ending
    // early.
    const bool stillWatching = desk.running();
    desk.terminate();
    (void)desk.waitExit(30000);
    simulator.stop(10000);
    result.minutes = elapsed() / 60.0;
    if (!stillWatching) {
        result.note += "veldrix-desk ended early: " + ReadFile(file("desk.err")) + "; ";
    }
    // It watched: the simulator heard its questions all along.
    const LogFacts facts = ReadLogFacts(ReadFile(file("traffic.log")), result.baud);
    // A Desk that never talked to the simulator was idle, and its low figures would say nothing
    // about watching, so none are given.
    if (facts.questions.size() < 10) {
        result.note += "the Desk asked the scanner nothing; ";
        return result;
    }
    // With a single sample both times are equal and the division would be by zero. From 3 s used
    // at 60 s to 39 s used at 3,660 s is 100 * 36 / 3,600 = 1 %.
    if (lastAt > settledAt) {
        result.cpuPercent = 100.0 * (last.cpuSeconds - settled.cpuSeconds) / (lastAt - settledAt);
        result.rssFirstMb = settled.rssMb;
        result.rssLastMb = last.rssMb;
        result.growthMbPerHour = Slope(rss);
        result.ran = true;
    }
    return result;
}

} // namespace

// Gives one row, or none when the case was not named. The row is kept when the run failed, with
// its note in the printed line.
std::vector<DeskWatchResult> RunDeskWatchNamed(bool named, const BenchSettings& settings,
                                               const std::string& deskPath,
                                               const std::string& cliPath, double minutes) {
    std::vector<DeskWatchResult> rows;
    if (!named) {
        return rows;
    }
    rows.push_back(RunDeskWatch(settings, deskPath, cliPath, minutes));
    const DeskWatchResult& r = rows.back();
    std::cout << "desk-watch: " << Fixed(r.minutes, 1) << " minutes, CPU " << Fixed(r.cpuPercent, 2)
              << " %, memory " << Fixed(r.rssFirstMb, 1) << " -> " << Fixed(r.rssLastMb, 1)
              << " MB (" << Fixed(r.growthMbPerHour, 2) << " MB/h)"
              << (r.note.empty() ? "" : " (" + r.note + ")") << std::endl;
    return rows;
}

// The reply delay is fixed text here and not taken from the result, so it has to agree with what
// RunDeskWatch gives the simulator.
void PrintDeskWatchTable(const std::vector<DeskWatchResult>& rows) {
    std::cout
        << "\n| veldrix-desk | Baud | Reply delay | Minutes | CPU (% of a core) | Memory (MB) "
           "| Growth (MB/h) |\n|---|---:|---|---:|---:|---:|---:|\n";
    for (const DeskWatchResult& r : rows) {
        std::cout << "| watching, the face and the hit list drawn | " << r.baud
                  << " | 20 ms ± 10 ms | " << Fixed(r.minutes, 1) << " | " << Fixed(r.cpuPercent, 2)
                  << " | " << Fixed(r.rssFirstMb, 1) << " -> " << Fixed(r.rssLastMb, 1) << " | "
                  << Fixed(r.growthMbPerHour, 2) << " |\n";
    }
    std::cout << std::flush;
}

} // namespace veldrix::bench
