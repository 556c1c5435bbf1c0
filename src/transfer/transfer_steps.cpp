/*
 * Waits for the scanner after each group of lines and turns the outcome into whether the transfer
 * may go on.
 */
#include "transfer/transfer_steps.h"

#include "channels/scanner.h"
#include "link/answer_wait.h"

namespace veldrix {

LinePacing::Next LinePacing::pause(const AnswerLedger::Mark& mark, int answers) {
    AnswerWait wait;
    wait.pacing = c_.pacing;
    wait.fixedPauseMs = scanner::kFixedPauseMs;
    wait.stop = [this] { return c_.view.closing(); };
    wait.deadlineEachAnswer = deadlineEachAnswer_;
    const AnswerWaitResult result = WaitForAnswers(c_.pacer, c_.channel, wait);
    // Tested before the ledger settles the pause, so a window closed during the wait ends as
    // Closing, not as NotAnswering.
    if (result.stopped) {
        return Next::Closing;
    }
    // With fixed pauses the ledger is not asked, so a silent scanner does not end the transfer.
    if (c_.pacing == Pacing::FixedPauses) {
        return Next::Go;
    }
    const AnswerLedger::Pause pause =
        c_.channel.answers().settle(mark, static_cast<std::uint64_t>(answers));
    return pause == AnswerLedger::Pause::NotAnswering ? Next::NotAnswering : Next::Go;
}

std::uint64_t LinePacing::earlierAnswers(const AnswerLedger::Mark& mark, int own) const {
    if (c_.pacing == Pacing::FixedPauses) {
        return 0;
    }
    return c_.channel.answers().earlierAnswers(mark, static_cast<std::uint64_t>(own));
}

} // namespace veldrix
