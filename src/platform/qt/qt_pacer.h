#pragma once
// Sleeping and yielding on the GUI thread.

#include "platform/pacer.h"

#include <QElapsedTimer>

namespace veldrix {

class QtPacer : public Pacer {
public:
    QtPacer() { clock_.start(); }
    void sleepMs(int ms) override;
    void yieldOnce() override;
    std::int64_t nowMs() override { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
};

} // namespace veldrix
