/*
 * Turns one answer from the scanner, or one failure, into the text to keep or show, each as a new
 * string that leaves its input alone.
 */
#include "transfer/reply_text.h"

#include "channels/number_parse.h"
#include "platform/line_end.h"

#include <algorithm>
#include <charconv>

namespace veldrix {

void StripControlChars(std::string& text) {
    // Bytes above 127 are characters of their own: compare unsigned.
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
}

std::string ReplyText(std::string_view console) {
    std::string text = Trim(console);
    StripControlChars(text);
    return text;
}

std::string ErrorText(const Failure& failure) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, failure.number);
    (void)ec; // an int always fits
    std::string text = "ERR: ";
    // The prefix already ends in a blank: 53 gives "ERR:  53" with two, -5 gives "ERR: -5".
    if (failure.number >= 0) {
        text += ' ';
    }
    text.append(digits, end);
    text += kCrLf;
    text += failure.description;
    return text;
}

} // namespace veldrix
