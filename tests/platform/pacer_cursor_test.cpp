// QtPacer and QtBusyCursor against the running application.
#include "platform/qt/qt_busy_cursor.h"
#include "platform/qt/qt_pacer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>
#include <gtest/gtest.h>

namespace veldrix {
namespace {

// Checks QtPacer and QtBusyCursor against the application's own event queue and cursor stack. The
// pacer tests queue work on qApp and watch a flag to see which calls handle events. The cursor
// test reads the top of the override stack through Shape(), which gives the arrow when the stack
// is empty. That stack belongs to the whole application, so a test must empty it again.
Qt::CursorShape Shape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}

TEST(QtPacer, SleepsWithoutHandlingEventsAndYieldHandlesThem) {
    QtPacer pacer;
    bool handled = false;
    // Queued, so the lambda runs only once events are handled; a direct call would set the flag at
    // once.
    QMetaObject::invokeMethod(
        qApp, [&] { handled = true; }, Qt::QueuedConnection);
    const std::int64_t before = pacer.nowMs();
    pacer.sleepMs(20);
    EXPECT_GE(pacer.nowMs() - before, 20);
    EXPECT_FALSE(handled);
    pacer.yieldOnce();
    EXPECT_TRUE(handled);
}

// The wait sleeps until woken: by an event, which it handles, or by its deadline.
TEST(QtPacer, WaitForEventsWakesForAnEventOrItsDeadline) {
    QtPacer pacer;
    {
        SCOPED_TRACE("an event comes");
        bool handled = false;
        QTimer::singleShot(30, qApp, [&] { handled = true; });
        const std::int64_t deadline = pacer.nowMs() + 60000;
        // Another event may end a wait early, so the loop checks the flag again.
        while (!handled && pacer.nowMs() < deadline) {
            pacer.waitForEvents(deadline);
        }
        EXPECT_TRUE(handled);
        EXPECT_LT(pacer.nowMs(), deadline) << "it woke for the event, not the deadline";
    }
    {
        SCOPED_TRACE("nothing comes");
        const std::int64_t deadline = pacer.nowMs() + 200;
        int passes = 0;
        while (pacer.nowMs() < deadline) {
            pacer.waitForEvents(deadline);
            ++passes;
        }
        // Polling would have woken some 200 times.
        EXPECT_LE(passes, 5);
    }
    {
        SCOPED_TRACE("the deadline has passed");
        bool handled = false;
        QMetaObject::invokeMethod(
            qApp, [&] { handled = true; }, Qt::QueuedConnection);
        // A deadline already behind must not skip the events that are waiting.
        pacer.waitForEvents(pacer.nowMs() - 1);
        EXPECT_TRUE(handled) << "it still yields";
    }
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
        // One call more than the two showBusy() calls: it must not pop the cross underneath.
        cursor.showNormal();
        EXPECT_EQ(Shape(), Qt::CrossCursor);
        cursor.showBusy(); // left busy: the destructor gives it back
    }
    EXPECT_EQ(Shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    // Null only if each cursor pushed was popped once.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace veldrix
