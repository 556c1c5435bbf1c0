/*
 * Measures how a monitor gets going while the scanner is already busy: when it first polls, which
 * transmission its first record belongs to and how many before that it missed. It borrows the
 * plan, the start of the simulator and the general judging from the monitor cases, but swaps in a
 * denser schedule and adds a judgement of the start. RunStartCasesNamed builds the rows for the
 * chosen speeds, delays and variants, runs them in parallel threads and prints a line for each,
 * and PrintStartTable sets the same rows out as a table.
 */
#include "monitor_start.h"

#include "bench_support.h"
#include "bench_tables.h"
#include "monitor/log_reader.h"
#include "scanner_core.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace veldrix::bench {

namespace {

namespace fs = std::filesystem;

// JudgeStart leaves out a transmission with less than this left on the air after the monitor's
// start.
constexpr double kLongMs = 1000;

// Uses the system clock because the result is compared with the wall clock in the simulator's log
// and with the records' Unix times; a steady clock has no tie to either.
std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Transmissions one after another from the simulator's start on, 1.5 to 5 s each,
// 0.3 to 1.5 s apart, on random channels of the plan: one is on the air, or about to
// be, whenever the monitor starts.
std::string BusySchedule(unsigned seed, double minutes, int& scheduled) {
    // MakePlan seeds its generator with the plain seed; changing it here gives this schedule a
    // sequence of its own, still fixed by the seed.
    std::mt19937 random(seed ^ 0x51a7u);
    std::uniform_real_distribution<double> gap(0.3, 1.5);
    std::uniform_real_distribution<double> length(1.5, 5.0);
    // The upper bound must equal the number of channels MakePlan writes, as the constant for it is
    // not visible here.
    std::uniform_int_distribution<int> channel(1, 20);
    std::uniform_int_distribution<int> level(20, 255);
    std::string schedule;
    scheduled = 0;
    // Runs 20 s past the watch, because the simulator starts earlier than the monitor and its
    // clock is ahead by then. For one minute, the last transmission starts before 80 s.
    for (double at = 0.2; at < minutes * 60 + 20;) {
        const double lasts = length(random);
        char line[96];
        std::snprintf(line, sizeof line, "%d %d %.3f %.3f\n", channel(random), level(random), at,
                      at + lasts);
        schedule += line;
        ++scheduled;
        at += lasts + gap(random);
    }
    return schedule;
}

std::string Variant(const StartCase& bench) {
    // Tested first, because the rows for the earlier program also have channelsFrom false and
    // would otherwise be named after the display names.
    if (bench.before) {
        return "before: the table read first";
    }
    return bench.channelsFrom ? "--channels-from" : "the display names";
}

std::size_t Count(const std::string& log, const std::string& line) {
    std::size_t count = 0;
    // The search resumes one character after each hit and ends when find gives npos.
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
        ++count;
    }
    return count;
}

// A transmission as the simulator's log has it when it went off the air.
struct OnAir {
    long units = 0;
    double fromMs = 0;
    double toMs = 0;
};

// "<blanks><ms> air C007 S128 1200.000 5678.901 heard": each transmission, in the order
// they came on the air; `units` from the memory the simulator was given.
std::vector<OnAir> AirOfLog(const std::string& log, const std::string& memory) {
    // The air lines name a channel while records name a frequency, so the memory text is read back
    // to get from one to the other. Lines that do not parse as a channel are passed over.
    std::map<int, long> units;
    std::istringstream lines(memory);
    for (std::string line; std::getline(lines, line);) {
        if (const auto channel = sim::ParseChannelLine(line)) {
            units[channel->first] = channel->second.frequency;
        }
    }
    std::vector<OnAir> air;
    std::istringstream records(log);
    for (std::string record; std::getline(records, record);) {
        const std::size_t at = record.find(" air C");
        int channel = 0;
        int level = 0;
        OnAir on;
        // A line counts if all four values can be read. In the example above, C007 reads as 7,
        // which in MakePlan's memory is 1500875 units, and the times are 1200 and 5678.901 ms.
        if (at != std::string::npos && std::sscanf(record.c_str() + at, " air C%d S%d %lf %lf",
                                                   &channel, &level, &on.fromMs, &on.toMs) == 4) {
            // A channel without a line in the memory gets 0 here.
            on.units = units[channel];
            air.push_back(on);
        }
    }
    // The log has them in the order they ended; JudgeStart numbers them by when they began.
    std::stable_sort(air.begin(), air.end(),
                     [](const OnAir& a, const OnAir& b) { return a.fromMs < b.fromMs; });
    return air;
}

// What was on the air from the monitor's start on (1 s of it at least) against its
// records: which one the first record is, and how many before it have no record.
void JudgeStart(StartResult& result, const LogFacts& facts, const std::string& log,
                const std::vector<OnAir>& air, const std::vector<monitor::Transmission>& records,
                std::int64_t startedWallMs) {
    // The monitor's start on the simulator's clock. If zero was at wall time 1000000 and the
    // monitor started at 1003000, this is 3000, and a first question at 3450 makes firstPollS
    // 0.45.
    const double startedMs = static_cast<double>(startedWallMs - facts.wallAtZeroMs);
    result.firstPollS =
        facts.questions.empty() ? 0 : (facts.questions.front().ms - startedMs) / 1000;
    auto simMs = [&facts](const monitor::Stamp& stamp) {
        return static_cast<double>(stamp.unixMs - facts.wallAtZeroMs);
    };
    // Same frequency and a real overlap; a record that ends just as the transmission begins does
    // not match.
    auto matches = [&simMs](const monitor::Transmission& r, const OnAir& on) {
        return r.units == on.units && simMs(r.start) < on.toMs && simMs(r.end) > on.fromMs;
    };
    // What is on the air as the simulator stops has no air record yet: its heard one.
    std::vector<OnAir> heard;
    for (const sim::ScanEvent& event : sim::HeardOfLog(log)) {
        heard.push_back({event.frequency, event.fromMs, event.toMs});
    }
    for (const monitor::Transmission& r : records) {
        const auto real = [&](const OnAir& on) { return matches(r, on); };
        // Compared with everything in the log, while Judge compares with transmissions that lie
        // wholly inside the watch. A record of one cut off by the start or the end of the watch is
        // therefore not counted as invented here.
        const bool any = std::any_of(air.begin(), air.end(), real) ||
                         std::any_of(heard.begin(), heard.end(), real);
        result.invented += any ? 0 : 1;
    }
    if (records.empty()) {
        result.note += "no record; ";
        return;
    }
    const monitor::Transmission& first = records.front();
    result.firstRecordS = static_cast<double>(first.start.unixMs - startedWallMs) / 1000;
    int since = 0;
    for (const OnAir& on : air) {
        // Measured from the monitor's start or the transmission's, whichever is later, so one that
        // was over before the start gives a negative time and drops out too.
        if (on.toMs - std::max(on.fromMs, startedMs) < kLongMs) {
            continue;
        }
        // Numbers from 1 the transmissions that could have been caught. If 0.4 s, 2 s and 3 s were
        // left of three of them and the first record is of the third, the 0.4 s one is passed
        // over, the 2 s one counts as lost, and firstRecordIs is 2.
        ++since;
        if (matches(first, on)) {
            result.firstRecordIs = since;
            return;
        }
        const bool recorded =
            std::any_of(records.begin(), records.end(),
                        [&](const monitor::Transmission& r) { return matches(r, on); });
        result.lostAtStart += recorded ? 0 : 1;
    }
}

// `cliPath` runs SCAN; `program` is the veldrix-cli that watches.
StartResult RunStartCase(const StartCase& bench, const BenchSettings& settings,
                         const std::string& cliPath, const std::string& program, double minutes) {
    StartResult result;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    auto file = [&folder](const char* name) { return folder + "/" + name; };
    fs::create_directories(file("ports"));
    Plan plan = MakePlan(settings.seed, minutes);
    // Replaces both the schedule and the count that MakePlan made; its channels and backup stay in
    // use. This must come before WritePlan, which puts the schedule on disk.
    plan.schedule = BusySchedule(settings.seed, minutes, plan.scheduled);
    if (!WritePlan(folder, plan)) {
        result.note = "cannot write into " + folder;
        return result;
    }
    ChildProcess simulator;
    // The one before was made before veldrix-cli turned the scanner's unasked reports off.
    const QStringList more = bench.before ? QStringList{"--squelch-reports", "off"} : QStringList{};
    const std::optional<std::vector<std::string>> connection =
        StartScanning(simulator, folder, bench.baud, bench.delayMs, bench.jitterMs, more, settings,
                      cliPath, result.note);
    if (!connection) {
        return result;
    }
    std::vector<std::string> watch = {"monitor", "-o", file("log.csv")};
    if (bench.channelsFrom) {
        watch.insert(watch.end(), {"--channels-from", file("backup.txt")});
    }
    watch.insert(watch.end(), connection->begin(), connection->end());
    ChildProcess monitor;
    // Taken just before the launch, so the time to the first poll includes the program's own
    // start-up and whatever it asks the scanner before polling.
    const std::int64_t startedWallMs = WallMs();
    if (!StartWithErrors(monitor, program, watch, file("monitor.err"))) {
        result.note = "monitor did not start";
        return result;
    }
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(minutes * 60);
    // Looks every 200 ms, so a monitor that quits early ends the case soon after and not at the
    // end of its minutes.
    while (std::chrono::steady_clock::now() < until && monitor.running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Asked before terminate, as afterwards a monitor that had quit by itself would look the same
    // as one stopped here.
    const bool stillWatching = monitor.running();
    monitor.terminate();
    const int status = monitor.waitExit(30000);
    simulator.stop(10000);
    if (!stillWatching || status != 0) {
        result.note += "monitor ended with " + std::to_string(status) + ": " +
                       ReadFile(file("monitor.err")) + "; ";
    }
    const std::string log = ReadFile(file("traffic.log"));
    const LogFacts facts = ReadLogFacts(log, bench.baud);
    monitor::LogRead read;
    monitor::ReadLog(ReadFile(file("log.csv")), "log.csv", read);
    if (!read.problems.empty()) {
        result.note += monitor::ProblemText(read.problems.front()) + "; ";
    }
    // Judge does not fill in these two, and the minutes are those asked for, not measured.
    result.watch.scheduled = plan.scheduled;
    result.watch.minutes = minutes;
    Judge(result.watch, facts, log, read.records);
    JudgeStart(result, facts, log, AirOfLog(log, plan.memory), read.records, startedWallMs);
    // Counted over the whole log, with the CR in the pattern so that longer commands do not match.
    result.tagsAsked = static_cast<int>(Count(log, " rx LCD LINE1\\r"));
    result.channelsAsked = static_cast<int>(Count(log, " rx LCD CHN\\r"));
    result.ran = true;
    return result;
}

} // namespace

std::vector<StartRow> RunStartCasesNamed(bool named, const std::vector<int>& bauds,
                                         const std::vector<double>& delays,
                                         const BenchSettings& settings, const std::string& cliPath,
                                         const std::string& beforePath, double minutes) {
    std::vector<StartRow> rows;
    const std::pair<double, double> kDelays[] = {{20, 10}, {120, 60}};
    for (int baud : {9600, 19200}) {
        for (const auto& [delay, jitter] : kDelays) {
            // An empty list lets everything through. The delays are compared exactly, so a request
            // must give 20 or 120 itself; a value in between selects nothing.
            const bool taken =
                (bauds.empty() || std::find(bauds.begin(), bauds.end(), baud) != bauds.end()) &&
                (delays.empty() || std::find(delays.begin(), delays.end(), delay) != delays.end());
            if (!named || !taken) {
                continue;
            }
            // Two rows for each speed and delay, and a third when there is an earlier program to
            // compare with. With 9600 baud chosen, no choice of delay and no earlier program, that
            // makes 2 * 2 = 4 rows; the full set is 12.
            rows.push_back({{baud, delay, jitter, false, false}, {}});
            rows.push_back({{baud, delay, jitter, true, false}, {}});
            if (!beforePath.empty()) {
                rows.push_back({{baud, delay, jitter, false, true}, {}});
            }
        }
    }
    // Starts once the rows are complete, because the threads keep references to them and another
    // push_back could move them. Without `named` there are no rows and nothing runs.
    std::vector<std::thread> threads;
    for (StartRow& row : rows) {
        threads.emplace_back([&row, &settings, &cliPath, &beforePath, minutes] {
            // The earlier program does the watching only; the key that starts the scan is still
            // sent by `cliPath`.
            row.result = RunStartCase(row.bench, settings, cliPath,
                                      row.bench.before ? beforePath : cliPath, minutes);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Printed after the joins, in the order the rows were made, so lines from parallel cases
    // cannot mix.
    for (const StartRow& row : rows) {
        const StartResult& r = row.result;
        std::cout << "monitor start " << row.bench.baud << " baud, " << DelayText(row.bench) << ", "
                  << Variant(row.bench) << ": first poll " << Fixed(r.firstPollS, 2)
                  << " s, first record " << Fixed(r.firstRecordS, 2) << " s (transmission "
                  << r.firstRecordIs << "), " << r.lostAtStart << " lost at the start"
                  << (r.note.empty() ? "" : " (" + r.note + ")") << std::endl;
    }
    return rows;
}

void PrintStartTable(const std::vector<StartRow>& rows) {
    std::cout << "\n| monitor | Baud | Reply delay | Minutes | First poll (s) | First record "
                 "starts (s) | It is transmission | Lost at the start | Found, 1 s or more | "
                 "Invented | Polling period, quiet / on the air (ms) | LCD CHN / LCD LINE1 "
                 "asked |\n"
                 "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    // The cells must follow the 12 headings above. The found counts and the periods come from
    // Judge through `watch`, but the invented count is JudgeStart's.
    for (const StartRow& row : rows) {
        const StartResult& r = row.result;
        std::cout << "| " << Variant(row.bench) << " | " << row.bench.baud << " | "
                  << DelayText(row.bench) << " | " << Fixed(r.watch.minutes, 1) << " | "
                  << Fixed(r.firstPollS, 2) << " | " << Fixed(r.firstRecordS, 2) << " | "
                  << r.firstRecordIs << " | " << r.lostAtStart << " | " << r.watch.foundLong
                  << " of " << r.watch.heardLong << " | " << r.invented << " | "
                  << Fixed(r.watch.quietPeriodMs, 1) << " / " << Fixed(r.watch.openPeriodMs, 1)
                  << " | " << r.channelsAsked << " / " << r.tagsAsked << " |\n";
    }
    std::cout << std::flush;
}

} // namespace veldrix::bench
