// Times, durations and seconds as the monitor writes and reads them.

#include "monitor/time_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::monitor {
namespace {

// 2026-12-21T03:15:00.123Z
constexpr std::int64_t kWinterMs = 1797822900123;

TEST(MonitorTime, StampsAreLocalTimeWithMillisecondsAndTheOffset) {
    struct Row {
        const char* name;
        Stamp stamp;
        const char* text;
    };
    // A Stamp holds UTC milliseconds and an offset in seconds that only shifts the text: 03:15
    // less 5 h 30 min is 21:45 on the day before. The value -1 needs division that rounds down,
    // because rounding towards zero would put it in 1970.
    const std::vector<Row> rows = {
        {"UTC", {kWinterMs, 0}, "2026-12-21T03:15:00.123+00:00"},
        {"an hour east", {kWinterMs, 3600}, "2026-12-21T04:15:00.123+01:00"},
        {"west, across midnight", {kWinterMs, -5 * 3600 - 1800}, "2026-12-20T21:45:00.123-05:30"},
        {"the epoch", {0, 0}, "1970-01-01T00:00:00.000+00:00"},
        {"a leap day", {1709208000000, 0}, "2024-02-29T12:00:00.000+00:00"},
        {"before the epoch", {-1, 0}, "1969-12-31T23:59:59.999+00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatStamp(row.stamp), row.text);
        // Stamps compare with their offset, so parsing must give back the offset as well as the
        // instant.
        EXPECT_EQ(ParseStamp(row.text), row.stamp);
    }
}

TEST(MonitorTime, ReadsOtherFormsOfTheSameTimeAndRefusesTheRest) {
    EXPECT_EQ(ParseStamp("2026-12-21T03:15:00Z"), (Stamp{kWinterMs - 123, 0}));
    // Digits past the third are dropped, so .1234 is 123 ms.
    EXPECT_EQ(ParseStamp("2026-12-21T03:15:00.1234Z"), (Stamp{kWinterMs, 0}));
    // The fraction is read by place, so .5 means 500 ms and not 5.
    EXPECT_EQ(ParseStamp("2026-12-21T04:15:00.5+01:00"), (Stamp{kWinterMs - 123 + 500, 3600}));
    // A stamp without Z or an offset is refused, as are dates that don't exist: 2026 has no 29
    // February.
    for (const char* bad : {"", "2026-12-21", "2026-12-21 03:15:00Z", "2026-13-01T00:00:00Z",
                            "2026-02-29T00:00:00Z", "2026-12-21T24:00:00Z", "2026-12-21T03:15:00",
                            "2026-12-21T03:15:00.Z", "2026-12-21T03:15:00+1:00",
                            "2026-12-21T03:15:00+19:00", "2026-12-21T03:15:00.123+01:00 "}) {
        EXPECT_EQ(ParseStamp(bad), std::nullopt) << bad;
    }
}

TEST(MonitorTime, DurationsOfForTakeAUnit) {
    struct Row {
        const char* text;
        std::optional<std::int64_t> ms;
    };
    // Parts add up: 1h30m is 3600000 + 1800000 ms. Each number needs a unit. The last row is
    // refused although its product, about 8.64e18 ms, would still fit in 64 bits, so the accepted
    // limit lies below that of the type.
    const std::vector<Row> rows = {
        {"30s", 30000},        {"10m", 600000},
        {"2h", 7200000},       {"1d", 86400000},
        {"1h30m", 5400000},    {"0s", 0},
        {"", std::nullopt},    {"30", std::nullopt},
        {"s", std::nullopt},   {"1.5h", std::nullopt},
        {"-1m", std::nullopt}, {"2w", std::nullopt},
        {"1h ", std::nullopt}, {"99999999999d", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ParseDuration(row.text), row.ms) << row.text;
    }
}

TEST(MonitorTime, SecondsAndSpansAsTheyAreShown) {
    EXPECT_EQ(ParseSecondsMs("1.5"), 1500);
    EXPECT_EQ(ParseSecondsMs("0"), 0);
    EXPECT_EQ(ParseSecondsMs("-1"), std::nullopt);
    EXPECT_EQ(ParseSecondsMs("1s"), std::nullopt);
    EXPECT_EQ(ParseSecondsMs(""), std::nullopt);
    EXPECT_EQ(TenthsOfSeconds(4349), "4.3");
    // Halves round up: 4350 ms gives 4.4, while 4349 gives 4.3.
    EXPECT_EQ(TenthsOfSeconds(4350), "4.4");
    EXPECT_EQ(TenthsOfSeconds(0), "0.0");
    EXPECT_EQ(TenthsOfSeconds(123456), "123.5");
    EXPECT_EQ(ClockText(7000), "0:07");
    EXPECT_EQ(ClockText(6500), "0:07");
    EXPECT_EQ(ClockText(6499), "0:06");
    EXPECT_EQ(ClockText(723000), "12:03");
    EXPECT_EQ(ClockText(3723000), "1:02:03");
    // A running count shows the seconds passed, not those nearly passed.
    EXPECT_EQ(ClockText(6999, Rounding::Down), "0:06");
    // 3725999 ms is 3725 whole seconds; rounding to the nearest would show 1:02:06.
    EXPECT_EQ(ClockText(3725999, Rounding::Down), "1:02:05");
    // Half of 1000 + 2001 is 1500.5, cut to 1500, and the offset comes from the second stamp.
    EXPECT_EQ(Midway({1000, 0}, {2001, 3600}), (Stamp{1500, 3600}));
}

} // namespace
} // namespace veldrix::monitor
