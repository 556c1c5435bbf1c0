#pragma once
// Letting time pass on the one thread: the only way the transfers and the probe
// wait. Tests replace it with a virtual clock.

#include <cstdint>

namespace veldrix {

class Pacer {
public:
    virtual ~Pacer() = default;
    // Blocks the thread for `ms` milliseconds; no event is handled meanwhile.
    virtual void sleepMs(int ms) = 0;
    // Handles every event pending now (received text, clicks), then returns.
    virtual void yieldOnce() = 0;
    // Blocks until there is an event to handle (text from the port, a click, a
    // close request, a timer) or the clock reaches `deadlineMs`, whichever comes
    // first; then handles every event pending and returns. Nothing is polled: the
    // thread sleeps until woken. With the deadline already past it only yields.
    // It may return before anything the caller waits for has happened: callers
    // check their condition and the clock again.
    virtual void waitForEvents(std::int64_t deadlineMs) = 0;
    // Milliseconds on a monotonic clock.
    virtual std::int64_t nowMs() = 0;
};

} // namespace veldrix
