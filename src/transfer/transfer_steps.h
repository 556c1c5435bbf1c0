#pragma once
// Pieces the upload and the read-back share.

#include "platform/failure.h"
#include "transfer/transfers.h"

#include <string>
#include <string_view>

namespace veldrix {

// How long a fixed pause gives the scanner to answer a line group.
inline constexpr int kAnswerWaitMs = 100;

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

    explicit LinePacing(TransferContext& context) : c_(context) {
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
};

// The scanner stopped answering during a transfer, at `channel`.
Failure radioNotAnswering(int channel);

// A file that could not be created and came without a reason of its own.
inline Failure fileNotCreated() {
    return {75, "Path/File access error"};
}

// "ERR: " + number (a blank in front unless negative) + CR LF + description.
std::string ErrorText(const Failure& failure);

// What a read-back line carries of an answer: trimmed of blanks, then without
// control characters.
std::string ReplyText(std::string_view console);

} // namespace veldrix
