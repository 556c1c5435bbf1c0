// The window without a mouse: every button answers the keyboard, and every
// control tells a screen reader what it is.
#include "window_harness.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// The controls the window places; Qt's own inner widgets are named "qt_...".
bool isControl(const QWidget* w) {
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith("qt_");
}

// A shown, active window with every control enabled: the scanner's as once it
// answers, and the port's as before.
void showReady(WindowHarness& h) {
    h.start();
    h.find<QWidget>("fraCommand")->setEnabled(true);
    h.find<QWidget>("cmdProgram")->setEnabled(true);
    h.window->show();
    h.window->activateWindow();
    QApplication::processEvents();
}

std::vector<std::string> buttonNames() {
    WindowHarness h;
    h.create();
    std::vector<std::string> names;
    for (const QAbstractButton* b : h.window->findChildren<QAbstractButton*>()) {
        names.push_back(b->objectName().toStdString());
    }
    return names;
}

TEST(Keyboard, EveryButtonWorksWithTheSpaceKey) {
    const std::vector<std::string> names = buttonNames();
    // 18 push buttons, the Sorted box and the two speeds.
    ASSERT_EQ(names.size(), 21u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A fresh window for each: what one button does must not disable the next.
        WindowHarness h;
        showReady(h);
        auto* button = h.find<QAbstractButton>(name.c_str());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        int clicks = 0;
        int toggles = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        QObject::connect(button, &QAbstractButton::toggled, [&toggles] { ++toggles; });

        button->setFocus(Qt::TabFocusReason);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_EQ(focused, button) << "the keyboard cannot reach it";
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(focused, &press);
        QApplication::sendEvent(focused, &release);
        EXPECT_EQ(clicks, 1);
        // OPEN, ATT and Sorted act on toggled; OPEN without a scanner is set back,
        // so it may toggle twice. A speed already chosen does not toggle at all.
        if (button->isCheckable() && button->group() == nullptr) {
            EXPECT_GE(toggles, 1);
        }
    }
}

TEST(Keyboard, EveryControlHasAnAccessibleName) {
    WindowHarness h;
    showReady(h);
    int controls = 0;
    for (QWidget* w : h.window->findChildren<QWidget*>()) {
        const bool tabStop = (w->focusPolicy() & Qt::TabFocus) != 0;
        if (!isControl(w)) {
            // No unnamed widget of Qt's own may be a stop of the Tab key.
            EXPECT_FALSE(tabStop) << w->metaObject()->className();
            continue;
        }
        SCOPED_TRACE(w->objectName().toStdString());
        ++controls;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty());
    }
    EXPECT_EQ(controls, 32);
}

// The list-file label is named for what it is and describes which list is loaded.
TEST(Keyboard, ListFileLabelTellsScreenReadersThePath) {
    WindowHarness h;
    const std::string stored = h.dir.write("stored list.txt", "146.52\r\n");
    h.settings.values["File"] = stored;
    showReady(h);
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(h.find("lblFile"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(QAccessible::Name), "List file");
    EXPECT_EQ(label->text(QAccessible::Description).toStdString(), stored);

    const std::string chosen = h.dir.write("chosen.txt", "155.0063\r\n");
    h.dialog.choose(chosen);
    h.click("cmdRead");
    EXPECT_EQ(label->text(QAccessible::Description).toStdString(), chosen);
}

} // namespace
} // namespace veldrix::testing
