// The leading-number parse and Trim on arbitrary bytes, checked against the parse
// that held the whole text (whole_text_reader.h), and in two pieces cut anywhere.

#include "channels/number_parse.h"
#include "fuzz_check.h"
#include "whole_text_reader.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using veldrix::LeadingNumber;
using veldrix::Trim;

bool IsInvisible(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with at most one "." and at least one digit: a plain decimal.
bool IsPlainDecimal(std::string_view text) {
    int points = 0;
    bool digit = false;
    for (char c : text) {
        if (c == '.') {
            ++points;
        } else if (IsDigit(c)) {
            digit = true;
        } else {
            return false;
        }
    }
    return digit && points <= 1;
}

bool SameValue(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

void CheckPlainDecimal(std::string_view text, double value) {
    if (!IsPlainDecimal(text)) {
        return;
    }
    double expected = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected,
                                           std::chars_format::general);
    if (ec == std::errc() && end == text.data() + text.size()) {
        FUZZ_CHECK(value == expected, "a plain decimal reads as from_chars reads it");
    } else {
        // Out of a double's range: too many digits before the point, or a value
        // below the smallest one.
        FUZZ_CHECK(ec == std::errc::result_out_of_range, "from_chars refused a plain decimal");
        FUZZ_CHECK(value == 0.0 || value == HUGE_VAL, "an out-of-range decimal gives 0 or inf");
    }
}

void CheckTrim(std::string_view text) {
    const std::string trimmed = Trim(text);
    FUZZ_CHECK(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '),
               "Trim leaves no space at either end");
    FUZZ_CHECK(Trim(trimmed) == trimmed, "Trim of a trimmed text changes nothing");
    // Only spaces go: the text is spaces, the trimmed text, spaces.
    const std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) {
        FUZZ_CHECK(trimmed.empty(), "a text of spaces trims to nothing");
        return;
    }
    FUZZ_CHECK(text.substr(at, trimmed.size()) == trimmed, "Trim keeps the inner text whole");
    const std::string_view after = text.substr(at + trimmed.size());
    FUZZ_CHECK(after.find_first_not_of(' ') == std::string_view::npos,
               "Trim removes only spaces at the end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = LeadingNumber(text);
    FUZZ_CHECK(!std::isnan(value), "the parse never gives NaN");
    FUZZ_CHECK(SameValue(value, veldrix::whole::LeadingNumber(text)),
               "the parse reads as the parse of whole texts read");
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    veldrix::NumberScanner pieces;
    pieces.feed(text.substr(0, cut));
    pieces.feed(text.substr(cut));
    FUZZ_CHECK(SameValue(pieces.value(), value), "two pieces read as the whole text");

    // Blanks, tabs and line feeds are invisible wherever they stand.
    std::string visible;
    for (char c : text) {
        if (!IsInvisible(c)) {
            visible.push_back(c);
        }
    }
    FUZZ_CHECK(SameValue(LeadingNumber(visible), value), "blanks, tabs and LF change nothing");

    CheckPlainDecimal(visible, value);

    // A minus in front of a number without a sign or radix negates it.
    const std::size_t first = visible.find_first_not_of("+-&");
    if (first == 0) {
        const double negated = LeadingNumber("-" + visible);
        FUZZ_CHECK(negated == -value, "a minus in front negates the number");
    }

    CheckTrim(text);
    return 0;
}
