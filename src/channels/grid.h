#pragma once
// Moving frequencies onto the scanner's 5 kHz / 12.5 kHz grids, and the sort.

#include "channels/channel_table.h"

#include <functional>

namespace veldrix {

// The nearer grid point of `f` on the grid of step `s`; exactly halfway goes lower.
// IEEE double arithmetic in a fixed order: q = f / s, k = floor(q), lo = k*s, hi = (k+1)*s.
double GridCandidate(double f, double s);

struct GridPoint {
    double mhz;
    const char* tag; // scanner::kTag5k or scanner::kTag12k5
};

// The nearer of the two grid candidates; at equal distance the 5 kHz grid wins.
GridPoint RoundToGrid(double f);

// Rounds rows 1..count in place (FreqMHz, StepTag); Reply is never touched.
void StepRound(ChannelTable& table, int count);

// Shell sort of rows 1..count, ascending by FreqMHz: halving gaps, each gap worked
// by exchange passes that end at the place of the last exchange. Exchanges FreqMHz
// and StepTag together; equal frequencies are never exchanged; Reply stays put.
void ShellSort(ChannelTable& table, int count);

// One exchange pass of the sort, as seen after it ran.
struct SortPass {
    int gap;
    int limit; // the last row i compared with row i + gap
    int exchanges;
    int last; // row of the last exchange, 0 for none
};
using SortPassObserver = std::function<void(const SortPass&)>;

// The same sort, telling `onPass` about every pass (lets tests follow the passes).
void ShellSort(ChannelTable& table, int count, const SortPassObserver& onPass);

} // namespace veldrix
