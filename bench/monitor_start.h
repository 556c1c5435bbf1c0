#pragma once
// veldrix-cli monitor's first minutes, on a busy scanner: how soon after it was started
// it heard and recorded its first transmission, and how many it lost at the start, with
// and without a channel table from a file.

#include "bench_case.h"
#include "monitor_case.h"

#include <string>
#include <vector>

namespace veldrix::bench {

struct StartCase {
    int baud = 9600;
    double delayMs = 20;
    double jitterMs = 10;
    bool channelsFrom = false; // the table from a backup; otherwise the display names channels
    bool before = false;       // the veldrix-cli given as the one before (which read the table)
};

struct StartResult {
    bool ran = false;
    std::string note;
    double firstPollS = 0;   // from the monitor's start to its first SQ reaching the scanner
    double firstRecordS = 0; // ... to the start of its first record
    int firstRecordIs = 0; // which of the transmissions heard since the start it is (1: the first)
    int lostAtStart = 0;   // heard since the start, 1 s or more of it, before the first record
                           // and never recorded
    int tagsAsked = 0;     // LCD LINE1 questions
    int channelsAsked = 0; // LCD CHN questions
    int invented = 0;      // records of nothing the receiver heard, at any time
    MonitorResult watch;   // the whole run judged as the monitor's case judges it
};

struct StartRow {
    StartCase bench;
    StartResult result;
};

// When `named`: the speeds and reply delays given (none: 9600 and 19200, 20 and 120 ms),
// each with and without --channels-from, and without it with `beforePath` too (an
// earlier veldrix-cli, when given), side by side.
std::vector<StartRow> RunStartCasesNamed(bool named, const std::vector<int>& bauds,
                                         const std::vector<double>& delays,
                                         const BenchSettings& settings, const std::string& cliPath,
                                         const std::string& beforePath, double minutes);

void PrintStartTable(const std::vector<StartRow>& rows);

} // namespace veldrix::bench
