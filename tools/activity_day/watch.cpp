/*
 * Runs a monitor's listener against the simulated scanner on a virtual clock, with no real
 * waiting. Each question the listener holds is executed by the core at the clock's time and the
 * answer handed back, until none is left. The poll is then closed, its transmissions are
 * collected, and the next poll starts where the clock stands.
 */
#include "watch.h"

#include <cmath>

namespace veldrix::sim {

std::vector<monitor::Transmission> Watch(ScannerCore& core, monitor::Tracker& tracker,
                                         const WatchPlan& plan) {
    std::vector<monitor::Transmission> records;
    monitor::Listener listener(tracker, plan.nameByDisplay);
    auto took = [&plan](monitor::Question::Kind kind) {
        switch (kind) {
        case monitor::Question::Kind::Squelch:
            return plan.squelchMs;
        case monitor::Question::Kind::Signal:
            return plan.signalMs;
        case monitor::Question::Kind::Channel:
            return plan.channelMs;
        case monitor::Question::Kind::Tag:
            return plan.tagMs;
        }
        return plan.squelchMs;
    };
    // The end is tested only between polls, so one begun just before `toMs` is finished and the
    // clock can pass it.
    for (double at = plan.fromMs; at < plan.toMs;) {
        while (const std::optional<monitor::Question> question = listener.next()) {
            const std::int64_t ms = std::llround(at);
            core.setTime(at);
            listener.answer(ms, {plan.wallStartMs + ms, plan.utcOffsetSeconds},
                            core.execute(question->line));
            // With the default plan, an SQ asked at 0 ms puts the next question at 26 ms.
            at += took(question->kind);
        }
        for (monitor::Transmission& t : listener.endPoll()) {
            records.push_back(std::move(t));
        }
    }
    if (auto last = tracker.finish()) {
        records.push_back(std::move(*last));
    }
    return records;
}

} // namespace veldrix::sim
