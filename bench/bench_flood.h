#pragma once
// The real window, connected to a scanner that never stops talking: what it
// costs, whether the console's text stays exact, and how soon a click is answered.

#include "bench_case.h"

#include <cstddef>
#include <string>

namespace veldrix::bench {

struct FloodCase {
    Waiting waiting = Waiting::Events; // Polling: the console shown at every append, as before
    int baud = 19200;                  // 0: as fast as the line takes it
    double seconds = 60;               // at the line rate
    std::size_t bytes = 0;             // as fast as it goes
};

struct FloodResult {
    bool ran = false;
    double seconds = 0;    // from connecting to the last byte read
    double cpuPercent = 0; // of one core, meanwhile
    std::size_t bytes = 0; // what the scanner sent
    bool exact = false;    // the console holds exactly what came since it was last cleared
    double growthMb = 0;   // resident memory after, less before
    int clicks = 0;
    double clickMedianMs = 0; // from a click's event being posted to its line leaving
    double clickMaxMs = 0;
    std::string note;
};

// `self`: this program, which is also the flood's far end (--flood-peer).
FloodResult RunFlood(const FloodCase& flood, const std::string& self);

} // namespace veldrix::bench
