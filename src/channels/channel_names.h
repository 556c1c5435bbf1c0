#pragma once
// The text tag a channel shows on the scanner's display, and what fits there.
//
// A tag goes to the scanner inside a command line. It is kept to the characters
// from blank to "_" (codes 32 to 95): blank, digits, upper-case letters and common
// signs. No fact says which characters the scanner takes or shows: these are the
// upper-case ASCII its commands are written in, and each character left out has its
// own reason:
// - lower-case letters and every other character: not known to be taken;
// - control characters: they have no place in a command line (CR ends one);
// - "\": displays of this kind often show another sign for it;
// - "," and the double quote: Hamlib's rigmem writes a tag unquoted in the file it
//   saves, where they break the columns (VELDRIX's own files quote them).

#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// True for a character a tag may hold.
bool ShowableInTag(char32_t c);

// Why a character is left out of tags.
enum class TagRefusal {
    NotKnown,  // outside codes 32..95, or a byte that is not UTF-8
    Control,   // a control character
    Backslash, // "\"
    CsvSign,   // "," or the double quote
};

// What is wrong with a name given in UTF-8, if anything.
struct NameCheck {
    std::size_t characters = 0; // an invalid UTF-8 byte counts as one character
    bool lowerCase = false;     // some of the characters are lower-case letters a..z
    struct Refused {
        std::string shown; // as written in UTF-8, or "\xNN" for a byte that is not
                           // UTF-8 or a control character
        TagRefusal why;
    };
    // Each other character a tag may not hold, once, in the order met.
    std::vector<Refused> refused;
    bool fits() const;
};
NameCheck CheckName(std::string_view utf8);

// A short reason for a name that does not fit, naming its column; empty when it fits:
// Name "ABCDEFGHIJKLMNOPQ" has 17 characters, 16 at most
// Name "Tower" holds lower-case letters, which the scanner is not known to take
std::string NameProblem(std::string_view column, std::string_view utf8);

// The name made to fit: lower-case letters in upper case, accented Latin letters
// without their accents, a few signs by look-alikes, other characters as "?", then
// cut to 16 characters. A name that fits comes back unchanged.
std::string FitName(std::string_view utf8);

// The rules for a name that a list file gives, wider than those for a name typed
// above: the file may be one that VELDRIX wrote from a scanner, and a tag the scanner
// already holds is never refused, so any printable ASCII character is taken (a
// scanner's tag may hold "," or "\"). Lower-case letters are taken in upper case, as
// the scanner's display shows them. A name of more than 16 characters, or with a
// control character or a character outside ASCII, does not fit.
struct FileNameCheck {
    bool fits = false;
    std::string tag;         // when it fits: the name as it is programmed
    bool upperCased = false; // lower-case letters were raised
};
FileNameCheck CheckFileName(std::string_view utf8);
// Why a file's name does not fit, naming its column; empty when it fits.
std::string FileNameProblem(std::string_view column, std::string_view utf8);
// The file's name made to fit: in upper case, printable ASCII kept, the rest as FitName
// replaces it, cut to 16 characters.
std::string FitFileName(std::string_view utf8);

// Each byte read as a Latin-1 character, in UTF-8: tags come from the scanner as
// single bytes.
std::string Latin1ToUtf8(std::string_view bytes);

// A character of UTF-8 text as read from it: its code point, or kNotUtf8 for a byte
// that does not begin a valid character (such bytes come one at a time), and the
// bytes it was written as.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;
struct Utf8Character {
    char32_t c;
    std::string_view text;
};
// The character of `text` that begins at byte `pos` (before its end).
Utf8Character Utf8CharacterAt(std::string_view text, std::size_t pos);

} // namespace veldrix
