#pragma once
// Pieces the upload and the read-back share.

#include "platform/failure.h"
#include "transfer/transfers.h"

#include <string>
#include <string_view>

namespace veldrix {

// How long a fixed pause gives the scanner to answer a line group.
inline constexpr int kAnswerWaitMs = 100;
// Commands in a row without any answer after which the scanner counts as gone.
inline constexpr int kSilentCommandsLimit = 3;

// Paces the line groups of one transfer: after each group it lets the scanner
// answer while pending events run (received text, clicks, nested handlers), and
// notices a scanner that has stopped answering.
class LinePacing {
public:
    enum class Next {
        Go,
        Closing,      // the window began closing: stop at once, send nothing more
        NotAnswering, // too many commands in a row got no answer
    };

    explicit LinePacing(TransferContext& context) : c_(context) {}

    // Call after writing a group whose lines bring `answers` answers (0 when the
    // write failed and nothing went out).
    [[nodiscard]] Next pause(int answers);

private:
    TransferContext& c_;
    int silent_ = 0; // trailing commands that got no answer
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
