/*
 * Keeps running totals of answers owed, CRs and characters received, and silence. `sent` and
 * `received` feed them, and `settle` judges a pause by comparing a mark with the totals now.
 */
#include "link/answer_ledger.h"

#include "channels/scanner.h"
#include "link/answers.h"
#include "link/replies.h"

#include <algorithm>

namespace veldrix {

void AnswerLedger::sent(std::string_view text) {
    owed_ += replies::AnswersOwed(text);
}

void AnswerLedger::received(std::string_view text) {
    chars_ += text.size();
    const std::uint64_t crs = replies::CountAnswers(text);
    came_ += crs;
    // Capped because the count is unsigned: 2 owed and 3 CRs must leave 0, not wrap.
    owed_ -= std::min(owed_, crs);
}

void AnswerLedger::reset() {
    // `came_` and `chars_` run on, so subtracting an older mark cannot go below zero.
    owed_ = 0;
    silence_ = 0;
}

std::uint64_t AnswerLedger::earlierAnswers(const Mark& mark, std::uint64_t own) const {
    const std::uint64_t came = cameSince(mark);
    return std::min(mark.owed, came > own ? came - own : 0);
}

AnswerLedger::Pause AnswerLedger::settle(const Mark& mark, std::uint64_t answers) {
    Pause pause;
    if (!anythingSince(mark)) {
        pause = Pause::Silent;
        silence_ += answers;
    } else if (owed_ == 0) {
        pause = Pause::Complete;
        silence_ = 0;
    } else if (answers > 0 && cameSince(mark) >= answers) {
        // Without `answers > 0`, a group that was never written would pass, since any count is >=
        // 0.
        pause = Pause::EarlierLost;
        owed_ = 0;
        silence_ = 0;
    } else {
        pause = Pause::Incomplete;
        silence_ = owed_;
    }
    if (silence_ < scanner::kSilentCommandsLimit) {
        return pause;
    }
    owed_ = 0;
    silence_ = 0;
    return Pause::NotAnswering;
}

} // namespace veldrix
