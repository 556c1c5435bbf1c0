#pragma once
// Sleeping, yielding and waiting for events on the GUI thread.

#include "platform/pacer.h"

#include <QElapsedTimer>
#include <QTimer>

namespace veldrix {

class QtPacer : public Pacer {
public:
    QtPacer();
    void sleepMs(int ms) override;
    void yieldOnce() override;
    void waitForEvents(std::int64_t deadlineMs) override;
    std::int64_t nowMs() override { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    // The deadline's event: it wakes the loop if nothing else does. Armed again
    // only when the deadline changes, so that waking for every piece of an answer
    // costs no timer of its own; a wait nested in a handler re-arms it for its own
    // deadline, and the outer wait re-arms it for its own when it looks again.
    QTimer deadline_;
    std::int64_t armedFor_ = -1;
};

} // namespace veldrix
