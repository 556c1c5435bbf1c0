#pragma once
// Sleeping and yielding to pending events: the only way the transfers and the
// probe let time pass. Tests replace it with a virtual clock.

#include <cstdint>

namespace veldrix {

class Pacer {
public:
    virtual ~Pacer() = default;
    // Blocks the thread for `ms` milliseconds; no event is handled meanwhile.
    virtual void sleepMs(int ms) = 0;
    // Handles every event pending now (received text, clicks), then returns.
    virtual void yieldOnce() = 0;
    // Milliseconds on a monotonic clock.
    virtual std::int64_t nowMs() = 0;
};

} // namespace veldrix
