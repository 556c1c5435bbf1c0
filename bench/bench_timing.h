#pragma once
// Timings read off the simulator's traffic log: how long the program took to
// send its next line once an answer was in, and the reply delays the simulator
// drew. Pure: no Qt, no clock.

#include "bench_case.h"
#include "bench_checks.h"

#include <string>
#include <string_view>
#include <vector>

namespace veldrix::bench {

struct LineTiming {
    // For every line the program sent after an answer had ended: from the
    // answer's CR leaving the simulator to the line's first byte reaching it.
    std::vector<double> turnaroundsMs;
    // The reply delays the simulator drew, summed: from the moment a command had
    // crossed the line (10 bits a character), or the answer before it had gone out if
    // that was later, to its answer's first byte. Working on commands one after
    // another, the simulator starts a delay only then; with overlapping delays, what
    // passed while an earlier answer was still on the line costs the line nothing.
    double drawnDelaySeconds = 0;
    // Stop and wait at its best: for every group of lines the program sent at once,
    // from its first byte reaching the simulator to its last answer's CR, less the
    // simulator's own lateness. That is every byte that has to cross the line before
    // the next can go, at 10 bits a character, and every reply delay as drawn; a LF
    // after a command's CR, or a command sent with another, crosses while the
    // scanner already works on an answer.
    double floorSeconds = 0;
    // How much later than its own schedule the simulator got its answers out, summed:
    // from an answer's first byte to its CR, beyond 10 bits a character (a busy machine).
    double simulatorLateSeconds = 0;
};

LineTiming TimeTheLine(std::string_view log, int baud);

struct LineFigures {
    Traffic traffic;
    LineTiming timing;
};

// A transfer's line read off its traffic log: its wire time, the reply delays and
// the floor go into `result`; the traffic and the timing for what else a case needs.
LineFigures AddLineFigures(CaseResult& result, std::string_view log, int baud);

// The middle value (the mean of the middle two for an even count); 0 when empty.
double Median(std::vector<double> values);

} // namespace veldrix::bench
