/*
 * Turns text that arrives in pieces into a double without holding the whole text. feed() drives a
 * state machine, handing decimal digits to readMantissa() and radix digits to radixBits(); both
 * add to the members, so a number may be cut between any two characters. value() changes nothing
 * and builds the double from those members: from bits and a shift for a radix number, by one
 * multiplication or division for a short decimal, and through the library otherwise. A scanner
 * needs reset() before it reads a second number, because state and digits carry over from one
 * feed() to the next.
 */
#include "channels/number_parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace veldrix {

namespace {

// A carriage return is not skipped, so it ends a number: "12", CR, "34" reads as 12, while a line
// feed there gives 1234.
bool IsSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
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

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;
// Up to 2^53 every whole number converts to a double without rounding.
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

} // namespace

void NumberScanner::reset() {
    // The digits beyond kept_ are never read: no need to clear them.
    state_ = State::Start;
    radix_ = negative_ = seenPoint_ = seenSignificant_ = droppedNonZero_ = false;
    kept_ = 0;
    whole_ = 0;
    magnitude_ = exponent_ = 0;
    exponentNegative_ = false;
    bits_ = 0;
    bitCount_ = 0;
    droppedBit_ = false;
}

// The returned pointer is either `end`, when more digits may follow in the next piece, or the
// character that ended the mantissa, left for feed() to judge.
const char* NumberScanner::readMantissa(const char* p, const char* end) {
    // On copies: a store into digits_ could otherwise change any member, as far as
    // the compiler knows, and every member would be read again for every digit.
    bool seenPoint = seenPoint_;
    bool significant = seenSignificant_;
    bool dropped = droppedNonZero_;
    int kept = kept_;
    std::uint64_t whole = whole_;
    std::int64_t magnitude = magnitude_;
    for (; p < end && kept < kKeptDigits; ++p) {
        const char c = *p;
        const unsigned d = static_cast<unsigned char>(c) - unsigned{'0'};
        if (d < 10) {
            significant = significant || d != 0;
            // Leading zeros are not kept, but those after the point lower the magnitude: "0.005"
            // keeps the single digit 5 with magnitude -2, which is 0.5 x 10^-2.
            if (!significant) {
                if (seenPoint) {
                    --magnitude; // a leading zero after the point
                }
                continue;
            }
            if (!seenPoint) {
                ++magnitude;
            }
            // Nineteen digits stay below 10^19 and so fit 64 bits; a twentieth could overflow.
            // Later digits go to digits_ alone.
            if (kept < kWholeDigits) {
                whole = whole * 10 + d;
            }
            digits_[kept++] = c;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (!IsSkipped(c)) {
            break;
        }
    }
    // The kept digits are full: the rest only moves the point, or rounds.
    if (kept == kKeptDigits) {
        for (; p < end; ++p) {
            const char c = *p;
            const unsigned d = static_cast<unsigned char>(c) - unsigned{'0'};
            if (d < 10) {
                dropped = dropped || d != 0;
                magnitude += seenPoint ? 0 : 1;
            } else if (c == '.' && !seenPoint) {
                seenPoint = true;
            } else if (!IsSkipped(c)) {
                break;
            }
        }
    }
    seenPoint_ = seenPoint;
    seenSignificant_ = significant;
    droppedNonZero_ = dropped;
    kept_ = kept;
    whole_ = whole;
    magnitude_ = magnitude;
    return p;
}

// Takes the bits of one digit, highest first. bitCount_ goes on counting after bits_ is full,
// because radixValue() gets the scale from it.
void NumberScanner::radixBits(unsigned value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
        const bool bit = ((value >> b) & 1U) != 0;
        if (bitCount_ == 0 && !bit) {
            continue; // leading zeros
        }
        if (bitCount_ < kKeptBits) {
            bits_ = (bits_ << 1) | (bit ? 1U : 0U);
        } else if (bit) {
            droppedBit_ = true;
        }
        ++bitCount_;
    }
}

void NumberScanner::feed(std::string_view piece) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p < end && state_ != State::Ended) {
        if (state_ == State::Mantissa) {
            p = readMantissa(p, end);
            if (p == end) {
                return;
            }
            // The character is used up here whatever it is. It cannot be a blank, as
            // readMantissa() skips those.
            const char c = Upper(*p++);
            state_ = (c == 'E' || c == 'D') ? State::ExpStart : State::Ended;
            continue;
        }
        const char c = *p++;
        if (IsSkipped(c)) {
            continue;
        }
        switch (state_) {
        case State::Start:
            // "&" is recognised only before a sign: in "-&H10" the sign leads to Mantissa, where
            // "&" ends the number with value 0.
            if (c == '&') {
                state_ = State::Ampersand;
            } else if (c == '+' || c == '-') {
                negative_ = c == '-';
                state_ = State::Mantissa;
            } else if (IsDigit(c) || c == '.') {
                state_ = State::Mantissa;
                // Stepping back stays inside the piece, since `c` was just taken from it.
                --p; // read again as part of the mantissa
            } else {
                state_ = State::Ended;
            }
            break;
        case State::Ampersand:
            if (Upper(c) == 'H' || Upper(c) == 'O') {
                radix_ = true;
                state_ = Upper(c) == 'H' ? State::Hex : State::Octal;
            } else {
                state_ = State::Ended;
            }
            break;
        case State::Hex:
            if (const int v = HexValue(c); v >= 0) {
                radixBits(static_cast<unsigned>(v), 4);
            } else {
                state_ = State::Ended;
            }
            break;
        case State::Octal:
            if (c >= '0' && c <= '7') {
                radixBits(static_cast<unsigned>(c - '0'), 3);
            } else {
                state_ = State::Ended;
            }
            break;
        case State::Mantissa: // read above
            break;
        case State::ExpStart:
            // A digit may follow E directly, hence the fall through; a second sign ends the
            // number. "1E" with nothing after it keeps exponent 0 and reads as 1.
            if (c == '+' || c == '-') {
                exponentNegative_ = c == '-';
                state_ = State::ExpSign;
                break;
            }
            [[fallthrough]];
        case State::ExpSign:
        case State::ExpDigits:
            if (IsDigit(c)) {
                constexpr std::int64_t kCap = 1'000'000'000; // far beyond any double
                // The test comes before the multiplication, so the exponent stays below 10^10 and
                // cannot overflow; further digits are read but ignored.
                if (exponent_ < kCap) {
                    exponent_ = exponent_ * 10 + (c - '0');
                }
                state_ = State::ExpDigits;
            } else {
                state_ = State::Ended;
            }
            break;
        case State::Ended:
            break;
        }
    }
}

double NumberScanner::value() const {
    if (radix_) {
        return radixValue();
    }
    // Also keeps decimalValue() from running with no digit kept.
    if (!seenSignificant_) {
        return 0.0; // no sign either: "-0" reads as 0
    }
    const double magnitude = decimalValue();
    return negative_ ? -magnitude : magnitude;
}

double NumberScanner::radixValue() const {
    if (bitCount_ == 0) {
        return 0.0;
    }
    // The lowest kept bit stands in for any dropped bit: it lies far below the 53
    // bits a double keeps, so it decides only which way a tie is broken.
    const std::uint64_t bits = bits_ | (droppedBit_ ? 1U : 0U);
    // The number of bits that did not fit: "&H1" followed by 16 zeros has 65 bits, so bits_ is
    // 2^63 and the shift 1, giving 2^64.
    const std::int64_t shift = bitCount_ - std::min<std::int64_t>(bitCount_, kKeptBits);
    // Past 2^1024 a double is infinite anyway.
    return std::ldexp(static_cast<double>(bits),
                      static_cast<int>(std::min<std::int64_t>(shift, 2048)));
}

double NumberScanner::decimalValue() const {
    // 0.d1d2...dn x 10^k
    const std::int64_t k = magnitude_ + (exponentNegative_ ? -exponent_ : exponent_);
    // A whole number below 2^53 times an exact power of ten is rounded once.
    if (kept_ <= kWholeDigits && whole_ <= kExactIntegers) {
        // Moves the point behind the last kept digit: "162.55" has whole_ 16255, k 3 and kept_ 5,
        // so the power is -2 and the result 16255 / 100.
        const std::int64_t power = k - kept_;
        if (power >= -kLargestExactPower && power <= kLargestExactPower) {
            const auto w = static_cast<double>(whole_);
            return power >= 0 ? w * kExactPowers[power] : w / kExactPowers[-power];
        }
    }
    return libraryValue(k);
}

double NumberScanner::libraryValue(std::int64_t k) const {
    int n = kept_;
    if (!droppedNonZero_) {
        // Trailing zeros add nothing to a fraction and only lengthen the text. After a dropped
        // nonzero digit they must stay, or the 1 appended below would move up to a higher place.
        while (n > 1 && digits_[n - 1] == '0') {
            --n;
        }
    }
    // A dropped digit that is not 0 is kept as a 1.
    char text[kKeptDigits + 40];
    // The room suffices: "0.", 800 digits, the extra 1, "e" and at most 20 characters of exponent.
    char* out = text;
    *out++ = '0';
    *out++ = '.';
    out = std::copy(digits_, digits_ + n, out);
    if (droppedNonZero_) {
        *out++ = '1';
    }
    *out++ = 'e';
    out = std::to_chars(out, text + sizeof text, k).ptr;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text, out, value, std::chars_format::general);
    (void)end;
    // The library reports too large and too small alike and leaves `value` untouched, so the sign
    // of k tells them apart.
    if (ec == std::errc::result_out_of_range) {
        return k > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

double LeadingNumber(std::string_view text) {
    NumberScanner scanner;
    scanner.feed(text);
    return scanner.value();
}

// Tabs and line ends stay, unlike in the number scanner. Text of spaces alone gives an empty
// string; otherwise the second search must succeed, because the first found a character.
std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

} // namespace veldrix
