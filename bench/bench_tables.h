#pragma once
// What the benchmark prints: a line for each case as it ends, then the tables that
// the README's performance section shows.

#include "bench_case.h"
#include "bench_flood.h"

#include <string>
#include <vector>

namespace veldrix::bench {

inline constexpr Waiting kWaitings[] = {Waiting::FixedPauses, Waiting::Polling, Waiting::Events};

struct Row {
    BenchCase bench;
    CaseResult result;
};

struct FloodRow {
    FloodCase flood;
    FloodResult result;
};

// `value` with `decimals` decimals; "?" when it does not fit.
std::string Fixed(double value, int decimals);
// a / b to three decimals; "-" without a b.
std::string Ratio(double a, double b);
// A case's reply delay and its jitter: "20 ms ± 10 ms".
std::string DelayText(double delayMs, double jitterMs);
template <typename Case> std::string DelayText(const Case& bench) {
    return DelayText(bench.delayMs, bench.jitterMs);
}

void PrintCase(const Row& row);
// `platform`: the window's Qt platform, named under the table.
void PrintTable(const std::vector<Row>& rows, int channels, const std::string& platform);
// Each Hamlib save beside the headless read-backs of the same speed and delay.
void PrintHamlibComparison(const std::vector<Row>& rows);

void PrintFlood(const FloodRow& row);
void PrintFloodTable(const std::vector<FloodRow>& rows);

} // namespace veldrix::bench
