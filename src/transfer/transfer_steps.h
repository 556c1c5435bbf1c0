#pragma once
// Pieces the upload and the read-back share.

#include "platform/failure.h"
#include "transfer/transfers.h"

#include <string>
#include <string_view>

namespace veldrix {

// How long the scanner gets to answer a line group before we look at what came.
inline constexpr int kAnswerWaitMs = 100;

// Waits for the scanner's answer, then lets pending events run (received text,
// clicks, nested handlers). False when the window began closing meanwhile: the
// caller stops at once and sends nothing more.
[[nodiscard]] inline bool Pause(TransferContext& context) {
    context.pacer.sleepMs(kAnswerWaitMs);
    context.pacer.yieldOnce();
    return !context.view.closing();
}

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
