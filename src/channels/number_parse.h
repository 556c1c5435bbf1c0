#pragma once
// Reading numbers the way the settings, the list files and the panel expect.

#include <cstdint>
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

// The same parse over a text that comes in pieces, in a fixed amount of memory
// whatever the text's length: a list line may be a gigabyte of digits. Feeding the
// pieces of a text and then asking value() gives exactly LeadingNumber(text).
class NumberScanner {
public:
    // Takes the next piece; once the number has ended, further pieces change nothing.
    void feed(std::string_view piece);
    // No later character can change the value.
    bool ended() const { return state_ == State::Ended; }
    // The value of the number read so far, as if the text ended here.
    double value() const;
    void reset();

private:
    enum class State : std::uint8_t {
        Start,     // before anything but blanks
        Ampersand, // after "&": H or O must follow
        Hex,
        Octal,
        Mantissa, // after a sign, digits or the point
        ExpStart, // after E or D
        ExpSign,  // after the exponent's sign
        ExpDigits,
        Ended,
    };
    // Significant digits kept; beyond them only whether one is not 0 matters. Any
    // two doubles, and the point halfway between them, differ within 768 digits.
    static constexpr int kKeptDigits = 800;
    // Significant digits that a 64-bit whole number always holds.
    static constexpr int kWholeDigits = 19;
    // Significant bits of a radix number kept; a double holds 53 of them.
    static constexpr int kKeptBits = 64;

    // Reads digits and the point; returns where they end.
    const char* readMantissa(const char* p, const char* end);
    void radixBits(unsigned value, int bits);
    double decimalValue() const;
    // 0.d1d2... x 10^k rounded by the library: the slow way, for the rare number.
    double libraryValue(std::int64_t k) const;
    double radixValue() const;

    State state_ = State::Start;
    bool radix_ = false; // "&H" or "&O"
    bool negative_ = false;
    bool seenPoint_ = false;
    bool seenSignificant_ = false;
    bool droppedNonZero_ = false; // a digit beyond the kept ones was not 0
    int kept_ = 0;
    std::uint64_t whole_ = 0;    // the first kWholeDigits kept digits as a number
    std::int64_t magnitude_ = 0; // the leading digit's decimal place: 0.d1d2... x 10^magnitude
    std::int64_t exponent_ = 0;
    bool exponentNegative_ = false;
    std::uint64_t bits_ = 0; // radix numbers: the first significant bits
    std::int64_t bitCount_ = 0;
    bool droppedBit_ = false;
    char digits_[kKeptDigits] = {};
};

// Removes leading and trailing space characters (code 32) only.
std::string Trim(std::string_view text);

} // namespace veldrix
