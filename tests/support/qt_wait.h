#pragma once
// For tests that run the real event loop.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace veldrix::testing {

// Handles events until `done` holds or `ms` pass; true when it holds.
inline bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Leaves the CPU to the simulator meanwhile, instead of spinning.
        QThread::msleep(1);
    }
    return true;
}

} // namespace veldrix::testing
