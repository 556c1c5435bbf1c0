/*
 * Holds the text made from channel numbers and frequencies to exact strings. The number tests walk
 * tables of input and expected text, with SCOPED_TRACE naming the row that fails. The line tests
 * check the pieces put together, a channel padded to three digits before a frequency of four
 * decimals, as in CH007 27.1850. FourDecimalUnits is also compared with whole-number arithmetic
 * over a long sweep of values.
 */
#include "channels/text_forms.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

// The width is a minimum: 42 at width 3 gains one zero, while 1234 at width 3 keeps its four
// digits, so no digit of the value is lost.
TEST(ZeroPad, FillsWithZerosUpToTheWidth) {
    struct Case {
        const char* name;
        std::int64_t value;
        int width;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"first channel", 1, 3, "001"},
        {"two digits", 42, 3, "042"},
        {"last channel", 500, 3, "500"},
        {"zero", 0, 3, "000"},
        {"longer text stays whole", 1234, 3, "1234"},
        {"frequency in 100 Hz units", 1465250, 8, "01465250"},
        {"highest frequency", 13000000, 8, "13000000"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ZeroPad(row.value, row.width), row.expected);
    }
}

struct FormCase {
    const char* name;
    double value;
    std::string expected;
};

// Rounding comes before the sign and the thousands are settled: 999.99996 carries over to
// 1000.0000, and -0.00001 rounds to zero and must then lose its minus.
TEST(FourDecimal, AlwaysFourDecimalsAndAPoint) {
    const std::vector<FormCase> cases = {
        {"lowest frequency", 25.0, "25.0000"},
        {"12.5 kHz point", 146.5125, "146.5125"},
        {"highest frequency", 1300.0, "1300.0000"},
        {"grid point a hair above", 433.07500000000005, "433.0750"},
        {"grid point a hair below", 146.52499999999998, "146.5250"},
        {"short frequency", 27.185, "27.1850"},
        {"rounds up into the next thousand", 999.99996, "1000.0000"},
        {"rounds down", 146.52154, "146.5215"},
        {"zero", 0.0, "0.0000"},
        {"negative zero has no sign", -0.0, "0.0000"},
        {"tiny negative rounds to plain zero", -0.00001, "0.0000"},
    };
    for (const FormCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FourDecimal(row.value), row.expected);
    }
}

// The scanner's 100 Hz units to four decimals exactly, as whole-number arithmetic
// would give them, over every number the scanner's 8-digit field and the logs hold.
TEST(FourDecimalUnits, ExactlyTheUnitsInMHz) {
    struct Row {
        const char* name;
        long units;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"empty channel", 0, "0.0000"},
        {"lowest frequency", 250000, "25.0000"},
        {"a 12.5 kHz point", 1465125, "146.5125"},
        {"highest frequency", 13000000, "1300.0000"},
        {"the field's largest", 99999999, "9999.9999"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FourDecimalUnits(row.units), row.expected);
    }
    // The step 997 shares no factor with 10000, so the sweep meets all 10000 possible fractions,
    // and its end of 1000000000 still fits a 32-bit long. For 10967 the expected text is 1, the
    // point, one filling zero and 967: 1.0967.
    for (long units = 0; units <= 1000000000; units += 997) {
        const std::string fraction = std::to_string(units % 10000);
        ASSERT_EQ(FourDecimalUnits(units), std::to_string(units / 10000) + "." +
                                               std::string(4 - fraction.size(), '0') + fraction)
            << units;
    }
}

// Fifteen significant digits hide the binary tail of a double, so 0.1 + 0.2 gives 0.3. Past the
// fifteenth digit a large number is filled with zeros, and no size of number here brings in an
// exponent.
TEST(FifteenDigits, ShortestPlainDecimal) {
    const std::vector<FormCase> cases = {
        {"four decimals", 146.5234, "146.5234"},
        {"whole number", 145.0, "145"},
        {"a hair below a whole number", 25.0007 * 10000.0, "250007"},
        {"sum with a binary tail", 0.1 + 0.2, "0.3"},
        {"value as read from a joined line", 146.52155, "146.52155"},
        {"highest frequency", 1300.0, "1300"},
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
        {"negative", -2.5, "-2.5"},
        {"sixteen digits become fifteen", 1234567890.1234567, "1234567890.12346"},
        {"large whole number without exponent", 1e15, "1000000000000000"},
        {"large number rounded to fifteen digits", 123456789012345678.0, "123456789012346000"},
        {"small number without exponent", 1.5e-5, "0.000015"},
        {"smallest four-decimal step", 1e-4, "0.0001"},
        {"negative small number", -2.5e-7, "-0.00000025"},
    };
    for (const FormCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FifteenDigits(row.value), row.expected);
    }
}

TEST(ListLine, ChannelBlankAndFrequency) {
    EXPECT_EQ(ListLine(1, 146.525), "CH001 146.5250");
    EXPECT_EQ(ListLine(500, 1300.0), "CH500 1300.0000");
    EXPECT_EQ(ListLine(7, 27.185), "CH007 27.1850");
    // The panel takes characters 3 to 5 as the channel number.
    EXPECT_EQ(ListLine(5, 1300.0).substr(2, 3), "005");
}

TEST(ChannelFileLine, ListLineThenReply) {
    EXPECT_EQ(ChannelFileLine(7, 146.52, "OK"), "CH007 146.5200 >OK");
    EXPECT_EQ(ChannelFileLine(12, 1300.0, ""), "CH012 1300.0000 >");
    // The length is given because the bytes begin with a NUL, at which a plain C string would end.
    // The reply must come through byte for byte.
    const std::string bytes("\x00\xff,>", 4);
    EXPECT_EQ(ChannelFileLine(1, 0.0, bytes), "CH001 0.0000 >" + bytes);
}

TEST(ReceiverBandsText, TheBandsWithTheBarredOnesInside) {
    EXPECT_EQ(ReceiverBandsText(), "25-512, 806-956 without 824-849 and 869-894, 1240-1300 MHz");
}

// Neighbours join into a run even when there are just two, as 9 and 10 do; a lone channel stands
// by itself.
TEST(ChannelRanges, RunsOfChannelsInShort) {
    EXPECT_EQ(ChannelRanges({}), "none");
    EXPECT_EQ(ChannelRanges({5}), "5");
    EXPECT_EQ(ChannelRanges({1, 2, 3, 7, 9, 10}), "1-3, 7, 9-10");
}

} // namespace
} // namespace veldrix
