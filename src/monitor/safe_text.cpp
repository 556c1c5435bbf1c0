#include "monitor/safe_text.h"

#include <cstdint>

namespace veldrix::monitor {

namespace {

// The length of the valid UTF-8 character at `at` and its code point; 0 when the
// byte there does not begin one.
std::size_t Utf8At(std::string_view text, std::size_t at, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are not characters.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

bool Control(std::uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0xFFFE || code == 0xFFFF;
}

template <typename Take> void EachCharacter(std::string_view text, Take take) {
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = Utf8At(text, at, code);
        if (length == 0 || Control(code)) {
            take(std::string_view("?"), code);
            at += length == 0 ? 1 : length;
        } else {
            take(text.substr(at, length), code);
            at += length;
        }
    }
}

} // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    EachCharacter(text, [&out](std::string_view c, std::uint32_t) { out += c; });
    return out;
}

std::size_t PrintedWidth(std::string_view text) {
    std::size_t width = 0;
    EachCharacter(text, [&width](std::string_view, std::uint32_t) { ++width; });
    return width;
}

std::string XmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    EachCharacter(text, [&out](std::string_view c, std::uint32_t) {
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
