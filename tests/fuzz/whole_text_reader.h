#pragma once
// The list reader as it was before it read files in pieces: whole texts, whole lines.
// Kept only for the fuzz targets, which check the streaming reader against it.

#include "channels/line_rule.h"
#include "channels/scanner.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace veldrix::whole {

inline bool IsSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Walks the text one significant character at a time: blanks, tabs and line
// feeds are invisible, wherever they stand.
class Cursor {
public:
    // Skipping at once sets up the rule the class keeps: the position is at a significant
    // character or at the end. The cursor holds only a view, so the text must outlive it.
    explicit Cursor(std::string_view text) : text_(text) { skip(); }
    bool atEnd() const { return pos_ >= text_.size(); }
    // The end reads as a zero character, which is no digit, sign or letter, so the parsing loops
    // stop there without asking atEnd.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void advance() {
        ++pos_;
        skip();
    }

private:
    void skip() {
        while (pos_ < text_.size() && IsSkipped(text_[pos_])) {
            ++pos_;
        }
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Gives -1 for anything that is no hex digit, the end's zero character included, which is what
// stops the loop in RadixNumber.
inline int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

inline char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Hex digits (without leading zeros) to a double, correctly rounded.
inline double FromHexDigits(const std::string& digits) {
    // Callers drop leading zeros, so no digits at all means the number zero. from_chars would
    // report an error for it.
    if (digits.empty()) {
        return 0.0;
    }
    double value = 0.0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                     std::chars_format::hex);
    (void)end;
    // from_chars leaves value untouched when out of range. A whole number above zero can only be
    // too large, never too small, so infinity is the answer.
    if (ec == std::errc::result_out_of_range) {
        return std::numeric_limits<double>::infinity();
    }
    return value;
}

// "&H..." or "&O...": a whole number; the cursor stands after the letter.
inline double RadixNumber(Cursor& in, bool hex) {
    std::string digits; // hexadecimal digits, leading zeros dropped
    if (hex) {
        for (int v; (v = HexValue(in.peek())) >= 0; in.advance()) {
            // A zero is kept only after another digit: "007F" becomes "7F" and "000" becomes
            // empty.
            if (!digits.empty() || v != 0) {
                digits.push_back(in.peek());
            }
        }
        return FromHexDigits(digits);
    }
    // Octal: collect the bits, then regroup them four by four.
    std::string bits;
    for (char c = in.peek(); c >= '0' && c <= '7'; in.advance(), c = in.peek()) {
        const int v = c - '0';
        // The highest bit goes first, and zeros ahead of the first 1 are dropped.
        for (int b = 2; b >= 0; --b) {
            const char bit = ((v >> b) & 1) != 0 ? '1' : '0';
            if (!bits.empty() || bit == '1') {
                bits.push_back(bit);
            }
        }
    }
    // Zeros in front fill the bits up to a multiple of four. "&O20" gives 10000, three zeros make
    // it 00010000, and the hex digits "10" are 16. Without any bits nothing is added and the
    // result is 0.
    const std::size_t lead = (4 - bits.size() % 4) % 4;
    bits.insert(0, lead, '0');
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bits.size(); i += 4) {
        int v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            v = v * 2 + (bits[i + j] - '0');
        }
        digits.push_back(kHex[v]);
    }
    return FromHexDigits(digits);
}

// Reads the number at the start and ignores what follows it. Text without one gives 0, with no
// separate sign of failure. As blanks are invisible, "1 2 3" reads as 123.
inline double LeadingNumber(std::string_view text) {
    Cursor in(text);
    // The prefix is looked for before a sign, so "-&H10" finds no digit after its minus and gives
    // 0.
    if (in.peek() == '&') {
        in.advance();
        const char radix = Upper(in.peek());
        if (radix != 'H' && radix != 'O') {
            return 0.0;
        }
        in.advance();
        return RadixNumber(in, radix == 'H');
    }

    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.advance();
    }

    // Mantissa digits with the point where it stood; `magnitude` is the decimal
    // position of the first significant digit, used to tell overflow from underflow.
    std::string number;
    bool anyDigit = false;
    bool seenPoint = false;
    bool seenSignificant = false;
    std::int64_t magnitude = 0;
    for (;; in.advance()) {
        const char c = in.peek();
        if (IsDigit(c)) {
            anyDigit = true;
            number.push_back(c);
            if (c != '0') {
                seenSignificant = true;
            }
            // The value is 0.ddd times ten to the magnitude: "120.5" gives 3, and "0.005" gives -2
            // for the two zeros after the point. Zeros before the first significant digit do not
            // count on the left.
            if (!seenPoint && seenSignificant) {
                ++magnitude;
            } else if (seenPoint && !seenSignificant) {
                --magnitude;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            number.push_back('.');
        } else {
            break;
        }
    }
    // Zero returns here without its sign or exponent, so "-0" is a plain 0 and the range test
    // below deals only with significant digits.
    if (!anyDigit || !seenSignificant) {
        return 0.0;
    }

    std::int64_t exponent = 0;
    const char e = Upper(in.peek());
    // D marks an exponent just as E does, and "1.5D2" is handed on as "1.5e2". With no digits
    // after the letter the exponent stays 0.
    if (e == 'E' || e == 'D') {
        in.advance();
        bool expNegative = false;
        if (in.peek() == '+' || in.peek() == '-') {
            expNegative = in.peek() == '-';
            in.advance();
        }
        constexpr std::int64_t kCap = 1'000'000'000; // far beyond any double
        for (; IsDigit(in.peek()); in.advance()) {
            // Later digits are still consumed but no longer added. The exponent thus stays below
            // ten times the cap, far inside 64 bits, however many digits come.
            if (exponent < kCap) {
                exponent = exponent * 10 + (in.peek() - '0');
            }
        }
        if (expNegative) {
            exponent = -exponent;
        }
    }
    number.push_back('e');
    number += std::to_string(exponent);

    double value = 0.0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                     std::chars_format::general);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports both directions with the same error. "1E400" has 1 + 400 above zero
        // and becomes infinity, while "1E-400" has 1 - 400 and becomes 0.
        value = (magnitude + exponent > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

// Takes off blanks only: tabs and line feeds at the edges stay and count as characters in
// ReadListLine's columns.
inline std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The file as its lines are cut: when its first line end is a LF alone, every LF
// that does not follow a CR ends a line too, written here as a CR.
inline std::string LineEndsAsRead(std::string_view bytes) {
    std::string text(bytes);
    const std::size_t first = text.find_first_of("\r\n");
    if (first == std::string::npos || text[first] != '\n') {
        return text;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            text[i] = '\r';
        }
    }
    return text;
}

// A lone line feed ends no line. "a\r\rb" gives "a", an empty line and "b", while a CR at the very
// end adds no empty line after it.
inline std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            continue;
        }
        lines.push_back(bytes.substr(start, i - start));
        // The LF of a CR LF pair is stepped over, or it would open the next line.
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < bytes.size()) {
        lines.push_back(bytes.substr(start));
    }
    return lines;
}

// A row of fields ("30;146.520;..."): a first field of digits and blanks, 15
// characters at most, before a ";" or a tab, then a field that begins with a number.
inline bool LedByWholeNumberRow(const std::string& trimmed) {
    const std::size_t separator = trimmed.find_first_of(";\t");
    if (separator == std::string::npos || separator == 0 || separator > 15 ||
        !IsDigit(trimmed[0])) {
        return false;
    }
    for (std::size_t i = 0; i < separator; ++i) {
        if (!IsDigit(trimmed[i]) && trimmed[i] != ' ') {
            return false;
        }
    }
    const std::size_t next = trimmed.find_first_not_of(" ;\t", separator);
    if (next == std::string::npos) {
        return false;
    }
    const char c = trimmed[next];
    const bool sign = c == '+' || c == '-' || c == '.';
    return IsDigit(c) || (sign && next + 1 < trimmed.size() && IsDigit(trimmed[next + 1]));
}

inline LineReading ReadListLine(std::string_view line) {
    const std::string trimmed = Trim(line);
    if (trimmed.find(',') != std::string::npos) {
        return {LineReading::Kind::Comma, 0.0};
    }

    // A channel-file line: the frequency field is characters 6..15.
    std::string field = trimmed;
    const bool channelLine = trimmed.find('>') != std::string::npos;
    if (channelLine) {
        field = trimmed.size() < 6 ? std::string() : Trim(std::string_view(trimmed).substr(5, 10));
    }

    const double value = LeadingNumber(field);
    if (!channelLine && LedByWholeNumberRow(trimmed)) {
        return {LineReading::Kind::FieldRow, value};
    }
    if (value >= scanner::kMinMHz && value <= scanner::kMaxMHz) {
        return {LineReading::Kind::Accepted, value};
    }
    return {LineReading::Kind::Skipped, 0.0};
}

} // namespace veldrix::whole
