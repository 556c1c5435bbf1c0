#pragma once
// How big the huge lists of the tests are. A gigabyte shows that nothing holds the
// whole file. The sanitizers and valgrind run the same code many times slower, and
// a few megabytes walk the same paths there (scripts/memcheck.sh sets
// VELDRIX_MEMCHECK); the benchmark times the full size.

#include <cstdint>
#include <cstdlib>

namespace veldrix::testing {

inline bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

inline bool Slowed() {
    return UnderSanitizer() || std::getenv("VELDRIX_MEMCHECK") != nullptr;
}

inline constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

// The size of the list a fault report was about.
inline std::uint64_t HugeBytes() {
    return Slowed() ? (std::uint64_t{8} << 20) : kGigabyte;
}

// Large enough to cross many reads; for the shapes whose result no size changes.
inline std::uint64_t LargeBytes() {
    return Slowed() ? (std::uint64_t{4} << 20) : (std::uint64_t{64} << 20);
}

} // namespace veldrix::testing
