/*
 * Reads single fields of a list: matches column names, checks that a whole text is a number before
 * converting it, and quotes text for messages. The functions share no state; names and numbers
 * pass through TrimBlanks first. A text that is no number comes back as nullopt, or as a
 * WholeNumber with valid false.
 */
#include "channels/csv_fields.h"

#include "channels/number_parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace veldrix::csv_fields {

namespace {

constexpr std::size_t kShownLength = 40; // of a file's text quoted in a reason

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    // Only `a`, the header's side in FindColumn, is trimmed; `b` must come without blanks around
    // it to match.
    a = TrimBlanks(a);
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::size_t FindColumn(const std::vector<std::string>& header, std::string_view name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (SameName(header[i], name)) {
            return i;
        }
    }
    return kNoColumn;
}

bool AllBlank(const std::vector<std::string>& fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& f) { return TrimBlanks(f).empty(); });
}

std::string Quoted(std::string_view text) {
    std::string shown = "\"";
    std::size_t count = 0;
    for (char c : text) {
        if (++count > kShownLength) {
            shown += "...";
            break;
        }
        // Where char is signed, a byte from 0x80 up is negative and would pass the test below as a
        // control character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", byte);
            shown += buf;
        } else {
            shown.push_back(c);
        }
    }
    return shown + "\"";
}

std::optional<double> StrictDecimal(std::string_view text) {
    text = TrimBlanks(text);
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        body.remove_prefix(1);
    }
    bool digit = false;
    bool point = false;
    for (char c : body) {
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // ".5" and "5." pass; "+", "." and an empty text hold no digit and stop here.
    if (!digit) {
        return std::nullopt;
    }
    return LeadingNumber(text);
}

WholeNumber StrictWhole(std::string_view text) {
    text = TrimBlanks(text);
    // all_of is true for an empty range, so empty text needs its own test. A sign is refused too,
    // so the value is never negative.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) {
        return {};
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // from_chars leaves value untouched on overflow, so without this a number too long to hold
    // would read as 0.
    if (ec == std::errc::result_out_of_range) {
        value = std::numeric_limits<long long>::max();
    }
    return {true, value};
}

bool HasLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::optional<int> TenthsOfHertz(std::string_view text) {
    const std::optional<double> hz = StrictDecimal(text);
    if (!hz || !(*hz > 0.0 && *hz < 1000.0)) {
        return std::nullopt;
    }
    const double tenths = *hz * 10.0;
    const long rounded = std::lround(tenths);
    // 88.5 gives 885 and passes; 88.55 gives about 885.5, half a unit from its rounding, and is
    // refused. The tolerance absorbs binary rounding errors.
    if (std::fabs(tenths - static_cast<double>(rounded)) > 1e-6) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

} // namespace veldrix::csv_fields
