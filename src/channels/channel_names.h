#pragma once
// The text tag a channel shows on the scanner's display, and what fits there.
//
// The scanner takes a tag inside a command line, and command lines are upper-case
// ASCII: a tag may hold the characters from blank to "_" (codes 32 to 95), that is
// blank, digits, upper-case letters and common signs, but not lower-case letters.
// Three of those are left out as well: "," and the double quote, which would split
// or open a field in the CSV files that tags are kept in, and "\", which character
// displays of this kind often show as another sign.

#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// True for a character the scanner's display can show in a tag.
bool ShowableInTag(char32_t c);

// What is wrong with a name given in UTF-8, if anything.
struct NameCheck {
    std::size_t characters = 0; // an invalid UTF-8 byte counts as one character
    // Each character the display cannot show, once, in the order met: as written
    // in UTF-8, or "\xNN" for a byte that is not UTF-8 or a control character.
    std::vector<std::string> unshowable;
    bool fits() const;
};
NameCheck CheckName(std::string_view utf8);

// A short reason for a name that does not fit, naming its column; empty when it fits:
// Name "ABCDEFGHIJKLMNOPQ" has 17 characters, 16 at most
std::string NameProblem(std::string_view column, std::string_view utf8);

// The name made to fit: lower-case letters in upper case, accented Latin letters
// without their accents, a few signs by look-alikes, other characters as "?", then
// cut to 16 characters. A name that fits comes back unchanged.
std::string FitName(std::string_view utf8);

// Each byte read as a Latin-1 character, in UTF-8: tags come from the scanner as
// single bytes.
std::string Latin1ToUtf8(std::string_view bytes);

} // namespace veldrix
