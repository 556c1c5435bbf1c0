/*
 * Counts the wait cursors pushed onto Qt's override stack, so that it pops no more than that, the
 * destructor popping what remains.
 */
#include "platform/qt/qt_busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace veldrix {

QtBusyCursor::~QtBusyCursor() {
    while (depth_ > 0) {
        showNormal();
    }
}

void QtBusyCursor::showBusy() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++depth_;
}

void QtBusyCursor::showNormal() {
    if (depth_ == 0) {
        return;
    }
    --depth_;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace veldrix
