#pragma once
// The wall clock and the local time zone, as the standard library knows them.

#include <cstdint>

namespace veldrix {

// Milliseconds since 1970-01-01 UTC.
std::int64_t SystemUnixMs();
// The local offset from UTC at that moment, in seconds, east positive (summer
// time included); 0 where the system cannot tell.
int LocalUtcOffsetSeconds(std::int64_t unixMs);

} // namespace veldrix
