#pragma once
// Giving the scanner time to answer: either a fixed pause and one yield, or a
// wait for the answers, with a deadline.

#include "link/command_channel.h"
#include "link/pacing.h"
#include "platform/pacer.h"

#include <cstdint>
#include <functional>

namespace veldrix {

struct AnswerWait {
    Pacing pacing = Pacing::AwaitAnswers;
    // What FixedPauses sleeps before its one yield.
    int fixedPauseMs = 0;
    // AwaitAnswers ends as soon as this holds. Empty: when nothing is owed any more.
    std::function<bool()> complete;
    // Checked after every pass of the events: something that ran there (the window
    // closing, the connection dropped) ends the wait at once.
    std::function<bool()> stop;
    // Lines sent together are answered in turn: each answer that comes gives the next
    // the whole deadline from then, so that a long group of a slow scanner is waited
    // for as long as its answers keep coming. Off: one deadline for the whole wait.
    bool deadlineEachAnswer = false;
};

struct AnswerWaitResult {
    bool complete = false; // the wait ended because it was complete
    bool stopped = false;  // the wait ended because `stop` held
};

// Waits as `wait` says. AwaitAnswers sleeps until an event comes (text, a click,
// a close request) or scanner::kAnswerDeadlineMs have passed (over a network,
// net::kRoundTripsAllowed of the port's round trips more; with deadlineEachAnswer,
// since the last answer that came), handles what came
// and looks again (an answer whose last character is in by the deadline counts):
// the receive handler runs and the window stays responsive, and nothing polls.
// It also ends when the port is closed, since nothing more can arrive then.
// What came during the wait, the channel's answer ledger knows.
AnswerWaitResult WaitForAnswers(Pacer& pacer, CommandChannel& channel, const AnswerWait& wait);

} // namespace veldrix
