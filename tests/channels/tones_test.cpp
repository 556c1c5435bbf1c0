/*
 * Checks the mapping between the scanner's tone codes and the tones they stand for, and the limits
 * of the bands it receives. CTCSS tones and DCS codes share one run of code numbers, so a code
 * must translate to exactly one of the two kinds and back to itself. Tones are held in tenths of a
 * hertz and frequencies in units of 100 Hz, which keeps the comparisons in whole numbers.
 */
#include "channels/scanner.h"
#include "channels/tones.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

TEST(Tones, EachCodeStandsForOneToneAndBack) {
    for (int code = tones::kFirstCtcssCode; code <= tones::kLastCode; ++code) {
        SCOPED_TRACE(code);
        const std::optional<int> tenths = tones::CtcssTenthsOf(code);
        const std::optional<int> dcs = tones::DcsOf(code);
        // Two differing has_value results mean that exactly one is set. This must be fatal,
        // because the round trip below reads dcs whenever tenths is empty.
        ASSERT_NE(tenths.has_value(), dcs.has_value()) << "a code is one kind of tone";
        EXPECT_EQ(tenths.has_value(), code < tones::kFirstDcsCode);
        EXPECT_EQ(tenths ? tones::CtcssCode(*tenths) : tones::DcsCode(*dcs), code);
    }
}

TEST(Tones, TheEndsOfBothListsAndWhatHasNoCode) {
    struct Case {
        const char* name;
        int code;
        std::optional<int> tenths;
        std::optional<int> dcs;
    };
    // Codes 1 to 38 are CTCSS and 39 to 142 are DCS, so the rows take both ends of each run and
    // the first number past them.
    const std::vector<Case> cases = {
        {"no tone", 0, std::nullopt, std::nullopt},
        {"first CTCSS tone, 67.0 Hz", 1, 670, std::nullopt},
        {"88.5 Hz", 8, 885, std::nullopt},
        {"last CTCSS tone, 250.3 Hz", 38, 2503, std::nullopt},
        {"first DCS code, 023", 39, std::nullopt, 23},
        {"last DCS code, 754", 142, std::nullopt, 754},
        {"beyond the lists", 143, std::nullopt, std::nullopt},
        {"the field's largest", 999, std::nullopt, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tones::CtcssTenthsOf(row.code), row.tenths);
        EXPECT_EQ(tones::DcsOf(row.code), row.dcs);
    }
    // There is no rounding to the nearest tone: 885 has a code, 886 has none.
    for (int tenths : {693, 1598, 2541, 0, 885 + 1}) {
        EXPECT_EQ(tones::CtcssCode(tenths), std::nullopt) << tenths;
    }
    // Likewise 24 finds nothing although 23 is in the list.
    for (int dcs : {0, 24, 78, 777, 17}) {
        EXPECT_EQ(tones::DcsCode(dcs), std::nullopt) << dcs;
    }
    EXPECT_EQ(tones::TenthsText(885), "88.5");
    EXPECT_EQ(tones::TenthsText(1000), "100.0");
    // A DCS code is held as its digits read in decimal, so 023 is the number 23 and the text form
    // has to put the zero back. Writing 023 in C++ would be octal and mean 19.
    EXPECT_EQ(tones::DcsText(23), "023");
    EXPECT_EQ(tones::DcsText(754), "754");
}

TEST(InReceiverBands, TheEdgesOfEachBand) {
    struct Case {
        const char* name;
        long units;
        bool in;
    };
    // Units are MHz times 10000, so neighbouring rows differ by one unit, 100 Hz. The ends of a
    // band belong to it, and the ends of the cellular gaps belong to the gaps: 8239999 is in,
    // 8240000 and 8490000 are out, and 8490001 is in again.
    const std::vector<Case> cases = {
        {"below the low band", 249999, false},
        {"25 MHz", 250000, true},
        {"512 MHz", 5120000, true},
        {"just above 512 MHz", 5120001, false},
        {"600 MHz", 6000000, false},
        {"just below 806 MHz", 8059999, false},
        {"806 MHz", 8060000, true},
        {"just below the first cellular band", 8239999, true},
        {"824 MHz, cellular", 8240000, false},
        {"849 MHz, cellular", 8490000, false},
        {"just above the first cellular band", 8490001, true},
        {"869 MHz, cellular", 8690000, false},
        {"894 MHz, cellular", 8940000, false},
        {"just above the second cellular band", 8940001, true},
        {"956 MHz", 9560000, true},
        {"just above 956 MHz", 9560001, false},
        {"1239.9999 MHz", 12399999, false},
        {"1240 MHz", 12400000, true},
        {"1300 MHz", 13000000, true},
        {"just above 1300 MHz", 13000001, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(scanner::InReceiverBands(row.units), row.in);
    }
}

} // namespace
} // namespace veldrix
