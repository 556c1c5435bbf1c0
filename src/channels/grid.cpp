/*
 * Moves frequencies to the nearer point of two grids and sorts the rows, in place on the caller's
 * table. StepRound writes RoundToGrid's choice and its tag into each row; ShellSort then compares
 * FreqMHz alone and carries the tag along. Nothing is kept between calls.
 */
#include "channels/grid.h"

#include "channels/scanner.h"

#include <cmath>
#include <utility>

// The arithmetic below must stay in plain IEEE double, operation by operation: the
// tag of a frequency on both grids depends on the last bit of these products.

namespace veldrix {

double GridCandidate(double f, double s) {
    const double q = f / s;
    const double k = std::floor(q);
    const double lo = k * s;
    const double hi = (k + 1.0) * s;
    return std::fabs(lo - f) <= std::fabs(hi - f) ? lo : hi;
}

GridPoint RoundToGrid(double f) {
    const double c5 = GridCandidate(f, scanner::kStep5k);
    const double c12 = GridCandidate(f, scanner::kStep12k5);
    // 146.537 gives 146.535 on the 5 kHz grid (0.002 away) and 146.5375 on the other (0.0005
    // away), so the second wins.
    if (std::fabs(c5 - f) <= std::fabs(c12 - f)) {
        return {c5, scanner::kTag5k};
    }
    return {c12, scanner::kTag12k5};
}

void StepRound(ChannelTable& table, int count) {
    for (int i = 1; i <= count; ++i) {
        ChannelEntry& row = table(i);
        const GridPoint point = RoundToGrid(row.FreqMHz);
        row.FreqMHz = point.mhz;
        row.StepTag = point.tag;
    }
}

void ShellSort(ChannelTable& table, int count, const SortPassObserver& onPass) {
    for (int gap = count / 2; gap > 0; gap /= 2) {
        int limit = count - gap;
        do {
            int last = 0;
            int exchanges = 0;
            for (int i = 1; i <= limit; ++i) {
                ChannelEntry& a = table(i);
                ChannelEntry& b = table(i + gap);
                if (a.FreqMHz > b.FreqMHz) {
                    std::swap(a.FreqMHz, b.FreqMHz);
                    std::swap(a.StepTag, b.StepTag);
                    last = i;
                    ++exchanges;
                }
            }
            if (onPass) {
                onPass(SortPass{gap, limit, exchanges, last});
            }
            // Pairs beyond the last exchange were found in order and not touched since, so the
            // next pass may stop there. No exchange gives 0 and ends this gap.
            limit = last;
        } while (limit > 0);
    }
}

void ShellSort(ChannelTable& table, int count) {
    ShellSort(table, count, {});
}

} // namespace veldrix
