#include "platform/std/wall_clock.h"

#include <chrono>
#include <ctime>

namespace veldrix {

namespace {

// Seconds since 1970 of a calendar time read as UTC (the days-from-civil algorithm).
std::int64_t AsUtcSeconds(const std::tm& t) {
    std::int64_t y = t.tm_year + 1900;
    const int m = t.tm_mon + 1;
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.tm_mday - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = era * 146097 + doe - 719468;
    return ((days * 24 + t.tm_hour) * 60 + t.tm_min) * 60 + t.tm_sec;
}

} // namespace

std::int64_t SystemUnixMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int LocalUtcOffsetSeconds(std::int64_t unixMs) {
    const std::time_t at = static_cast<std::time_t>(unixMs / 1000);
    std::tm local{};
    std::tm utc{};
#ifdef _WIN32
    if (localtime_s(&local, &at) != 0 || gmtime_s(&utc, &at) != 0) {
        return 0;
    }
#else
    if (localtime_r(&at, &local) == nullptr || gmtime_r(&at, &utc) == nullptr) {
        return 0;
    }
#endif
    // The same moment as two calendar times: their difference is the offset.
    return static_cast<int>(AsUtcSeconds(local) - AsUtcSeconds(utc));
}

} // namespace veldrix
