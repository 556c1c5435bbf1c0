#pragma once
// VELDRIX Desk watching the simulated scanner, as a user has it: how soon a change on
// the scanner reaches the screen (the Desk's face, its real parts in this process: the
// connection on the real port, the watch, the docks drawn offscreen), how well its hit
// list matches what the simulated receiver heard, and what the veldrix-desk program
// itself costs while it watches, its processor time and its memory over the run.

#include "bench_case.h"

#include <string>
#include <vector>

namespace veldrix::bench {

struct DeskFaceCase {
    int baud = 9600;
    double delayMs = 20;
    double jitterMs = 0;
};

struct DeskFaceResult {
    bool ran = false;
    std::string note;
    double seconds = 0;
    int changes = 0; // changes of the display judged
    int missed = 0;  // of those, never drawn before the next change
    double latencyMedianMs = 0;
    double latencyWorstMs = 0;
    double roundMs = 0; // median: the display's round of the fields, from one LCD SMT to the next
    double worstInRounds = 0;
    double pollMs = 0; // median: from one SQ to the next, something on the air or not
    int heardLong = 0; // transmissions of 1 s or more the receiver heard while watched
    int foundLong = 0; // of those, in the hit list
    int invented = 0;
    int outOfPeriod = 0; // starts or ends further than one polling period off
    double worstInPeriods = 0;
    double cpuPercent = 0; // of one core, this process: the Desk's watch and its drawing
};

struct DeskFaceRow {
    DeskFaceCase bench;
    DeskFaceResult result;
};

// When `named`: each case of the speeds and reply delays given (none given: 9600 and
// 19200, 20 and 120 ms), one after another, each printed as it ends.
std::vector<DeskFaceRow> RunDeskFaceCasesNamed(bool named, const std::vector<int>& bauds,
                                               const std::vector<double>& delays,
                                               const BenchSettings& settings, double seconds);
void PrintDeskFaceTable(const std::vector<DeskFaceRow>& rows);

// The veldrix-desk program connected to the simulator and watching it scan.
struct DeskWatchResult {
    bool ran = false;
    std::string note;
    double minutes = 0;
    int baud = 9600;
    double cpuPercent = 0; // of one core, from the first minute to the end
    double rssFirstMb = 0; // resident memory after the first minute
    double rssLastMb = 0;
    double growthMbPerHour = 0;
};

// When `named`: veldrix-desk (`deskPath`) watches for `minutes` at 9600 baud.
std::vector<DeskWatchResult> RunDeskWatchNamed(bool named, const BenchSettings& settings,
                                               const std::string& deskPath,
                                               const std::string& cliPath, double minutes);
void PrintDeskWatchTable(const std::vector<DeskWatchResult>& rows);

} // namespace veldrix::bench
