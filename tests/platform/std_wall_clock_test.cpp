// The wall clock the records' times come from.
#include "platform/std/wall_clock.h"

#include <ctime>
#include <gtest/gtest.h>

namespace veldrix {
namespace {

TEST(WallClock, TheClockIsMillisecondsSince1970) {
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t ms = SystemUnixMs();
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(ms / 1000, before);
    EXPECT_LE(ms / 1000, after);
}

} // namespace
} // namespace veldrix
