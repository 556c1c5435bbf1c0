#pragma once
// Giving the scanner time to answer: either a fixed pause and one yield, or
// yielding until the answers are in, with a deadline.

#include "link/command_channel.h"
#include "link/pacing.h"
#include "platform/pacer.h"

#include <cstdint>
#include <functional>

namespace veldrix {

// The scanner answers well within this; an answer not complete by then is not coming.
inline constexpr int kAnswerDeadlineMs = 1000;

struct AnswerWait {
    Pacing pacing = Pacing::AwaitAnswers;
    // What FixedPauses sleeps before its one yield.
    int fixedPauseMs = 0;
    // AwaitAnswers ends as soon as this holds. Empty: when nothing is owed any more.
    std::function<bool()> complete;
    // Checked after every yield: something that ran there (the window closing, the
    // connection dropped) ends the wait at once.
    std::function<bool()> stop;
};

struct AnswerWaitResult {
    std::uint64_t answers = 0; // CR-ended answers received during the wait
    bool anything = false;     // any character at all arrived during the wait
    bool complete = false;     // the wait ended because it was complete
    bool stopped = false;      // the wait ended because `stop` held
};

// Waits as `wait` says. AwaitAnswers sleeps 1 ms and yields in turn, so the
// receive handler runs and the window stays responsive without spinning; it also
// ends when the port is closed, since nothing more can arrive then.
AnswerWaitResult WaitForAnswers(Pacer& pacer, CommandChannel& channel, const AnswerWait& wait);

} // namespace veldrix
