#pragma once
// veldrix-cli monitor as a user runs it, for half an hour and more, watching the
// simulated scanner scan through a schedule of transmissions: what it found against
// what the simulated receiver heard, how fast it polled against what the line and the
// reply delays allow, and its processor time and memory over the run.

#include "bench_case.h"

#include <string>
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

} // namespace veldrix::bench
