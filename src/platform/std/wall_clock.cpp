/*
 * Reads the system clock afresh on each call, as a millisecond count or as local calendar fields.
 */
#include "platform/std/wall_clock.h"

#include <chrono>

namespace veldrix {

std::int64_t SystemUnixMs() {
    // Cut toward zero, not rounded: 1.9996 s gives 1999.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifndef _WIN32
    ::localtime_r(&now, &local);
#else
    ::localtime_s(&local, &now);
#endif
    return local;
}

} // namespace veldrix
