#include "platform/qt/qt_pacer.h"

#include <QCoreApplication>
#include <QThread>

namespace veldrix {

void QtPacer::sleepMs(int ms) {
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void QtPacer::yieldOnce() {
    QCoreApplication::processEvents();
}

} // namespace veldrix
