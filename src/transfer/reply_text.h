#pragma once
// The texts a transfer makes of what it got: a reply as a file keeps it, a
// failure as the console shows it.

#include "platform/failure.h"

#include <string>
#include <string_view>

namespace veldrix {

// Removes every character of code 0 to 31, in place.
void StripControlChars(std::string& text);

// What a read-back line carries of an answer: trimmed of blanks, then without
// control characters.
std::string ReplyText(std::string_view console);

// "ERR: " + number (a blank in front unless negative) + CR LF + description.
std::string ErrorText(const Failure& failure);

} // namespace veldrix
