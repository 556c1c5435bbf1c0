/*
 * Runs the command-line monitor against a simulated scanner that works through a random schedule,
 * then compares what the monitor recorded with what the simulator logged. A plan is written into a
 * temporary folder, the simulator is started and set scanning, and the monitor runs while its
 * processor time and memory are sampled from /proc. Once both have stopped, the simulator's log
 * gives the polling times, the transmissions heard and the wall clock at its zero, which puts the
 * two sets of times on one clock. Cases run in parallel threads, each with its own folder,
 * simulator and result row.
 */
#include "monitor_case.h"

#include "bench_support.h"
#include "bench_tables.h"
#include "bench_timing.h"
#include "channels/text_forms.h"
#include "monitor/log_reader.h"
#include "scan_model.h"
#include "scanner_core.h"
#include "traffic_log.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace veldrix::bench {

namespace {

namespace fs = std::filesystem;

constexpr int kChannels = 20;
constexpr int kSharedWith7 = 15; // holds channel 7's frequency
constexpr double kFirstStartS = 5;
// The watch loop sleeps this long before it looks at the clock again, so a run can last up to one
// such step longer than asked.
constexpr double kSampleEveryS = 10;
constexpr double kSettleS = 60; // start-up is left out of the processor time and memory
// Shorter transmissions count as heard, but Judge does not look for them among the records.
constexpr double kLongMs = 1000;

// The unit is 100 Hz, as MakePlan's division by 10000 to get MHz shows. Channel 7 gives 1500000 +
// 875 = 1500875, or 150.0875 MHz, and channel 15 gives the same. Judge matches by frequency, so it
// cannot tell records of these two channels apart.
long Units(int channel) {
    const int on = channel == kSharedWith7 ? 7 : channel;
    return 1500000 + 125L * on; // 150.0125 MHz and up, on the 12.5 kHz grid
}

// The time from the SQ at or before `ms` to the next one: the polling period there.
double PeriodAt(const std::vector<double>& squelch, double ms) {
    // `squelch` must ascend. With SQs at 100, 220 and 350, a time of 220 gives 350 - 220 = 130. A
    // time before 100, or at 350 or later, lacks an SQ on one side and gives 0.
    auto next = std::upper_bound(squelch.begin(), squelch.end(), ms);
    if (next == squelch.begin() || next == squelch.end()) {
        return 0;
    }
    return *next - *(next - 1);
}

} // namespace

// Reads Linux's /proc. What cannot be found there keeps its starting value of -1, and
// RunMonitorCase takes a negative cpuSeconds to mean that there is no sample.
ProcessUsage UsageOf(pid_t pid) {
    ProcessUsage usage;
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The process name stands in parentheses and may itself hold blanks or a ')', so counting
    // fields from the start of the line could go wrong. The last ')' ends the name, and two
    // characters further on is the state.
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        double utime = 0;
        double stime = 0;
        // After the name: state is field 3; utime and stime are fields 14 and 15.
        for (int n = 3; n <= 15 && fields >> field; ++n) {
            utime = n == 14 ? std::stod(field) : utime;
            stime = n == 15 ? std::stod(field) : stime;
        }
        // Both counts are in clock ticks: at 100 ticks a second, a utime of 250 and an stime of 50
        // make 3 s.
        usage.cpuSeconds = (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // The figure is in kB; stod skips the blanks before it and stops at the unit, so 20480
            // kB gives 20 MB.
            usage.rssMb = std::stod(line.substr(6)) / 1024.0;
        }
    }
    return usage;
}

// Sums the products of the distances from the means. For (0, 1), (1, 3) and (2, 5) the means are 1
// and 3, sxy is 4 and sxx is 2, so the slope is 2. Fewer than two points, or points that share one
// x, have no slope and give 0.
double Slope(const std::vector<std::pair<double, double>>& points) {
    if (points.size() < 2) {
        return 0;
    }
    double sx = 0;
    double sy = 0;
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
    }
    const double n = static_cast<double>(points.size());
    double sxy = 0;
    double sxx = 0;
    for (const auto& [x, y] : points) {
        sxy += (x - sx / n) * (y - sy / n);
        sxx += (x - sx / n) * (x - sx / n);
    }
    return sxx > 0 ? sxy / sxx : 0;
}

Plan MakePlan(unsigned seed, double minutes) {
    Plan plan;
    plan.names = "Location,Name,Frequency\r\n";
    for (int c = 1; c <= kChannels; ++c) {
        sim::Channel channel;
        channel.frequency = Units(c);
        channel.delay = c == 4 || c == 12;
        // The same line goes into the simulator's memory and into the backup, so the table handed
        // to the monitor agrees with what the scanner holds. Tags go into the memory and the names
        // file, not into the backup.
        const std::string line = sim::FormatChannelLine(c, channel);
        plan.memory += line + "\n";
        const double mhz = static_cast<double>(Units(c)) / 10000.0;
        plan.backup += ChannelFileLine(c, mhz, line) + "\r\n";
        if (c % 3 == 0) {
            const std::string tag = "TAG " + std::to_string(c);
            plan.memory += sim::FormatTagLine(c, tag) + "\n";
            plan.names += std::to_string(c) + "," + tag + "," + FourDecimal(mhz) + "\r\n";
        }
    }
    // The seed fixes the generator's numbers, but how the distributions turn them into values is
    // up to the standard library. A seed repeats its schedule with the same build, not necessarily
    // with another library.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> gap(0.5, 3.0);
    // Drawn evenly on a logarithmic scale, so short transmissions are as well represented as long
    // ones: half of them fall below sqrt(0.5 * 30), about 3.9 s, where an even draw would put the
    // middle at 15.25 s.
    std::uniform_real_distribution<double> logLength(std::log(0.5), std::log(30.0));
    std::uniform_int_distribution<int> channel(1, kChannels);
    std::uniform_int_distribution<int> level(20, 255);
    // The last ten seconds stay quiet, so that the monitor is still polling after the last
    // transmission ends; Judge drops one that has no SQ after it. For 30 minutes the last end is
    // at 1790 s at the latest. The first transmission that does not fit ends the schedule, even if
    // a shorter one would fit.
    const double lastEnd = minutes * 60 - 10;
    for (double at = kFirstStartS;;) {
        const double length = std::exp(logLength(random));
        if (at + length > lastEnd) {
            break;
        }
        char line[96];
        std::snprintf(line, sizeof line, "%d %d %.3f %.3f\n", channel(random), level(random), at,
                      at + length);
        plan.schedule += line;
        ++plan.scheduled;
        // The next start is counted from this one's end, so no two transmissions overlap.
        at += length + gap(random);
    }
    return plan;
}

LogFacts ReadLogFacts(const std::string& log, int baud) {
    // Three characters of ten bits each, in ms: 3.125 at 9600 baud and 1.5625 at 19200.
    const double crMs = 3 * 10000.0 / baud; // "SQ" CR
    LogFacts facts;
    std::size_t at = 0;
    while (at < log.size()) {
        // find gives npos when the last line has no line feed; min turns that into the end of the
        // log, and `at` then moves past it and ends the loop.
        const std::size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        const std::size_t note = line.find(" note wall clock at 0 ms: ");
        if (note != std::string::npos) {
            // 26 is the length of the text searched for, so the number starts right after it.
            // Change both together.
            facts.wallAtZeroMs = std::stoll(line.substr(note + 26));
        }
        // The log shows a CR as a backslash and an r, hence the doubled backslash. Having it in
        // the pattern keeps out longer commands that merely begin with SQ or SG. word[5] is the Q
        // or the G.
        for (const char* word : {" rx SQ\\r", " rx SG\\r"}) {
            if (line.find(word) != std::string::npos) {
                if (facts.questions.empty()) {
                    // The offset of the line's start, so that RunMonitorCase can cut off the
                    // traffic before the watch, such as the key that started the scan.
                    facts.firstQuestionAt = at;
                }
                facts.questions.push_back({std::stod(line) + crMs, word[5] == 'G'});
            }
        }
        at = end + 1;
    }
    return facts;
}

// Fills in the counts and errors of `result` and appends to its note. The minutes, the number
// scheduled, and the processor and memory figures are left to the caller.
void Judge(MonitorResult& result, const LogFacts& facts, const std::string& log,
           const std::vector<monitor::Transmission>& records) {
    std::vector<double> squelch;
    std::vector<double> quiet;
    std::vector<double> open;
    for (std::size_t i = 0; i < facts.questions.size(); ++i) {
        if (facts.questions[i].signal) {
            continue;
        }
        // An SQ that comes straight after an SG closes a period in which a signal was followed up.
        // With SQ at 0, SQ at 60, SG at 90 and SQ at 150, `quiet` gets 60 and `open` gets 90.
        if (!squelch.empty()) {
            const bool asked = i > 0 && facts.questions[i - 1].signal;
            (asked ? open : quiet).push_back(facts.questions[i].ms - squelch.back());
        }
        squelch.push_back(facts.questions[i].ms);
    }
    if (squelch.size() < 2) {
        result.note += "no watch in the simulator's log; ";
        return;
    }
    result.quietPeriodMs = Median(quiet);
    result.openPeriodMs = Median(open);
    // Records carry Unix time and the simulator's log counts from its own zero. Subtracting the
    // wall clock at that zero puts both on the simulator's clock.
    auto simMs = [&facts](const monitor::Stamp& stamp) {
        return static_cast<double>(stamp.unixMs - facts.wallAtZeroMs);
    };
    std::vector<sim::ScanEvent> heard;
    for (const sim::ScanEvent& event : sim::HeardOfLog(log)) {
        // Both ends must lie strictly between the first and the last SQ. The monitor had a chance
        // to see them, and PeriodAt finds an SQ on either side of them.
        if (event.fromMs > squelch.front() && event.toMs < squelch.back()) {
            heard.push_back(event);
        }
    }
    result.heard = static_cast<int>(heard.size());
    result.records = static_cast<int>(records.size());
    std::vector<double> errors;
    for (const sim::ScanEvent& truth : heard) {
        if (truth.toMs - truth.fromMs < kLongMs) {
            continue;
        }
        ++result.heardLong;
        const monitor::Transmission* best = nullptr;
        // Starting from 0 means that a record which merely touches the transmission does not
        // match. Of several on the same frequency the one with the longest overlap wins. A record
        // is not used up by a match, so one that spans two transmissions counts as finding both.
        double bestOverlap = 0;
        for (const monitor::Transmission& record : records) {
            const double overlap = std::min(simMs(record.end), truth.toMs) -
                                   std::max(simMs(record.start), truth.fromMs);
            if (record.units == truth.frequency && overlap > bestOverlap) {
                best = &record;
                bestOverlap = overlap;
            }
        }
        if (best == nullptr) {
            continue;
        }
        ++result.foundLong;
        const std::pair<double, double> ends[] = {{simMs(best->start), truth.fromMs},
                                                  {simMs(best->end), truth.toMs}};
        for (const auto& [recorded, real] : ends) {
            // With SQs 120 ms apart, an end that is 90 ms off is within a period and scores 0.75;
            // one that is 150 ms off counts in outOfPeriod and scores 1.25.
            const double error = std::abs(recorded - real);
            const double period = PeriodAt(squelch, real);
            errors.push_back(error);
            result.outOfPeriod += error > period ? 1 : 0;
            result.worstInPeriods =
                std::max(result.worstInPeriods, period > 0 ? error / period : 0);
        }
    }
    for (const monitor::Transmission& record : records) {
        const bool real = std::any_of(heard.begin(), heard.end(), [&](const sim::ScanEvent& e) {
            return e.frequency == record.units && simMs(record.start) < e.toMs &&
                   simMs(record.end) > e.fromMs;
        });
        result.invented += real ? 0 : 1;
    }
    result.medianErrorMs = Median(errors);
}

bool StartWithErrors(ChildProcess& child, const std::string& program, std::vector<std::string> args,
                     const std::string& errFile) {
    // The shell takes `program` as $0 and `errFile` as $1; shift drops the latter, and "$@" passes
    // the rest on with blanks intact. exec replaces the shell, so the child's pid is the program's
    // own, which UsageOf and terminate rely on. The shell starts even if the program cannot be
    // run; that shows in the exit status.
    args.insert(args.begin(),
                {"-c", "err=\"$1\"; shift; exec \"$0\" \"$@\" 2>\"$err\"", program, errFile});
    return child.start("/bin/sh", args);
}

bool WritePlan(const std::string& folder, const Plan& plan) {
    // Stops at the first failure, leaving the later files unwritten. StartScanning names
    // memory.txt and activity.txt to the simulator, and the monitor gets backup.txt through
    // --channels-from, so the names must stay in step.
    return WriteFile(folder + "/memory.txt", plan.memory) &&
           WriteFile(folder + "/backup.txt", plan.backup) &&
           WriteFile(folder + "/backup-names.csv", plan.names) &&
           WriteFile(folder + "/activity.txt", plan.schedule);
}

// The caller owns `simulator` and must keep it alive as long as the connection is used. The caller
// must also have made the ports folder and written the plan.
std::optional<std::vector<std::string>>
StartScanning(ChildProcess& simulator, const std::string& folder, int baud, double delayMs,
              double jitterMs, const QStringList& more, const BenchSettings& settings,
              const std::string& cliPath, std::string& note) {
    auto file = [&folder](const char* name) { return folder + "/" + name; };
    QStringList simArgs = SimulatorArgs(
        {1, file("ports"), baud, delayMs, jitterMs, file("traffic.log"), file("memory.txt")},
        settings);
    simArgs << "--activity" << QString::fromStdString(file("activity.txt")) << more;
    if (!StartChild(simulator, QString::fromStdString(settings.simPath), simArgs)) {
        note = "the simulator did not start";
        return std::nullopt;
    }
    std::error_code ec;
    // Follows the link to the real device, so the port must exist by the time StartChild returns.
    // With an error code passed in, a missing port gives an empty path and not an exception.
    const std::string device = fs::canonical(file("ports/COM1"), ec).string();
    const std::vector<std::string> connection = {"--device", device, "--baud",
                                                 std::to_string(baud)};
    std::vector<std::string> scan = {"send", "KEY00"};
    scan.insert(scan.end(), connection.begin(), connection.end());
    ChildProcess key;
    // Waits for the command to exit, so that it is off the line before the monitor opens the same
    // device.
    if (!StartWithErrors(key, cliPath, scan, file("scan.err")) || key.waitExit(30000) != 0) {
        note = "SCAN was not taken: " + ReadFile(file("scan.err"));
        return std::nullopt;
    }
    return connection;
}

MonitorResult RunMonitorCase(const MonitorCase& bench, const BenchSettings& settings,
                             const std::string& cliPath, double minutes) {
    MonitorResult result;
    // Declared before the child processes, so it is destroyed, and the folder removed, after they
    // are.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    auto file = [&folder](const char* name) { return folder + "/" + name; };
    fs::create_directories(file("ports"));
    const Plan plan = MakePlan(settings.seed, minutes);
    result.scheduled = plan.scheduled;
    if (!WritePlan(folder, plan)) {
        result.note = "cannot write into " + folder;
        return result;
    }
    ChildProcess simulator;
    const std::optional<std::vector<std::string>> connection =
        StartScanning(simulator, folder, bench.baud, bench.delayMs, bench.jitterMs, {}, settings,
                      cliPath, result.note);
    if (!connection) {
        return result;
    }
    std::vector<std::string> watch = {"monitor", "-o", file("log.csv"), "--channels-from",
                                      file("backup.txt")};
    watch.insert(watch.end(), connection->begin(), connection->end());
    ChildProcess monitor;
    const auto started = std::chrono::steady_clock::now();
    if (!StartWithErrors(monitor, cliPath, watch, file("monitor.err"))) {
        result.note = "monitor did not start";
        return result;
    }
    auto elapsed = [&started] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    std::vector<std::pair<double, double>> rss; // hours, MB
    ProcessUsage settled;
    double settledAt = 0;
    ProcessUsage last;
    double lastAt = 0;
    while (elapsed() < minutes * 60 && monitor.running()) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kSampleEveryS));
        const ProcessUsage now = UsageOf(monitor.pid());
        const double at = elapsed();
        // Skips a failed reading and the settling time. The first sample kept becomes the base
        // line, and the -1 that `settled` starts with marks that there is none yet.
        if (now.cpuSeconds < 0 || at < kSettleS) {
            continue;
        }
        if (settled.cpuSeconds < 0) {
            settled = now;
            settledAt = at;
        }
        last = now;
        lastAt = at;
        rss.push_back({at / 3600.0, now.rssMb});
    }
    // Must be asked before terminate: it tells a monitor that quit by itself from one that was
    // stopped here.
    const bool stillWatching = monitor.running();
    monitor.terminate();
    const int status = monitor.waitExit(30000);
    // The simulator stops after the monitor, so that its log covers the whole watch. Both files
    // are read once the two are down.
    simulator.stop(10000);
    result.minutes = elapsed() / 60.0;
    if (!stillWatching || status != 0) {
        result.note += "monitor ended with " + std::to_string(status) + ": " +
                       ReadFile(file("monitor.err")) + "; ";
    }
    // A run too short for two samples after settling leaves these figures at 0. Otherwise, 1.2 s
    // used by 60 s and 4.7 s by 1810 s give 100 * 3.5 / 1750 = 0.2 %.
    if (lastAt > settledAt) {
        result.cpuPercent = 100.0 * (last.cpuSeconds - settled.cpuSeconds) / (lastAt - settledAt);
        result.rssFirstMb = settled.rssMb;
        result.rssLastMb = last.rssMb;
        result.growthMbPerHour = Slope(rss);
    }

    const std::string log = ReadFile(file("traffic.log"));
    const LogFacts facts = ReadLogFacts(log, bench.baud);
    monitor::LogRead read;
    monitor::ReadLog(ReadFile(file("log.csv")), "log.csv", read);
    if (!read.problems.empty()) {
        result.note += monitor::ProblemText(read.problems.front()) + "; ";
    }
    Judge(result, facts, log, read.records);
    if (facts.firstQuestionAt != std::string::npos && facts.questions.size() > 1) {
        const std::string_view watched = std::string_view(log).substr(facts.firstQuestionAt);
        const LineTiming timing = TimeTheLine(watched, bench.baud);
        const double seconds = (facts.questions.back().ms - facts.questions.front().ms) / 1000.0;
        // The span from the first question to the last holds one question fewer than were asked:
        // 101 questions over 10 s make 10 a second.
        const double commands = static_cast<double>(facts.questions.size() - 1);
        result.commandsPerSecond = seconds > 0 ? commands / seconds : 0;
        result.allowedPerSecond = timing.floorSeconds > 0 ? commands / timing.floorSeconds : 0;
        result.turnaroundMs = Median(timing.turnaroundsMs);
    }
    // Set even when the note reports trouble along the way; false means that the case never got as
    // far as being judged.
    result.ran = true;
    return result;
}

std::vector<MonitorRow> RunMonitorCases(const std::vector<MonitorCase>& cases,
                                        const BenchSettings& settings, const std::string& cliPath,
                                        double minutes) {
    // Sized before the first thread starts, because the threads hold references into it and
    // growing it would move the rows. Each thread writes its own row, so no lock is needed, and
    // the joins come before the rows are returned.
    std::vector<MonitorRow> rows(cases.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        rows[i].bench = cases[i];
        threads.emplace_back([&rows, &settings, &cliPath, minutes, i] {
            rows[i].result = RunMonitorCase(rows[i].bench, settings, cliPath, minutes);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return rows;
}

void PrintMonitorResult(const MonitorRow& row) {
    const MonitorResult& r = row.result;
    std::cout << "monitor " << row.bench.baud << " baud, " << DelayText(row.bench) << ": "
              << (r.ran ? "" : "not run, ") << Fixed(r.minutes, 1) << " min, " << r.scheduled
              << " on the air, " << r.heard << " heard, " << r.foundLong << " of " << r.heardLong
              << " of 1 s or more found, " << r.invented << " invented, " << r.outOfPeriod
              << " ends beyond a period, " << Fixed(r.commandsPerSecond, 1) << " of "
              << Fixed(r.allowedPerSecond, 1) << " questions a second, CPU "
              << Fixed(r.cpuPercent, 2) << " %, memory " << Fixed(r.rssFirstMb, 1) << " -> "
              << Fixed(r.rssLastMb, 1) << " MB" << (r.note.empty() ? "" : " (" + r.note + ")")
              << std::endl;
}

void PrintMonitorTable(const std::vector<MonitorRow>& rows) {
    std::cout << "\n| monitor | Baud | Reply delay | Minutes | On the air | Heard | Found, 1 s or "
                 "more | Invented | Polling period, quiet / on the air (ms) | Start and end "
                 "error, median (ms) | Worst, in periods | Questions a second / allowed | CPU (% "
                 "of a core) | Memory (MB) | Growth (MB/h) |\n"
                 "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    // The cells must follow the order of the 15 headings above.
    for (const MonitorRow& row : rows) {
        const MonitorResult& r = row.result;
        std::cout << "| --channels-from | " << row.bench.baud << " | " << DelayText(row.bench)
                  << " | " << Fixed(r.minutes, 1) << " | " << r.scheduled << " | " << r.heard
                  << " | " << r.foundLong << " of " << r.heardLong << " | " << r.invented << " | "
                  << Fixed(r.quietPeriodMs, 1) << " / " << Fixed(r.openPeriodMs, 1) << " | "
                  << Fixed(r.medianErrorMs, 1) << " | " << Fixed(r.worstInPeriods, 2) << " | "
                  << Fixed(r.commandsPerSecond, 1) << " / " << Fixed(r.allowedPerSecond, 1) << " = "
                  << Ratio(r.commandsPerSecond, r.allowedPerSecond) << " | "
                  << Fixed(r.cpuPercent, 2) << " | " << Fixed(r.rssFirstMb, 1) << " -> "
                  << Fixed(r.rssLastMb, 1)
                  << " | "
                  // A slope of a few kB an hour either way is no growth.
                  << Fixed(std::abs(r.growthMbPerHour) < 0.005 ? 0.0 : r.growthMbPerHour, 2)
                  << " |\n";
    }
    std::cout << std::flush;
}

} // namespace veldrix::bench
