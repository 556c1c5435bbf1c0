#pragma once
// For tests that run the real event loop.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace veldrix::testing {

// Handles events until `done` holds or `ms` pass; true when it holds.
inline bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace veldrix::testing
