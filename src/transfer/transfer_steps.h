#pragma once
// How the upload and the read-back pace their lines.

#include "transfer/transfers.h"

#include <cstdint>

namespace veldrix {

// Paces the line groups of one transfer: after each group it lets the scanner
// answer while pending events run (received text, clicks, nested handlers), and
// has the channel's answer ledger judge the pause. It keeps no count of its own.
class LinePacing {
public:
    enum class Next {
        Go,
        Closing,      // the window began closing: stop at once, send nothing more
        NotAnswering, // too many commands in a row got no answer
    };

    // `deadlineEachAnswer`: a group is waited for as long as its answers keep coming,
    // each within the deadline of the one before (AnswerWait::deadlineEachAnswer).
    explicit LinePacing(TransferContext& context, bool deadlineEachAnswer = false)
        : c_(context), deadlineEachAnswer_(deadlineEachAnswer) {
        c_.channel.answers().startTransfer();
    }

    // Take just before writing a group.
    AnswerLedger::Mark mark() const { return c_.channel.answers().mark(); }
    // Call after writing the group marked at `mark`, whose lines bring `answers`
    // answers (0 when the write failed and nothing went out).
    [[nodiscard]] Next pause(const AnswerLedger::Mark& mark, int answers);
    // Of the answers received since `mark`, those that belong to lines before the
    // group, which its text leaves out. With fixed pauses nothing is left out:
    // late text stands at the start of the next group's.
    std::uint64_t earlierAnswers(const AnswerLedger::Mark& mark, int own) const;

private:
    TransferContext& c_;
    bool deadlineEachAnswer_;
};

} // namespace veldrix
