/*
 * Gives the scanner time by one sleep and yield, or by a loop that sleeps between events. The loop
 * reads no text itself: the receive handler runs during the events, the ledger counts the CRs, and
 * the next pass looks at what is owed. Send the lines first: with nothing owed and no `complete`
 * given, the loop ends at once.
 */
#include "link/answer_wait.h"

#include "channels/scanner.h"
#include "platform/net/network_timing.h"

namespace veldrix {

namespace {

bool Stopped(const AnswerWait& wait) {
    return wait.stop && wait.stop();
}

bool Complete(const AnswerWait& wait, const CommandChannel& channel) {
    return wait.complete ? wait.complete() : channel.answers().owed() == 0;
}

} // namespace

AnswerWaitResult WaitForAnswers(Pacer& pacer, CommandChannel& channel, const AnswerWait& wait) {
    AnswerWaitResult result;
    if (wait.pacing == Pacing::FixedPauses) {
        pacer.sleepMs(wait.fixedPauseMs);
        pacer.yieldOnce();
        result.stopped = Stopped(wait);
        // A stop wins: `complete` is then not asked, so both flags are never true together.
        result.complete = !result.stopped && Complete(wait, channel);
        return result;
    }

    // Over a network the answer comes a round trip later; the trip may vary.
    const std::int64_t start = pacer.nowMs();
    std::int64_t deadline = pacer.nowMs() + scanner::kAnswerDeadlineMs +
                            std::int64_t{net::kRoundTripsAllowed} * channel.port().roundTripMs();
    const std::int64_t allowance = deadline - start;
    std::uint64_t owed = channel.answers().owed();
    for (;;) {
        if (Complete(wait, channel)) {
            result.complete = true;
            return result;
        }
        // Only a fall below the last count seen moves the deadline: 3 owed, then 2, gives the rest
        // a full allowance from now.
        if (wait.deadlineEachAnswer && channel.answers().owed() < owed) {
            owed = channel.answers().owed();
            deadline = pacer.nowMs() + allowance;
        }
        if (pacer.nowMs() >= deadline || !channel.port().isOpen()) {
            return result;
        }
        pacer.waitForEvents(deadline);
        if (Stopped(wait)) {
            result.stopped = true;
            return result;
        }
    }
}

} // namespace veldrix
