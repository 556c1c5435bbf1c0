#include "transfer/transfer_steps.h"

#include "link/answer_wait.h"

#include <algorithm>

namespace veldrix {

LinePacing::Next LinePacing::pause(int answers) {
    AnswerWait wait;
    wait.pacing = c_.pacing;
    wait.fixedPauseMs = kAnswerWaitMs;
    wait.stop = [this] { return c_.view.closing(); };
    const AnswerWaitResult result = WaitForAnswers(c_.pacer, c_.channel, wait);
    if (result.stopped)
        return Next::Closing;
    if (c_.pacing == Pacing::FixedPauses)
        return Next::Go;

    if (!result.anything) {
        silent_ += answers;
    } else if (!result.complete && answers > 0 &&
               result.answers >= static_cast<std::uint64_t>(answers)) {
        // As many answers came as this group brings, yet some owed from before are
        // still missing after the deadline: those are lost. Waiting for them would
        // cost every later group its full deadline.
        c_.channel.forgetOwedAnswers();
        silent_ = 0;
    } else {
        // The scanner is there; the run starts again from what is still unanswered.
        silent_ = static_cast<int>(
            std::min<std::uint64_t>(c_.channel.answersOwed(), kSilentCommandsLimit));
    }
    if (silent_ < kSilentCommandsLimit)
        return Next::Go;
    c_.channel.forgetOwedAnswers(); // nothing more is coming
    return Next::NotAnswering;
}

Failure radioNotAnswering(int channel) {
    // 24 is the classic "Device timeout".
    return {24, "RADIO NOT ANSWERING at channel " + std::to_string(channel)};
}

} // namespace veldrix
