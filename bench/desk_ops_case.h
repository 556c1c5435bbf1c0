#pragma once
// VELDRIX Desk's scanner operations against the simulated scanner: its read of all 500
// channels into a backup beside veldrix-cli backups --take on the same simulator, the
// event loop's longest gap during that read, a write of 10 changed channels (its backup,
// the programming and the verify), the start-up to a grid of 500 channels, and the
// veldrix-desk program's peak memory with that grid.

#include "bench_case.h"

#include <string>
#include <vector>

namespace veldrix::bench {

struct DeskOpsResult {
    bool ran = false;
    std::string note;
    int baud = 9600;
    double delayMs = 20;
    double cliSeconds = 0;   // veldrix-cli backups --take, from its start to its exit
    double deskSeconds = 0;  // the Desk's Read, connecting first, to the grid shown
    double longestGapMs = 0; // the event loop's longest gap during the Desk's read
    double writeSeconds = 0; // Write of 10 changed channels: backup, program, verify
    int written = 0;         // channels it programmed
    bool verified = false;
    double startMs = 0;   // the window made, a 500-channel backup opened and shown
    double peakRssMb = 0; // veldrix-desk with that file open, offscreen
};

// When `named`: the case at 9600 baud and the reply delay given (20 ms without one).
std::vector<DeskOpsResult> RunDeskOpsNamed(bool named, const BenchSettings& settings,
                                           const std::string& cliPath, const std::string& deskPath,
                                           double delayMs);
void PrintDeskOpsTable(const std::vector<DeskOpsResult>& rows);

} // namespace veldrix::bench
