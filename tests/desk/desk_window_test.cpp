// The Desk's window offscreen, with its dialogs scripted: the grid from the keyboard,
// refusals in the cell, the title's mark, the question on close, and a name for every
// control a screen reader meets.
#include "desk/desk_window.h"
#include "desk_fixtures.h"
#include "fakes.h"
#include "platform/std/std_files.h"
#include "temp_dir.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace veldrix::desk {
namespace {

using M = MemoryModel;

// The services refer to the fakes above them and the window is built from the services, so this
// order has to stay. The clock gives one fixed time, which keeps the tests from depending on the
// day they run.
struct Rig {
    testing::TempDir dir;
    StdFiles files;
    testing::FakeFileDialog fileDialog;
    testing::FakeQuestions questions;
    testing::FakeClipboard clipboard;
    NoTarget dialogs;
    DeskServices services{files,     fileDialog,
                          questions, clipboard,
                          dialogs,   [] { return std::string("2027-01-05T10:00:00+00:00"); },
                          "0.1.0",   dir.path().string()};
    DeskWindow window{services, Connection{3, std::nullopt, std::nullopt}};

    // Keys are sent to the widget with the focus, so the window must be shown and active and the
    // grid focused before a test types. Without that focusWidget() could be null.
    Rig() {
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        window.grid()->setFocus();
    }
    QTableView* grid() { return window.grid(); }
    // Makes a cell current in the view, as the arrow keys would.
    void goTo(int channel, int column) { window.selectChannels({channel}, column); }
    // Each key to whatever has the focus then: the first one typed opens a cell's editor.
    void type(const char* keys) {
        // The focus is looked up again for each character because it moves: the first key goes to
        // the grid, the following ones to the editor it opened.
        for (const char* c = keys; *c != '\0'; ++c) {
            QTest::keyClicks(QApplication::focusWidget(), QString(QChar::fromLatin1(*c)));
        }
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    QString status() { return window.statusBar()->currentMessage(); }
    // A cell's editor has the focus.
    bool editing() {
        // An item view makes its cell editors children of its viewport, so the parent tells an
        // editor from the grid itself and from the find field.
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && focus->parentWidget() == grid()->viewport();
    }
};

TEST(DeskWindow, AFrequencyTypedIsMovedOntoTheGridAndShown) {
    Rig rig;
    rig.goTo(12, M::kFrequency);
    rig.type("155.0063");
    EXPECT_TRUE(rig.editing());
    rig.key(Qt::Key_Return);
    // Units are 100 Hz, so the typed value is 1550063. It lies between the 5 kHz steps 1550050 and
    // 1550100, and the nearer one is stored.
    EXPECT_EQ(rig.window.model().image().at(12).units, 1550050);
    EXPECT_EQ(rig.status(),
              QStringLiteral("Channel 12: 155.0063 MHz moved onto the 5 kHz grid: 155.0050"));
    EXPECT_EQ(rig.grid()->currentIndex().data().toString(), QStringLiteral("155.0050"));
    EXPECT_TRUE(rig.window.isWindowModified());
    // windowTitle() returns the text with its [*] placeholder, modified or not; the mark itself is
    // checked through isWindowModified().
    EXPECT_EQ(rig.window.windowTitle(), QStringLiteral("Untitled[*] - VELDRIX Desk"));
}

TEST(DeskWindow, ARefusedValueStaysInItsEditorWithTheReason) {
    Rig rig;
    rig.goTo(7, M::kFrequency);
    // A comma is let into the editor and refused on Return, so the user sees the whole text along
    // with the reason.
    rig.type("146,52");
    rig.key(Qt::Key_Return);
    // Still editing, the text as typed, the reason said; nothing changed.
    EXPECT_TRUE(rig.editing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("146,52"));
    EXPECT_EQ(editor->accessibleName(), QStringLiteral("Frequency (MHz) of channel 7"));
    EXPECT_EQ(rig.status(),
              QStringLiteral("Channel 7: \"146,52\" has a decimal comma: type \".\" (146.52)"));
    // A refused value must leave the channel equal to an empty one, not half filled.
    EXPECT_EQ(rig.window.model().image().at(7), MemoryChannel{});
    EXPECT_FALSE(rig.window.isWindowModified());
    // Mended, it is taken.
    editor->selectAll();
    // The old text is selected, so the first key replaces it and the editor ends with "146.52"
    // alone.
    rig.type("146.52");
    rig.key(Qt::Key_Return);
    EXPECT_EQ(rig.window.model().image().at(7).units, 1465200);
    EXPECT_FALSE(rig.editing());
}

// Four changes are made one after another: frequency, tag, lockout and the emptying. Each is one
// step to undo, so four presses of Ctrl+Z lead back to the empty image.
TEST(DeskWindow, TagsInCapitalsFlagsWithSpaceDeleteEmptiesAndUndoTakesBack) {
    Rig rig;
    rig.goTo(3, M::kFrequency);
    rig.type("146.52");
    rig.key(Qt::Key_Return);
    rig.goTo(3, M::kTag);
    rig.type("tower 1");
    rig.key(Qt::Key_Return);
    EXPECT_EQ(rig.window.model().image().at(3).tag, "TOWER 1");
    rig.goTo(3, M::kLockout);
    rig.key(Qt::Key_Space);
    EXPECT_TRUE(rig.window.model().image().at(3).lockout);
    rig.goTo(3, M::kFrequency);
    // Delete works on the whole channel and not on the current cell: the tag and the lockout go
    // too, though the frequency column is current.
    rig.key(Qt::Key_Delete);
    EXPECT_EQ(rig.window.model().image().at(3), MemoryChannel{});
    EXPECT_EQ(rig.status(), QStringLiteral("Emptied channel 3"));
    // One step brings back the whole channel that was emptied, and not field by field.
    rig.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(rig.window.model().image().at(3).lockout);
    EXPECT_EQ(rig.window.model().image().at(3).tag, "TOWER 1");
    rig.key(Qt::Key_Z, Qt::ControlModifier);
    rig.key(Qt::Key_Z, Qt::ControlModifier);
    rig.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rig.window.model().image(), MemoryImage{});
    // Undoing down to the starting state also clears the modified mark, so closing now would have
    // nothing to ask about.
    EXPECT_FALSE(rig.window.isWindowModified());
}

TEST(DeskWindow, CopyAndPasteThroughTheClipboardAndFindFromTheKeyboard) {
    Rig rig;
    // The first line names the columns and no channel numbers are given, so the rows fill channels
    // from the current one on: FIRE goes to 101 and EMS to 102.
    rig.clipboard.held = "Frequency\tTag\n154.43\tFIRE\n155.34\tEMS\n";
    rig.goTo(101, M::kFrequency);
    rig.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rig.window.model().image().at(102).tag, "EMS");
    // The paste leaves its channels selected, and the copy that follows relies on it.
    EXPECT_EQ(rig.window.selectedChannels(), (std::vector<int>{101, 102}));
    rig.key(Qt::Key_C, Qt::ControlModifier);
    // The copy begins with a header line, so the check starts after the first line break. Unlike
    // the text pasted, the first row now begins with its channel number.
    EXPECT_EQ(rig.clipboard.held.substr(rig.clipboard.held.find('\n') + 1, 4), "101\t");
    rig.key(Qt::Key_F, Qt::ControlModifier);
    // Typed in small letters while the tag is in capitals, so the search must not depend on case.
    rig.type("ems");
    rig.key(Qt::Key_Return);
    EXPECT_EQ(rig.window.currentChannel(), 102);
    EXPECT_EQ(rig.status(), QStringLiteral("Channel 102: 155.3400 EMS"));
}

TEST(DeskWindow, SortsFromTheMenuAndBackToChannelOrder) {
    Rig rig;
    // Channel 1 gets the higher frequency, 460.1 MHz against 146.525 MHz, so that sorting by
    // frequency has to turn the two round.
    rig.window.model().change(QStringLiteral("edit"),
                              {{1, Held(4601000, "B")}, {2, Held(1465250, "A")}});
    // The menus are found by position: the third in the bar, and in it the first entry. Moving
    // either one breaks this test, though nothing else may be wrong.
    QMenu* view = rig.window.menuBar()->actions().at(2)->menu();
    QMenu* sortBy = view->actions().front()->menu();
    ASSERT_NE(sortBy, nullptr);
    // The vertical header gives the number of the channel shown in a row, which makes it the way
    // to read the order after sorting.
    const auto channelAt = [&](int row) {
        return rig.grid()->model()->headerData(row, Qt::Vertical).toString();
    };
    for (QAction* sort : sortBy->actions()) {
        if (sort->text() == QStringLiteral("Frequency (MHz)")) {
            sort->trigger();
        }
    }
    // The other 498 channels are empty and come after these two; were an empty frequency sorted as
    // 0, they would fill the top rows.
    EXPECT_EQ(channelAt(0), QStringLiteral("2"));
    EXPECT_EQ(channelAt(1), QStringLiteral("1"));
    rig.key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(channelAt(0), QStringLiteral("1"));
    rig.key(Qt::Key_0, Qt::ControlModifier); // again: turned round
    EXPECT_EQ(channelAt(0), QStringLiteral("500"));
}

TEST(DeskWindow, ClosingWithUnsavedChangesAsksFirst) {
    Rig rig;
    rig.window.model().change(QStringLiteral("edit"), {{1, Held(1465250, "X")}});
    // A button is answered by its words, so renaming it in the window has to be followed here.
    rig.questions.answers = {"Cancel"};
    EXPECT_FALSE(rig.window.close());
    EXPECT_TRUE(rig.window.isVisible());
    ASSERT_EQ(rig.questions.asked.size(), 1U);
    rig.questions.answers = {"Discard Changes"};
    // The refused close kept the change, so the second one asks again; the new answer lets the
    // window go.
    EXPECT_TRUE(rig.window.close());
}

TEST(DeskWindow, OpensTheFileOfTheCommandLineAndShowsItsNotes) {
    Rig rig;
    // Three lines, of which the middle one is no frequency. It takes no channel, so the third line
    // lands in channel 2 and not in 3.
    const std::string list = rig.dir.write("vhf.txt", "146.5250\r\nhello\r\n155.0063\r\n");
    ASSERT_TRUE(rig.window.openAtStart(list));
    EXPECT_EQ(rig.window.windowTitle(), QStringLiteral("vhf.txt[*] - VELDRIX Desk"));
    // Moving 155.0063 onto the grid while reading does not count as the user's change, so a list
    // just opened can be closed without a question.
    EXPECT_FALSE(rig.window.isWindowModified());
    QListWidget* notes = rig.window.notes();
    ASSERT_EQ(notes->count(), 2);
    EXPECT_EQ(notes->item(0)->text(), QStringLiteral("vhf.txt line 2: not a number: \"hello\""));
    EXPECT_EQ(rig.window.model().image().at(2).units, 1550050);
    // A name that holds the modified mark's placeholder is shown as it is.
    ASSERT_TRUE(rig.window.openAtStart(rig.dir.write("odd[*].txt", "146.52\r\n")));
    ASSERT_NE(rig.window.windowHandle(), nullptr);
    // The title is read from the native window, where the placeholder has been worked out.
    // windowTitle() would return the text before that and could not show whether the file's own
    // [*] survived.
    EXPECT_EQ(rig.window.windowHandle()->title(), QStringLiteral("odd[*].txt - VELDRIX Desk"));
}

TEST(DeskWindow, EveryControlAndActionHasANameAndTheGridIsATable) {
    Rig rig;
    int controls = 0;
    for (QWidget* w : rig.window.findChildren<QWidget*>()) {
        // Just the widgets a user can reach with Tab are checked; hidden ones and Qt's own inner
        // parts, whose names begin with qt_, are passed over.
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) ||
            w->objectName().startsWith(QStringLiteral("qt_"))) {
            continue;
        }
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(face, nullptr);
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
        ++controls;
    }
    // The lower limit keeps the test honest: if the filter above skipped everything, the loop
    // would pass without checking a single name.
    EXPECT_GE(controls, 4); // the bank, the find field, Find Next, the grid, the notes
    for (QAction* menu : rig.window.menuBar()->actions()) {
        EXPECT_FALSE(menu->text().isEmpty());
        // Goes one level down, so the entries of a submenu are not looked at, only the entry that
        // opens it. A separator has no text by nature and is let through.
        for (QAction* action : menu->menu()->actions()) {
            EXPECT_TRUE(action->isSeparator() || !action->text().isEmpty());
        }
    }
    // No scanner is connected in this Rig, so its actions must be shown but not usable.
    for (QAction* scanner : rig.window.scannerActions()) {
        EXPECT_FALSE(scanner->isEnabled());
    }

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(rig.grid());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    EXPECT_EQ(grid->text(QAccessible::Name), QStringLiteral("Channels"));
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 500);
    EXPECT_EQ(table->columnCount(), M::kColumns);
    EXPECT_EQ(table->columnDescription(M::kFrequency), QStringLiteral("Frequency (MHz)"));
    // Rows count from 0 and channels from 1, so the last row, 499, is read out as channel 500.
    EXPECT_EQ(table->rowDescription(499), QStringLiteral("500"));
    rig.window.model().change(QStringLiteral("edit"), {{1, Held(1465250, "X")}});
    // The table was fetched before the change and must give the new content, 146.5250 for 1465250
    // units, or a screen reader would go on reading an old cell.
    QAccessibleInterface* cell = table->cellAt(0, M::kFrequency);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("146.5250"));
    QAccessibleInterface* lockout = table->cellAt(0, M::kLockout);
    // A flag needs a word even when it is not set: an empty name would leave the listener unable
    // to tell "off" from a cell without content.
    EXPECT_EQ(lockout->text(QAccessible::Name), QStringLiteral("off"));
}

} // namespace
} // namespace veldrix::desk
