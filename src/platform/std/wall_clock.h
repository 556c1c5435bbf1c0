#pragma once
// The wall clock, as the standard library knows it.

#include <cstdint>
#include <ctime>

namespace veldrix {

// Milliseconds since 1970-01-01 UTC.
std::int64_t SystemUnixMs();

// The local time now, from the C library (thread-safe where it offers it).
std::tm LocalTimeNow();

} // namespace veldrix
