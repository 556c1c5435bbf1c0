#pragma once
// The wall clock, as the standard library knows it.

#include <cstdint>

namespace veldrix {

// Milliseconds since 1970-01-01 UTC.
std::int64_t SystemUnixMs();

} // namespace veldrix
