/*
 * Replaces what cannot be shown with "?", one character at a time. Printing, measuring and XML
 * escaping share one walk over the text, so the width counted always matches the characters
 * printed.
 */
#include "monitor/safe_text.h"

#include "channels/channel_names.h"

namespace veldrix::monitor {

namespace {

// U+FFFE and U+FFFF are valid in UTF-8 but not allowed in XML 1.0, so they are treated like
// control characters.
bool Control(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0xFFFE || code == 0xFFFF;
}

// Each character shown: as written, or "?" for a byte that is not UTF-8 and for a
// control character.
template <typename Take> void EachCharacter(std::string_view text, Take take) {
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = Utf8CharacterAt(text, at);
        take(c.c == kNotUtf8 || Control(c.c) ? std::string_view("?") : c.text);
        // Steps by the bytes just read, so the loop ends only if Utf8CharacterAt hands back at
        // least one byte even for kNotUtf8.
        at += c.text.size();
    }
}

} // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    EachCharacter(text, [&out](std::string_view c) { out += c; });
    return out;
}

std::size_t PrintedWidth(std::string_view text) {
    std::size_t width = 0;
    EachCharacter(text, [&width](std::string_view) { ++width; });
    return width;
}

std::string XmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    EachCharacter(text, [&out](std::string_view c) {
        if (c == "&") {
            out += "&amp;";
        } else if (c == "<") {
            out += "&lt;";
        } else if (c == ">") {
            out += "&gt;";
        } else if (c == "\"") {
            out += "&quot;";
        } else if (c == "'") {
            out += "&apos;";
        } else {
            out += c;
        }
    });
    return out;
}

} // namespace veldrix::monitor
