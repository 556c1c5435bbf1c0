#pragma once
// Reading numbers the way the settings, the list files and the panel expect.

#include <string>
#include <string_view>

namespace veldrix {

// The number at the start of `text`, as a double. Blanks, tabs and line feeds are
// skipped wherever they stand; then an optional sign, digits, at most one "." (a
// comma ends the number) and an optional exponent (E or D, optional sign, digits).
// "&H" / "&O" start a hexadecimal / octal whole number. Reading stops at the first
// character that cannot continue the number; no leading number gives 0. A value
// too large for a double gives +/-infinity.
double LeadingNumber(std::string_view text);

// Removes leading and trailing space characters (code 32) only.
std::string Trim(std::string_view text);

} // namespace veldrix
