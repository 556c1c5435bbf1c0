// The local offset from UTC, summer time included, as the records show it.
#include "platform/std/wall_clock.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace veldrix {
namespace {

#ifndef _WIN32
TEST(WallClock, TheOffsetFollowsTheZoneAndItsSummerTime) {
    const char* before = std::getenv("TZ");
    const std::string kept = before != nullptr ? before : "";
    // Central Europe by the rule, without the system's zone files.
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    EXPECT_EQ(LocalUtcOffsetSeconds(1797836400000), 3600) << "2026-12-21, winter";
    EXPECT_EQ(LocalUtcOffsetSeconds(1782000000000), 7200) << "2026-06-21, summer";
    ::setenv("TZ", "<-0330>3:30", 1);
    ::tzset();
    EXPECT_EQ(LocalUtcOffsetSeconds(1797836400000), -12600);
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    EXPECT_EQ(LocalUtcOffsetSeconds(0), 0);
    if (before != nullptr) {
        ::setenv("TZ", kept.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}
#endif

TEST(WallClock, TheClockIsMillisecondsSince1970) {
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t ms = SystemUnixMs();
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(ms / 1000, before);
    EXPECT_LE(ms / 1000, after);
}

} // namespace
} // namespace veldrix
