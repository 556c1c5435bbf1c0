/*
 * Virtual time moves only by the plan's cost for each question, so the core's clock, the stamps in
 * a poll and the tracker's input agree without any waiting.
 */
#include "watch.h"

#include <cmath>

namespace veldrix::sim {

std::vector<monitor::Transmission> Watch(ScannerCore& core, monitor::Tracker& tracker,
                                         const WatchPlan& plan) {
    std::vector<monitor::Transmission> records;
    auto ask = [&core](double ms, const char* line) {
        core.setTime(ms);
        return core.execute(line).value_or("");
    };
    // The body moves the time on, so squelchMs must be above zero or a closed squelch would hold
    // the loop at one instant.
    for (double at = plan.fromMs; at < plan.toMs;) {
        monitor::Poll poll;
        poll.ms = std::llround(at);
        poll.wall = {plan.wallStartMs + poll.ms, plan.utcOffsetSeconds};
        poll.squelch = monitor::ReadSquelch(ask(at, "SQ"));
        at += plan.squelchMs;
        // SG goes out when SQ's time is up: at 26 and 40 ms, a poll at 0 asks SG at 26 and the
        // next SQ comes at 66, or at 26 with the squelch closed.
        if (poll.squelch == true) {
            poll.signalMs = std::llround(at);
            poll.signalWall = {plan.wallStartMs + *poll.signalMs, plan.utcOffsetSeconds};
            poll.signal = monitor::ReadSignal(ask(at, "SG"));
            at += plan.signalMs;
        }
        for (monitor::Transmission& t : tracker.feed(poll)) {
            records.push_back(std::move(t));
        }
    }
    if (auto last = tracker.finish()) {
        records.push_back(std::move(*last));
    }
    return records;
}

} // namespace veldrix::sim
