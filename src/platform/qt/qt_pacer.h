#pragma once
// Sleeping, yielding and waiting for events on the GUI thread.

#include "platform/pacer.h"

#include <QElapsedTimer>

namespace veldrix {

class QtPacer : public Pacer {
public:
    QtPacer() { clock_.start(); }
    void sleepMs(int ms) override;
    void yieldOnce() override;
    void waitForEvents(std::int64_t deadlineMs) override;
    std::int64_t nowMs() override { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
};

} // namespace veldrix
