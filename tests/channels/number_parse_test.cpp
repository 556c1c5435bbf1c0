/*
 * Pins down how text becomes a number or is trimmed. LeadingNumber takes the number at the start
 * of a text and ignores what follows it, giving 0 when there is none. NumberScanner does the same
 * for text that arrives in pieces through feed(), with value() giving the result, and is compared
 * with LeadingNumber at every possible cut. Trim is tested separately.
 */
#include "channels/number_parse.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace veldrix {
namespace {

struct ParseCase {
    const char* name;
    std::string text;
    double expected;
};

TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    const double inf = std::numeric_limits<double>::infinity();
    // Spaces, tabs and line feeds are skipped even between digits, so "146.52\n155.00\n" runs
    // together as 146.52155 up to the second point; a carriage return ends the number instead. An
    // exponent without digits is dropped, leaving 1 for "1E". Seventeen hexadecimal F digits make
    // 2^68 - 1, which rounds to 2^68.
    const std::vector<ParseCase> cases = {
        {"plain frequency", "146.5250", 146.525},
        {"whole number", "145", 145.0},
        {"blanks around", "   146.525   ", 146.525},
        {"blanks inside the digits", "1 4 6.5", 146.5},
        {"tab and line feed inside", "1\t4\n6.5", 146.5},
        {"line feeds join two numbers", "146.52\n155.00\n", 146.52155},
        {"minus sign", "-12.5", -12.5},
        {"plus sign", "+7", 7.0},
        {"blank after the sign", "- 7", -7.0},
        {"two signs", "--7", 0.0},
        {"point first", ".5", 0.5},
        {"point last", "5.", 5.0},
        {"point alone", ".", 0.0},
        {"second point stops", "1.2.3", 1.2},
        {"comma stops", "146,525", 146.0},
        {"unit after the number", "146.525 MHz", 146.525},
        {"semicolon after the number", "146.525;note", 146.525},
        {"carriage return is not skipped", "\r146", 0.0},
        {"E exponent", "2.5E-1", 0.25},
        {"lower-case exponent", "1e3", 1000.0},
        {"D exponent", "1D3", 1000.0},
        {"D exponent with plus", "1.5D+2", 150.0},
        {"exponent without digits", "1E", 1.0},
        {"exponent with sign only", "1E+", 1.0},
        {"blank inside the exponent", "1E 2", 100.0},
        {"exponent without mantissa", "E5", 0.0},
        {"hexadecimal", "&H1F", 31.0},
        {"hexadecimal lower case", "&hff", 255.0},
        {"hexadecimal with blanks", " & H 1 0", 16.0},
        {"hexadecimal stops at a non-digit", "&H1G", 1.0},
        {"octal", "&O17", 15.0},
        {"octal lower case", "&o777", 511.0},
        {"octal stops at 8", "&O78", 7.0},
        {"ampersand without radix", "&X12", 0.0},
        {"radix without digits", "&H", 0.0},
        {"huge hexadecimal", "&HFFFFFFFFFFFFFFFFF", std::ldexp(1.0, 68)},
        {"huge octal", "&O7777777777777777777777", std::ldexp(1.0, 66)},
        {"C hexadecimal is not read", "0x10", 0.0},
        {"no number", "abc", 0.0},
        {"empty text", "", 0.0},
        {"blanks only", "  \t\n ", 0.0},
        {"overflow by exponent", "1E400", inf},
        {"negative overflow", "-1D400", -inf},
        {"overflow by digits", std::string(400, '9'), inf},
        {"overflow with a negative exponent", std::string(400, '9') + "E-5", inf},
        {"huge exponent digits", "1E99999999999999999999", inf},
        {"underflow", "1E-400", 0.0},
        {"underflow by leading zeros", "0." + std::string(400, '0') + "1", 0.0},
        {"many digits rounded correctly", "146.52155000000000000000001", 146.52155},
        {"decimal fraction rounded correctly", "0.1", 0.1},
    };
    for (const ParseCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The comparison is exact, so a result one rounding step away fails. It does not tell 0.0
        // from -0.0.
        EXPECT_EQ(LeadingNumber(row.text), row.expected);
    }
}

// Past the digits a double can tell apart, only whether one is not 0 decides a tie.
TEST(LeadingNumber, LongNumbersRoundAsTheirEveryDigitSays) {
    const std::string zeros(900, '0');
    const double inf = std::numeric_limits<double>::infinity();
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one unless a
    // later digit is not 0. The hexadecimal case adds eleven digits, or 44 bits, hence the scaling
    // by 2^44. In "a million zeros, then a digit" the exponent cancels the zeros: 15 stands
    // 1000002 places after the point, so the range can be judged only after both are combined.
    const std::vector<ParseCase> cases = {
        {"halfway rounds to even", "9007199254740993", 9007199254740992.0},
        {"just above halfway, far out", "9007199254740993." + zeros + "1", 9007199254740994.0},
        {"halfway with many zeros", "9007199254740993." + zeros, 9007199254740992.0},
        {"hexadecimal halfway", "&H20000000000001", 9007199254740992.0},
        {"hexadecimal just above halfway, far out", "&H20000000000001" + std::string(10, '0') + "1",
         std::ldexp(9007199254740994.0, 44)},
        {"a million digits", std::string(1000000, '7'), inf},
        {"a million zeros, then a digit", "0." + std::string(1000000, '0') + "15E1000002", 15.0},
        {"a million zeros after the point", "146." + std::string(1000000, '0'), 146.0},
        {"smallest subnormal", "4.9406564584124654e-324", 4.9406564584124654e-324},
        {"largest double", "1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const ParseCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LeadingNumber(row.text), row.expected);
    }
}

// The scanner keeps what it needs of each piece, wherever the text is cut.
TEST(NumberScanner, PiecesGiveWhatTheWholeTextGives) {
    const std::vector<std::string> texts = {
        "146.5250", " - 1 2.5 E - 1", "&H1F", "&o777",
        "1D3x",     "0.000146525E6",  "--7",  "9007199254740993." + std::string(900, '0') + "1",
        "1E",       "& H 1 0",        "."};
    for (const std::string& text : texts) {
        // Cuts at 0 and at the full length make one piece empty, which must change nothing. The
        // others split signs, radix marks and exponents, so the scanner has to carry its state
        // across feed() calls.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            SCOPED_TRACE(text.substr(0, 40) + " cut at " + std::to_string(cut));
            NumberScanner scanner;
            scanner.feed(std::string_view(text).substr(0, cut));
            scanner.feed(std::string_view(text).substr(cut));
            const double whole = LeadingNumber(text);
            EXPECT_EQ(scanner.value(), whole);
            // Checked separately because 0.0 and -0.0 compare equal.
            EXPECT_EQ(std::signbit(scanner.value()), std::signbit(whole));
        }
    }
}

TEST(LeadingNumber, HexadecimalOverflowIsInfinite) {
    // 300 digits of 4 bits make 1200 bits, beyond the 1024 a double can reach.
    EXPECT_EQ(LeadingNumber("&H" + std::string(300, 'F')), std::numeric_limits<double>::infinity());
}

struct TrimCase {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(Trim, RemovesSpacesOnly) {
    // Trimming stops at the first character that is not a space, so in "\t a \t" the tabs also
    // protect the spaces inside them.
    const std::vector<TrimCase> cases = {
        {"spaces both sides", "  a b  ", "a b"},
        {"tabs stay", "\t a \t", "\t a \t"},
        {"line end stays", " a\r\n", "a\r\n"},
        {"spaces only", "   ", ""},
        {"empty", "", ""},
        {"nothing to trim", "146.525", "146.525"},
    };
    for (const TrimCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Trim(row.text), row.expected);
    }
}

} // namespace
} // namespace veldrix
