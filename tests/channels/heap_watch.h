#pragma once
// The heap as the test program's own operator new sees it: the bytes in use and the
// most in use at once since a watch began. Linked into one test program only, since
// it replaces the global operator new and delete.

#include <cstddef>

namespace veldrix::testing {

std::size_t HeapInUse();

// The most heap in use at once, above what was in use when the watch began.
class HeapWatch {
public:
    HeapWatch();
    std::size_t peakAbove() const;

private:
    std::size_t start_;
};

} // namespace veldrix::testing
