/*
 * Milliseconds are cut, not rounded; the system clock can be set back between calls.
 */
#include "platform/std/wall_clock.h"

#include <chrono>

namespace veldrix {

std::int64_t SystemUnixMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace veldrix
