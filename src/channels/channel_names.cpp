/*
 * Decodes names from UTF-8, checks them as scanner tags, words what is wrong with them and makes
 * them fit. The checks walk the text through one decoder, so a length counts characters, not
 * bytes, and a byte that is not UTF-8 counts as one character. There are two sets of rules:
 * CheckName, NameProblem and FitName hold to the narrow set of ShowableInTag and refuse lower
 * case, while CheckFileName, FileNameProblem and FitFileName take printable ASCII and raise lower
 * case themselves. In both sets the problem text is empty exactly when the check passes, and the
 * fitted name passes it.
 */
#include "channels/channel_names.h"

#include "channels/scanner.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace veldrix {

// pos must lie inside the text. A failure returns just the one byte at pos, so the caller goes on
// at the next byte and still finds a good character behind a broken one. For C3 A9 the lead gives
// 3, and 3 * 64 + 41 = 233 is U+00E9.
Utf8Character Utf8CharacterAt(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return {lead, text.substr(pos, 1)};
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // C0 and C1 could only begin an overlong form of an ASCII character, and F5 and above a value
    // past U+10FFFF, so they are no leads; nor are the continuation bytes 80 to BF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return {kNotUtf8, text.substr(pos, 1)};
    }
    if (pos + length > text.size()) {
        return {kNotUtf8, text.substr(pos, 1)};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            return {kNotUtf8, text.substr(pos, 1)};
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Catches what the lead byte lets through: E0 80 80 decodes to 0, below least; F4 90 80 80 to
    // 0x110000; ED A0 80 to the surrogate 0xD800.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return {kNotUtf8, text.substr(pos, 1)};
    }
    return {c, text.substr(pos, length)};
}

namespace {

// The loop ends because the decoder returns at least one byte of text, even for a broken
// character.
template <typename Visit> void ForEachCharacter(std::string_view text, Visit visit) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Character d = Utf8CharacterAt(text, pos);
        visit(d);
        pos += d.text.size();
    }
}

std::string Shown(const Utf8Character& d) {
    if (d.c != kNotUtf8 && d.c >= 0x20 && d.c != 0x7F) {
        return std::string(d.text);
    }
    // Four characters and the terminator fit. The first byte is enough, as control characters and
    // undecodable bytes both come as pieces of one byte.
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(d.text[0]));
    return buf;
}

// Latin-1 letters U+00C0..U+00FF without their accents, in upper case.
constexpr std::array<const char*, 64> kLatin1Letters = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "I", "I", "I", "I",  "I",
    "D", "N", "O", "O", "O", "O", "O",  "X", "O", "U", "U", "U", "U", "Y", "TH", "SS",
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "I", "I", "I", "I",  "I",
    "D", "N", "O", "O", "O", "O", "O",  "/", "O", "U", "U", "U", "U", "Y", "TH", "Y",
};

// What stands in for a character a tag may not hold.
std::string Replacement(char32_t c) {
    if (c >= 'a' && c <= 'z') {
        return std::string(1, static_cast<char>(c - 'a' + 'A'));
    }
    if (c >= 0xC0 && c <= 0xFF) {
        // The table needs all 64 entries, as the code point is the index: U+00C9 is entry 9, E.
        // The two signs among the letters are U+00D7, entry 23, and U+00F7, entry 55.
        return kLatin1Letters[c - 0xC0];
    }
    switch (c) {
    case ',':
        return ";";
    case '"':
    case '`':
        return "'";
    case '\\':
    case '|':
        return "/";
    case '{':
        return "(";
    case '}':
        return ")";
    case '~':
        return "-";
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
        return " ";
    }
    return "?";
}

// For characters ShowableInTag turns down. Signs without a reason of their own, such as { or ~,
// end as NotKnown; lower-case letters do not come here, as CheckName flags them instead.
TagRefusal Refusal(char32_t c) {
    if (c == kNotUtf8 || c > 0x7F) {
        return TagRefusal::NotKnown;
    }
    if (c < 0x20 || c == 0x7F) {
        return TagRefusal::Control;
    }
    if (c == '\\') {
        return TagRefusal::Backslash;
    }
    if (c == ',' || c == '"') {
        return TagRefusal::CsvSign;
    }
    return TagRefusal::NotKnown;
}

// "a", "a and b", "a, b and c"
std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text += i + 1 == items.size() ? " and " : ", ";
        }
        text += items[i];
    }
    return text;
}

// The count chooses between singular and plural for control characters alone; the other wordings
// suit both.
std::string Because(TagRefusal why, std::size_t count) {
    switch (why) {
    case TagRefusal::NotKnown:
        return ", which the scanner is not known to take";
    case TagRefusal::Control:
        return count == 1 ? ", a control character, which has no place in a command line"
                          : ", control characters, which have no place in a command line";
    case TagRefusal::Backslash:
        return ", which displays of this kind often show as another sign";
    case TagRefusal::CsvSign:
        return ", which Hamlib's rigmem writes unquoted, breaking the file it saves";
    }
    return {};
}

} // namespace

// The range ends at the underscore, which leaves out lower case and the signs from 0x60 up. The
// three exceptions inside it are those Refusal gives their own reasons.
bool ShowableInTag(char32_t c) {
    return c >= 0x20 && c <= 0x5F && c != '"' && c != ',' && c != '\\';
}

bool NameCheck::fits() const {
    return characters <= static_cast<std::size_t>(scanner::kNameLength) && !lowerCase &&
           refused.empty();
}

// An empty name fits. Refused characters are kept once each, in the form they are shown and in
// order of first appearance, while lower case is just a flag, so that a message names it as a
// group.
NameCheck CheckName(std::string_view utf8) {
    NameCheck check;
    ForEachCharacter(utf8, [&](const Utf8Character& d) {
        ++check.characters;
        if (d.c != kNotUtf8 && ShowableInTag(d.c)) {
            return;
        }
        if (d.c >= 'a' && d.c <= 'z') {
            check.lowerCase = true;
            return;
        }
        std::string shown = Shown(d);
        const auto same = [&](const NameCheck::Refused& r) { return r.shown == shown; };
        if (std::find_if(check.refused.begin(), check.refused.end(), same) != check.refused.end()) {
            return;
        }
        check.refused.push_back({std::move(shown), Refusal(d.c)});
    });
    return check;
}

// Puts the length first, then one part for each reason, so characters refused alike share one
// explanation. For a short name a,b one part tells of lower-case letters and a second, after a
// semicolon, of the comma.
std::string NameProblem(std::string_view column, std::string_view utf8) {
    const NameCheck check = CheckName(utf8);
    if (check.fits()) {
        return {};
    }
    std::vector<std::string> parts;
    if (check.characters > static_cast<std::size_t>(scanner::kNameLength)) {
        parts.push_back("has " + std::to_string(check.characters) + " characters, " +
                        std::to_string(scanner::kNameLength) + " at most");
    }
    for (const TagRefusal why :
         {TagRefusal::NotKnown, TagRefusal::Control, TagRefusal::Backslash, TagRefusal::CsvSign}) {
        std::vector<std::string> items;
        if (why == TagRefusal::NotKnown && check.lowerCase) {
            items.push_back("lower-case letters");
        }
        for (const NameCheck::Refused& r : check.refused) {
            if (r.why == why) {
                items.push_back("\"" + r.shown + "\"");
            }
        }
        if (!items.empty()) {
            parts.push_back("holds " + Listed(items) + Because(why, items.size()));
        }
    }
    std::string text = std::string(column) + " \"" + std::string(utf8) + "\" ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : "; ") + parts[i];
    }
    return text;
}

// The limit applies to the fitted characters, not the given ones: U+00C6 adds AE, or just A when a
// single place is left.
std::string FitName(std::string_view utf8) {
    std::string fitted;
    std::size_t characters = 0;
    ForEachCharacter(utf8, [&](const Utf8Character& d) {
        // The walk cannot be stopped from inside the visitor, so the rest of a long name is passed
        // over.
        if (characters >= static_cast<std::size_t>(scanner::kNameLength)) {
            return;
        }
        const std::string piece = d.c != kNotUtf8 && ShowableInTag(d.c) ? std::string(d.text)
                                  : d.c == kNotUtf8                     ? std::string("?")
                                                                        : Replacement(d.c);
        for (char c : piece) {
            if (characters < static_cast<std::size_t>(scanner::kNameLength)) {
                fitted.push_back(c);
                ++characters;
            }
        }
    });
    return fitted;
}

namespace {

bool PrintableAscii(char32_t c) {
    return c >= 0x20 && c <= 0x7E;
}

char32_t Upper(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

} // namespace

// Accepts signs that CheckName refuses, such as a comma or a backslash, and changes letters only
// in case. An empty name fits with an empty tag, so fits has to be read before tag.
FileNameCheck CheckFileName(std::string_view utf8) {
    FileNameCheck check;
    std::size_t characters = 0;
    bool printable = true;
    ForEachCharacter(utf8, [&](const Utf8Character& d) {
        ++characters;
        if (d.c == kNotUtf8 || !PrintableAscii(d.c)) {
            printable = false;
            return;
        }
        check.upperCased = check.upperCased || Upper(d.c) != d.c;
        check.tag.push_back(static_cast<char>(Upper(d.c)));
    });
    check.fits = printable && characters <= static_cast<std::size_t>(scanner::kNameLength);
    // A tag built so far may lack the refused characters or be too long, so it is cleared and not
    // left to be mistaken for a usable one.
    if (!check.fits) {
        check.tag.clear();
        check.upperCased = false;
    }
    return check;
}

// Walks the name a second time, since CheckFileName keeps no list of what it refused. Control
// characters are collected apart because their explanation differs; undecodable bytes go with the
// others.
std::string FileNameProblem(std::string_view column, std::string_view utf8) {
    if (CheckFileName(utf8).fits) {
        return {};
    }
    std::size_t characters = 0;
    std::vector<std::string> controls;
    std::vector<std::string> others;
    ForEachCharacter(utf8, [&](const Utf8Character& d) {
        ++characters;
        if (d.c != kNotUtf8 && PrintableAscii(d.c)) {
            return;
        }
        const bool control = d.c != kNotUtf8 && (d.c < 0x20 || d.c == 0x7F);
        std::vector<std::string>& kind = control ? controls : others;
        std::string shown = Shown(d);
        if (std::find(kind.begin(), kind.end(), shown) == kind.end()) {
            kind.push_back(std::move(shown));
        }
    });
    const auto quoted = [](const std::vector<std::string>& items) {
        std::vector<std::string> each;
        for (const std::string& item : items) {
            each.push_back("\"" + item + "\"");
        }
        return Listed(each);
    };
    std::vector<std::string> parts;
    if (characters > static_cast<std::size_t>(scanner::kNameLength)) {
        parts.push_back("has " + std::to_string(characters) + " characters, " +
                        std::to_string(scanner::kNameLength) + " at most");
    }
    if (!others.empty()) {
        parts.push_back("holds " + quoted(others) + Because(TagRefusal::NotKnown, others.size()));
    }
    if (!controls.empty()) {
        parts.push_back("holds " + quoted(controls) +
                        Because(TagRefusal::Control, controls.size()));
    }
    std::string text = std::string(column) + " \"" + std::string(utf8) + "\" ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : "; ") + parts[i];
    }
    return text;
}

// Keeps printable signs, so ~ stays ~ where FitName gives a hyphen. Replacement therefore gets
// just control characters and those past 0x7E from here.
std::string FitFileName(std::string_view utf8) {
    std::string fitted;
    ForEachCharacter(utf8, [&](const Utf8Character& d) {
        if (d.c != kNotUtf8 && PrintableAscii(d.c)) {
            fitted.push_back(static_cast<char>(Upper(d.c)));
        } else {
            fitted += d.c == kNotUtf8 ? std::string("?") : Replacement(d.c);
        }
    });
    // Every character is a byte by now.
    if (fitted.size() > static_cast<std::size_t>(scanner::kNameLength)) {
        fitted.resize(static_cast<std::size_t>(scanner::kNameLength));
    }
    return fitted;
}

// Takes each byte as the code point of the same number, so no input fails. Bytes from 0x80 up
// become two: for E9 the top two bits, 3, give C3 and the low six, 0x29, give A9.
std::string Latin1ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        // Where char is signed, b itself would be below 0x80 for every byte and nothing would be
        // converted.
        const auto c = static_cast<unsigned char>(b);
        if (c < 0x80) {
            text.push_back(b);
        } else {
            text.push_back(static_cast<char>(0xC0 | (c >> 6)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return text;
}

} // namespace veldrix
