#pragma once
// veldrix-cli monitor as a user runs it, for half an hour and more, watching the
// simulated scanner scan through a schedule of transmissions: what it found against
// what the simulated receiver heard, how fast it polled against what the line and the
// reply delays allow, and its processor time and memory over the run.

#include "bench_case.h"
#include "bench_support.h"
#include "monitor/transmission.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace veldrix::bench {

struct MonitorCase {
    int baud = 9600;
    double delayMs = 20;
    double jitterMs = 10;
};

struct MonitorResult {
    bool ran = false;
    std::string note; // what went wrong, if anything
    double minutes = 0;

    int scheduled = 0; // transmissions on the air
    int heard = 0;     // times the simulated receiver's squelch was open while watched
    int heardLong = 0; // of those, 1 s or more
    int foundLong = 0; // of those, recorded
    int records = 0;
    int invented = 0;          // records of no transmission the receiver heard
    int outOfPeriod = 0;       // starts or ends of found ones further than one polling period off
    double worstInPeriods = 0; // the largest error of a start or an end, in polling periods
    double medianErrorMs = 0;  // of every start and end found
    double quietPeriodMs = 0;  // median time from one SQ to the next while nothing is on
    double openPeriodMs = 0;   // median while something is (SQ then SG)
    double turnaroundMs = 0;   // median: an answer's CR to the next question

    double commandsPerSecond = 0;
    double allowedPerSecond = 0; // stop and wait at its best, over the same commands

    double cpuPercent = 0; // of one core, from the first minute to the end
    double rssFirstMb = 0; // resident memory after the first minute
    double rssLastMb = 0;
    double growthMbPerHour = 0; // the slope of resident memory over the run
};

// Runs one case for `minutes` (the schedule fills them); `cliPath`: the veldrix-cli.
MonitorResult RunMonitorCase(const MonitorCase& bench, const BenchSettings& settings,
                             const std::string& cliPath, double minutes);

struct MonitorRow {
    MonitorCase bench;
    MonitorResult result;
};

// The cases run side by side, each against its own simulator.
std::vector<MonitorRow> RunMonitorCases(const std::vector<MonitorCase>& cases,
                                        const BenchSettings& settings, const std::string& cliPath,
                                        double minutes);

void PrintMonitorResult(const MonitorRow& row);
void PrintMonitorTable(const std::vector<MonitorRow>& rows);

// What the monitor's cases share with the start case (monitor_start.cpp):

// What the simulator holds and has on the air, and the channel table monitor is given.
struct Plan {
    std::string memory;
    std::string backup;
    std::string names;
    std::string schedule;
    int scheduled = 0;
};

// 20 channels (two with the delay flag, two holding one frequency, every third with a
// tag) and a schedule of transmissions from 0.5 to 30 s, 0.5 to 3 s apart, filling
// `minutes`.
Plan MakePlan(unsigned seed, double minutes);

// The questions monitor asked, as the simulator's log has them.
struct Question {
    double ms = 0;
    bool signal = false; // SG; otherwise SQ
};

struct LogFacts {
    std::int64_t wallAtZeroMs = 0;
    std::vector<Question> questions;
    std::size_t firstQuestionAt = std::string::npos; // where in the log it is
};

// `baud`: a question counts from when its CR has crossed the line, as the simulator
// works on it then.
LogFacts ReadLogFacts(const std::string& log, int baud);

// The records against what the simulated receiver heard while watched (from the first
// SQ to the last): found, invented, the ends' errors and the polling periods.
void Judge(MonitorResult& result, const LogFacts& facts, const std::string& log,
           const std::vector<monitor::Transmission>& records);

// Processor seconds (user and system) and resident MB of a running process.
struct ProcessUsage {
    double cpuSeconds = -1;
    double rssMb = -1;
};
ProcessUsage UsageOf(pid_t pid);
// The least-squares slope of y over x.
double Slope(const std::vector<std::pair<double, double>>& points);

// Runs `program` with `args`, its standard error into `errFile`.
bool StartWithErrors(ChildProcess& child, const std::string& program, std::vector<std::string> args,
                     const std::string& errFile);

// Writes the plan's memory, backup, names and schedule into `folder`; false when one
// cannot be written.
bool WritePlan(const std::string& folder, const Plan& plan);

// The simulator serving `folder`'s memory and activity on COM1 at `baud`, `more`
// after its arguments, made to scan by veldrix-cli (`cliPath`) sending SCAN: the
// arguments that reach it, or nullopt with `note` saying why.
std::optional<std::vector<std::string>>
StartScanning(ChildProcess& simulator, const std::string& folder, int baud, double delayMs,
              double jitterMs, const QStringList& more, const BenchSettings& settings,
              const std::string& cliPath, std::string& note);

} // namespace veldrix::bench
