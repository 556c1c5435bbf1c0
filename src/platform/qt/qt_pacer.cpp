/*
 * Waits inside Qt's event processing on the calling thread; a single-shot timer supplies the event
 * that ends a wait at its deadline.
 */
#include "platform/qt/qt_pacer.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

namespace veldrix {

QtPacer::QtPacer() {
    clock_.start();
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
}

void QtPacer::sleepMs(int ms) {
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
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
    // A timer already running for this deadline is kept, so repeated waits towards it need no
    // restart.
    if (!deadline_.isActive() || armedFor_ != deadlineMs) {
        deadline_.start(std::chrono::milliseconds(left));
        armedFor_ = deadlineMs;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace veldrix
