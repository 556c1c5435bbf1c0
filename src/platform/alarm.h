#pragma once
// A call at a moment of the pacer's clock, made from the event loop: how work that goes
// on while the window waits for its user (the Desk's watch of the scanner) is woken
// when nothing arrives. Tests replace it with the virtual clock's.

#include <cstdint>
#include <functional>

namespace veldrix {

class Alarm {
public:
    virtual ~Alarm() = default;
    // What is called when the moment comes.
    virtual void setHandler(std::function<void()> ring) = 0;
    // Calls the handler once, at `atMs` on the pacer's clock or soon after (at once from
    // the event loop for a moment past), in place of any moment set before.
    virtual void setAt(std::int64_t atMs) = 0;
    // No call: the moment set is taken back.
    virtual void cancel() = 0;
};

} // namespace veldrix
