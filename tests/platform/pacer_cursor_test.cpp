// QtPacer and QtBusyCursor against the running application.
#include "platform/qt/qt_busy_cursor.h"
#include "platform/qt/qt_pacer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

namespace veldrix {
namespace {

Qt::CursorShape Shape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}

TEST(QtPacer, SleepsWithoutHandlingEventsAndYieldHandlesThem) {
    QtPacer pacer;
    bool handled = false;
    QMetaObject::invokeMethod(
        qApp, [&] { handled = true; }, Qt::QueuedConnection);
    const std::int64_t before = pacer.nowMs();
    pacer.sleepMs(20);
    EXPECT_GE(pacer.nowMs() - before, 20);
    EXPECT_FALSE(handled);
    pacer.yieldOnce();
    EXPECT_TRUE(handled);
}

TEST(QtBusyCursor, NestsAndNeverTakesAnotherCursor) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor)); // someone else's
    {
        QtBusyCursor cursor;
        cursor.showNormal(); // unbalanced: must leave the cross alone
        EXPECT_EQ(Shape(), Qt::CrossCursor);
        cursor.showBusy();
        cursor.showBusy();
        EXPECT_EQ(Shape(), Qt::WaitCursor);
        cursor.showNormal();
        EXPECT_EQ(Shape(), Qt::WaitCursor) << "a nested busy spell is still running";
        cursor.showNormal();
        cursor.showNormal();
        EXPECT_EQ(Shape(), Qt::CrossCursor);
        cursor.showBusy(); // left busy: the destructor gives it back
    }
    EXPECT_EQ(Shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace veldrix
