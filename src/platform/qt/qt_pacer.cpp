#include "platform/qt/qt_pacer.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <chrono>

namespace veldrix {

void QtPacer::sleepMs(int ms) {
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void QtPacer::yieldOnce() {
    QCoreApplication::processEvents();
}

void QtPacer::waitForEvents(std::int64_t deadlineMs) {
    const std::int64_t left = deadlineMs - nowMs();
    if (left <= 0) {
        yieldOnce();
        return;
    }
    // The timer is the deadline's event: it wakes the loop if nothing else does.
    // One per wait, so that a wait nested in a handler cannot move an outer one's.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(std::chrono::milliseconds(left));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace veldrix
