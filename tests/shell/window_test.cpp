/*
 * These tests drive the main window through a WindowHarness, which each test builds afresh and
 * starts before touching any control. Controls are found by object name and worked by clicks, by
 * setChecked or by raw Qt events. What the window did is then read back from the controls, the
 * console text, the lines sent to the fake port, the recorded settings writes and the window's
 * state(). Tests that need a connection install a port responder that answers "VR" before they
 * press OPEN, and clear the recorded lines or writes so that only their own step is counted.
 */
#include "window_harness.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

TEST(Window, CaptionSizeAndLayout) {
    WindowHarness h;
    h.start();
    frmUBC780XLT& w = *h.window;
    EXPECT_EQ(w.windowTitle(), "VELDRIX (For UBC780XLT)");
    EXPECT_EQ(w.minimumSize(), QSize(712, 294));
    EXPECT_EQ(w.maximumSize(), QSize(712, 294));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(w.windowIcon().pixmap(16, 16).size(), QSize(16, 16));

    struct Row {
        const char* name;
        QRect geometry; // pixels, relative to the parent
        QString caption;
        QString toolTip;
    };
    // Each name must equal a control's object name, since h.find() looks it up by that. Positions
    // count from the parent, so chkOpen at x 158 lies inside fraCOMPORT, 162 pixels from the
    // window's left edge.
    const Row rows[] = {
        {"pgb780", {4, 246, 371, 17}, "", ""},
        {"txtInput", {380, 4, 327, 257}, "", ""},
        {"lst780", {226, 2, 149, 186}, "", ""},
        {"cmdRead", {4, 268, 81, 23}, "FILE (TXT)", "Load a TXT file (Mhz Frequencies only)"},
        {"lblFile", {88, 268, 465, 21}, "", ""},
        {"fraCOMPORT", {4, 2, 219, 65}, "Com Port", ""},
        {"fraCommand", {4, 68, 219, 175}, "Commands", ""},
        {"chkSorted", {228, 194, 145, 15}, "Sorted", ""},
        {"cmdProgram", {228, 218, 147, 23}, "LIST ==> RADIO", "Send the CH list to the Radio"},
        {"cmdExit", {628, 268, 81, 23}, "Exit", ""},
        {"cmdHelp", {558, 268, 65, 23}, "Help", ""},
        {"chkOpen", {158, 14, 55, 41}, "OPEN", "Open COM PORT"},
        {"txtComPort", {10, 30, 59, 23}, "1", "Com Port 1-32"},
        {"lblComPort", {10, 16, 69, 13}, "Com 1-32", ""},
        {"optBds0", {76, 14, 75, 19}, "9600 Bds", "RS232 Speed"},
        {"optBds1", {78, 36, 75, 19}, "19200 Bds", "RS232 Speed"},
        {"txtCommand", {6, 14, 151, 23}, "", "Command to Send"},
        {"cmdSend", {158, 14, 55, 23}, "SEND", "SEND command"},
        {"cmdClear", {100, 42, 55, 23}, "CLEAR", "Clear RADIO"},
        {"cmdKey0", {6, 68, 45, 23}, "SCAN", "Scanning"},
        {"cmdKey1", {52, 68, 45, 23}, "MAN", "Manual"},
        {"cmdKey14", {6, 42, 91, 23}, "VFO/CH", "Select VFO/CHAN"},
        {"txtFreq", {6, 120, 91, 23}, "25.0", ""},
        {"setFreq", {6, 146, 91, 23}, "Set Freq (MHz)", "Set frequency (25-1300)"},
        {"lblFreq", {8, 106, 83, 13}, "Freq (MHz)", ""},
        {"cmdMode0", {158, 42, 55, 23}, "AM", "Mode"},
        {"cmdMode1", {158, 68, 55, 23}, "NFM", "Mode"},
        {"cmdMode2", {158, 94, 55, 23}, "FM", "Mode"},
        {"cmdMode3", {158, 120, 55, 23}, "WFM", "Mode"},
        {"cmdMode4", {158, 146, 55, 23}, "AUTO", "Mode"},
        {"chkATT", {100, 68, 55, 23}, "ATT", ""},
        {"cmdSave", {100, 146, 55, 23}, "SAVE", ""},
    };
    // SCOPED_TRACE puts the control's name into any failure message, as the checks below are the
    // same for every row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* c = h.find(row.name);
        // The lines below dereference c, so a control that is not found has to end the test here.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->geometry(), row.geometry);
        EXPECT_EQ(c->toolTip(), row.toolTip);
        QString caption;
        // Push buttons, check boxes and radio buttons all derive from QAbstractButton, so one cast
        // serves the three. A control that fits no branch, such as the progress bar or the list,
        // keeps an empty caption and matches the "" in its row.
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            caption = b->text();
        } else if (auto* l = qobject_cast<QLabel*>(c)) {
            caption = l->text();
        } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
            caption = e->text();
        } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
            caption = g->title();
        }
        // lblFile's text is left out of this table; it depends on the list file, and other tests
        // check it. The std::string is needed because == on two char pointers would compare
        // addresses.
        if (std::string(row.name) != "lblFile") {
            EXPECT_EQ(caption, row.caption);
        }
    }

    for (const char* name : {"txtInput", "lst780", "txtComPort", "txtCommand"}) {
        SCOPED_TRACE(name);
        EXPECT_DOUBLE_EQ(h.find(name)->font().pointSizeF(), 9.75);
        EXPECT_EQ(h.find(name)->font().family(), "Courier");
    }
    // A button must not have Courier, which shows that the font belongs to the four controls above
    // and is not set for the whole window.
    EXPECT_NE(h.find("cmdRead")->font().family(), "Courier");
    // Geometry alone cannot show the parent, as the same numbers would fit in either frame.
    EXPECT_EQ(h.find("chkOpen")->parentWidget(), h.find("fraCOMPORT"));
    EXPECT_EQ(h.find("cmdSave")->parentWidget(), h.find("fraCommand"));
}

TEST(Window, ClosedStateAndStartStates) {
    WindowHarness h;
    h.start();
    // Qt disables the children of a disabled widget too, so this one check covers every button
    // inside fraCommand.
    EXPECT_FALSE(h.find("fraCommand")->isEnabled());
    EXPECT_FALSE(h.find("cmdProgram")->isEnabled());
    EXPECT_TRUE(h.find("optBds0")->isEnabled());
    EXPECT_TRUE(h.find("optBds1")->isEnabled());
    EXPECT_TRUE(h.find("txtComPort")->isEnabled());
    EXPECT_TRUE(h.find("chkOpen")->isEnabled());
    EXPECT_FALSE(h.find<QPushButton>("chkOpen")->isChecked());
    // chkOpen and chkATT are push buttons that stay down, not check boxes, in spite of their
    // names; they must be looked up as QPushButton.
    EXPECT_TRUE(h.find<QPushButton>("chkOpen")->isCheckable());
    EXPECT_TRUE(h.find<QPushButton>("chkATT")->isCheckable());
    EXPECT_FALSE(h.find<QPushButton>("chkATT")->isChecked());
    EXPECT_TRUE(h.find<QPlainTextEdit>("txtInput")->isReadOnly());
    EXPECT_EQ(h.find<QPlainTextEdit>("txtInput")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(h.find<QPlainTextEdit>("txtInput")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(h.find<QListWidget>("lst780")->count(), 0);
    EXPECT_EQ(h.find<QLabel>("lblFile")->text(), "");
    for (const char* name : {"cmdRead", "chkSorted", "cmdExit", "cmdHelp", "lst780", "txtInput"}) {
        EXPECT_TRUE(h.find(name)->isEnabled()) << name;
    }
}

TEST(Window, TabOrderFollowsTheLayout) {
    WindowHarness h;
    h.start();
    // This is the expected order of focus and not the order on screen: cmdMode4 and cmdProgram
    // come before cmdMode3.
    const char* order[] = {
        "txtInput",   "lst780",  "cmdRead",  "chkOpen",   "txtComPort", "optBds0",  "optBds1",
        "txtCommand", "cmdSend", "cmdClear", "chkSorted", "cmdKey0",    "cmdKey1",  "cmdKey14",
        "txtFreq",    "setFreq", "cmdMode0", "cmdMode1",  "cmdMode2",   "cmdMode4", "cmdProgram",
        "cmdMode3",   "cmdExit", "cmdHelp",  "chkATT",    "cmdSave"};
    // The next control in the chain that the Tab key can reach.
    auto nextTabStop = [](QWidget* w) {
        // The loop steps before it tests, or a start widget that is a tab stop itself would be
        // returned at once. It asks for the focus policy and not the enabled state, so the
        // controls in the disabled fraCommand still count. The focus chain is a ring, so the walk
        // ends at the latest back at the start widget.
        do {
            w = w->nextInFocusChain();
        } while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // Each pass checks one link, from order[i - 1] to order[i]; the link from cmdSave back to the
    // beginning is not checked.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i - 1]);
        EXPECT_EQ(nextTabStop(h.find(order[i - 1]))->objectName().toStdString(), order[i]);
    }
}

// A connected window showing a list of three channels, with the lines sent so far forgotten.
void connectWithThreeChannels(WindowHarness& h) {
    h.start();
    const std::string list = h.dir.write("three.txt", "146.52\r\n146.55\r\n146.58\r\n");
    // With Sorted off the list keeps the order of the file, so that row 0 is 146.52, row 1 is
    // 146.55 and row 2 is 146.58.
    h.find<QCheckBox>("chkSorted")->setChecked(false);
    h.dialog.choose(list);
    h.click("cmdRead");
    // The responder goes in before OPEN is pressed, so that a "VR" sent while connecting finds its
    // answer. Other lines get no reply.
    h.port.responder = [](FakeSerialPort& p, const std::string& line) {
        if (line == "VR") {
            p.arriveAfter("VR1.00\r", 10);
        }
    };
    h.find<QPushButton>("chkOpen")->setChecked(true);
    // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper; the
    // calling test carries on.
    ASSERT_TRUE(h.find("fraCommand")->isEnabled());
    // The window has to be shown and active, with its events processed, before rows have a place
    // to click on and controls can take the keyboard focus.
    h.window->show();
    h.window->activateWindow();
    QApplication::processEvents();
    h.port.lines.clear();
}

// Clicks a row as the mouse would. Item views take mouse events on their viewport, and
// visualItemRect() gives viewport coordinates, so the events go there and not to the list itself.
void mouseClickRow(QListWidget* list, int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QWidget* viewport = list->viewport();
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The fifth argument is the button that changed and the sixth the buttons still down, which at
    // a release is none.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers at once, so the handlers have run when this helper returns and callers
    // can check the port's lines directly.
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
}

void pressKey(QWidget* w, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

TEST(Window, SelectingAChannelSendsItsSelectLineOnce) {
    WindowHarness h;
    connectWithThreeChannels(h);
    auto* list = h.find<QListWidget>("lst780");
    using Lines = std::vector<std::string>;

    // Rows count from 0 and channels from 1, in three digits: row 1 gives "MA002".
    mouseClickRow(list, 1);
    EXPECT_EQ(h.port.lines, (Lines{"MA002"})) << "a click on a new row";
    // The current row does not change here, yet the line must go out again. A handler that
    // listened only for a change of row would fail this check.
    mouseClickRow(list, 1);
    EXPECT_EQ(h.port.lines, (Lines{"MA002", "MA002"})) << "a click on the row already selected";
    list->setFocus();
    // The key moves from row 1 to row 2, so channel 3 is selected without the mouse.
    pressKey(list, Qt::Key_Down);
    EXPECT_EQ(h.port.lines, (Lines{"MA002", "MA002", "MA003"})) << "the arrow key";

    h.find<QPushButton>("chkOpen")->setChecked(false);
    // Cleared after OPEN is released, so that whatever closing may send is not taken for the
    // click's doing.
    h.port.lines.clear();
    mouseClickRow(list, 0);
    // The list still follows the click while the port is closed; only the sending stops.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(h.port.lines.empty()) << "with OPEN released";
}

TEST(Window, TabbingIntoTheListSelectsNothingAndSendsNothing) {
    WindowHarness h;
    connectWithThreeChannels(h);
    auto* list = h.find<QListWidget>("lst780");
    ASSERT_TRUE(list->selectedItems().isEmpty());
    // Both preconditions matter: with a row already current or selected, Qt would have nothing to
    // change on focus and the test would prove nothing.
    ASSERT_EQ(list->currentRow(), -1);
    h.find("txtInput")->setFocus();
    QApplication::processEvents();
    // lst780 follows txtInput in the tab order, so a single Tab gets there.
    pressKey(h.find("txtInput"), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    ASSERT_EQ(list->currentRow(), 0) << "Qt makes the first row current on focus";
    // Becoming current is not the same as being selected by the user. If the window reacted to the
    // current row alone, "MA001" would be sent here.
    EXPECT_TRUE(h.port.lines.empty());
}

// What a handler throws (memory running out) is said in the console and goes no
// further: the event loop, and with it the program, goes on.
TEST(Window, AHandlerThatRunsOutOfMemorySaysSoAndTheWindowGoesOn) {
    WindowHarness h;
    connectWithThreeChannels(h);
    // The exception is thrown from inside the fake port while it handles the line, so it travels
    // up through the window's own send code to the click handler.
    h.port.responder = [](FakeSerialPort&, const std::string&) { throw std::bad_alloc(); };
    h.find<QLineEdit>("txtCommand")->setText("MA001");

    h.click("cmdSend");

    EXPECT_EQ(h.console(), "7 Out of memory");
    h.port.responder = nullptr;
    // The same command is sent again without reopening the port, which shows that the failure left
    // the connection usable.
    h.click("cmdSend");
    EXPECT_EQ(h.port.lines.back(), "MA001");
    EXPECT_TRUE(h.find("fraCommand")->isEnabled());
}

TEST(Window, HelpReplacesTheConsoleEveryTime) {
    WindowHarness h;
    h.start();
    // After start() the console already holds the help text, so it serves as the expected value
    // and the wording need not be repeated here.
    const std::string help = h.console();
    // With other text in the console first, a Help that appended would leave "OK" behind, and the
    // second click would show the text twice.
    h.window->console().AppendConsole("OK\r");
    h.click("cmdHelp");
    h.click("cmdHelp");
    EXPECT_EQ(h.console(), help);
}

TEST(Window, ExitClosesThePortThenWritesTheSettings) {
    WindowHarness h;
    h.start();
    h.port.responder = [](FakeSerialPort& p, const std::string& line) {
        if (line == "VR") {
            p.arriveAfter("VR1.00\r", 10);
        }
    };
    h.find<QPushButton>("chkOpen")->setChecked(true);
    ASSERT_TRUE(h.port.isOpen());
    // Forgets earlier writes, so that the list below holds only what Exit wrote.
    h.settings.writes.clear();
    h.click("cmdExit");
    EXPECT_FALSE(h.port.isOpen());
    // Exactly one close: the button and the closing of the window that follows must not each close
    // the port.
    EXPECT_EQ(h.port.closeCount, 1);
    // The comparison covers the order of the keys as well as their names, and fails if a key is
    // written twice.
    EXPECT_EQ(h.settings.writes,
              (std::vector<std::string>{"Port", "Bd", "File", "Sort", "Freq", "Path"}));
}

TEST(Window, ClosingWhileClosedLeavesThePortAlone) {
    WindowHarness h;
    h.start();
    h.window->close();
    EXPECT_EQ(h.port.openCount, 0);
    EXPECT_EQ(h.port.closeCount, 0);
    // The same six settings are written as after Exit, even though the port was never opened.
    EXPECT_EQ(h.settings.writes.size(), 6u);
    h.window->ShutDown(); // the application quitting afterwards writes nothing more
    EXPECT_EQ(h.settings.writes.size(), 6u);
}

TEST(Window, FileCommandLoadsTheChosenList) {
    WindowHarness h;
    h.start();
    // The values are out of order on purpose, so that sorting shows. 155.0063 must be brought to
    // 155.0050, and 145 has no decimals at all.
    const std::string list = h.dir.write("vhf.txt", "155.0063\r\n146.5234\r\n146.5125\r\n145\r\n");
    h.find<QCheckBox>("chkSorted")->setChecked(false);
    h.dialog.choose(list);
    h.click("cmdRead");
    // requests[0] is read next, so there must be exactly one request.
    ASSERT_EQ(h.dialog.requests.size(), 1u);
    const FileDialogRequest& r = h.dialog.requests[0];
    EXPECT_EQ(r.kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(r.title, "Open a TXT File of frequencies (MHz)");
    EXPECT_EQ(r.filter, "TXT file|*.txt");
    EXPECT_EQ(r.flags, 4096);
    EXPECT_EQ(r.fileName, "");

    EXPECT_EQ(h.window->state().ListFile, list);
    // The folder of the chosen list becomes the working folder, and the report's path is built
    // from it.
    EXPECT_EQ(h.window->state().WorkDir, h.dir.path().string());
    EXPECT_EQ(h.window->state().OutputFile, h.dir.file("Output.txt"));
    EXPECT_EQ(h.find<QLabel>("lblFile")->text().toStdString(), list);
    // The message names the next step, and its presence tells a finished load from a failed one,
    // which leaves an error text instead.
    EXPECT_EQ(h.console(), "Ready for upload: press CH ==> RADIO");
    auto* lst = h.find<QListWidget>("lst780");
    ASSERT_EQ(lst->count(), 4);
    EXPECT_EQ(lst->item(0)->text(), "CH001 155.0050");
    EXPECT_EQ(lst->item(3)->text(), "CH004 145.0000");

    // Ticking Sorted reads the file again, sorted.
    h.find<QCheckBox>("chkSorted")->setChecked(true);
    // Sorting is ascending and the channels are numbered anew: 145, last in the file as CH004,
    // becomes CH001, and 155.0050 moves from CH001 to CH004.
    EXPECT_EQ(lst->item(0)->text(), "CH001 145.0000");
    EXPECT_EQ(lst->item(1)->text(), "CH002 146.5125");
    // Channels() counts from 1 while item() counts from 0, so Channels(2) is the same entry as
    // item(1), 146.5125.
    EXPECT_EQ(h.window->state().Channels(2).StepTag, "12.5K");
    EXPECT_EQ(lst->item(3)->text(), "CH004 155.0050");
}

// A list saved with LF line ends, as editors on Linux write it, loads a channel per
// line, as veldrix-cli reads it; CR LF lists load as they always have.
TEST(Window, FileCommandLoadsAListWithLfLineEndsLineByLine) {
    WindowHarness h;
    h.start();
    h.find<QCheckBox>("chkSorted")->setChecked(false);
    std::string lines;
    // Gives 30 lines from 146.52 to 175.52, one MHz apart, so the first and last entries show both
    // that no line was lost and that none were joined.
    for (int i = 0; i < 30; ++i) {
        lines += std::to_string(146 + i) + ".52\n";
    }
    h.dialog.choose(h.dir.write("linux.txt", lines));
    h.click("cmdRead");
    EXPECT_EQ(h.console(), "Ready for upload: press CH ==> RADIO");
    auto* lst = h.find<QListWidget>("lst780");
    ASSERT_EQ(lst->count(), 30);
    EXPECT_EQ(lst->item(0)->text(), "CH001 146.5200");
    EXPECT_EQ(lst->item(29)->text(), "CH030 175.5200");
    EXPECT_EQ(h.window->state().ChannelCount, 30);
}

// On Linux only "/" separates folders: a list whose name holds a backslash has its
// report beside it, never in a folder named by the part before the backslash.
TEST(Window, ABackslashInAListsNameIsNoFolder) {
    WindowHarness h;
    h.start();
    // The C++ literal "\\" is one backslash, so the file is called old\vhf.txt and lies directly
    // in the test's folder.
    const std::string list = h.dir.write("old\\vhf.txt", "146.52\r\n");
    h.dialog.choose(list);
    h.click("cmdRead");
    EXPECT_EQ(h.console(), "Ready for upload: press CH ==> RADIO");
    EXPECT_EQ(h.window->state().WorkDir, h.dir.path().string());
    EXPECT_EQ(h.window->state().OutputFile, h.dir.file("Output.txt"));
}

// A spreadsheet's table saved as text: its channel numbers are never loaded as
// frequencies; a frequency with a note after a separator still loads.
TEST(Window, ASpreadsheetsRowsLoadNoChannelNumberAsAFrequency) {
    WindowHarness h;
    h.start();
    // The channel numbers 30, 31 and 40 lie within the 25-1300 MHz that the tool tip of setFreq
    // names, so a check of the range alone would accept them as frequencies.
    h.dialog.choose(h.dir.write("sheet.txt", "Kanal;Frequenz;Name\r\n30;146.520;Anruf 2m\r\n"
                                             "31;146.550;S20\r\n40;145.500;Anruf\r\n"));
    h.click("cmdRead");
    // The whole table is refused: the list stays empty, even though the second column holds usable
    // values.
    EXPECT_EQ(h.console(), "No frequencies or invalid values");
    EXPECT_EQ(h.find<QListWidget>("lst780")->count(), 0);
    EXPECT_EQ(h.window->state().ChannelCount, 0);

    // Loaded in the same window, so this also shows that a refused file does not hinder the next
    // one.
    h.dialog.choose(h.dir.write("notes.txt", "146.525;Simplex\r\n"));
    h.click("cmdRead");
    EXPECT_EQ(h.console(), "Ready for upload: press CH ==> RADIO");
    ASSERT_EQ(h.find<QListWidget>("lst780")->count(), 1);
    // Only the part before the separator is used, shown with four decimals; the note is dropped.
    EXPECT_EQ(h.find<QListWidget>("lst780")->item(0)->text(), "CH001 146.5250");
}

TEST(Window, CancelInTheDialogChangesNothing) {
    WindowHarness h;
    h.start();
    // The console is not empty after start(), so its text is kept for comparison.
    const std::string before = h.console();
    const std::string workDir = h.window->state().WorkDir;
    h.dialog.cancel();
    h.click("cmdRead");
    EXPECT_EQ(h.console(), before);
    EXPECT_EQ(h.window->state().WorkDir, workDir);
    EXPECT_EQ(h.window->state().ListFile, "");
    // A cancelled dialog must not lead to any file being read, not even a list chosen earlier.
    EXPECT_EQ(h.files.reads, 0);
}

TEST(Window, FailedLoadKeepsTheLoadersMessage) {
    WindowHarness h;
    h.start();
    // The first line is valid and the second has a comma for its decimal point, so the load fails
    // half-way.
    h.dialog.choose(h.dir.write("bad.txt", "146.5\r\n146,525\r\n"));
    h.click("cmdRead");
    EXPECT_EQ(h.console(), "Invalid decimal separator");
    EXPECT_EQ(h.find<QListWidget>("lst780")->count(), 1); // the interim entry
    // The entry is the line as it stood in the file. A finished load would show it as "CH001" with
    // four decimals.
    EXPECT_EQ(h.find<QListWidget>("lst780")->item(0)->text(), "146.5");
}

// Takes separate points for press and release, so that a test can let go outside the widget. Both
// events are sent to w, because Qt delivers the release to the widget that took the press.
void mousePressRelease(QWidget* w, QPoint pressAt, QPoint releaseAt) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pressAt), w->mapToGlobal(QPointF(pressAt)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(releaseAt),
                        w->mapToGlobal(QPointF(releaseAt)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

TEST(Window, SortedTakesAClickAnywhereOnTheBox) {
    WindowHarness h;
    h.start();
    h.window->show();
    QApplication::processEvents();
    auto* box = h.find<QCheckBox>("chkSorted");
    // By the layout table the box is 145 by 15 pixels, so y is 7 and the last column is x 144.
    const int y = box->height() / 2;
    // The mark, the caption, the empty right part, and the last pixel column.
    for (int x : {1, 25, 100, box->width() - 1}) {
        SCOPED_TRACE(x);
        const bool before = box->isChecked();
        // The console is emptied before each click, or the message from the previous pass would
        // satisfy the check below.
        h.window->console().SetConsole("");
        mousePressRelease(box, {x, y}, {x, y});
        // Compared with the state just before, since each pass starts from what the last one left.
        EXPECT_NE(box->isChecked(), before);
        EXPECT_EQ(h.console(), "File not found"); // the Sorted click ran
    }
    // A press that leaves the box before its release is no click.
    const bool before = box->isChecked();
    // Let go 10 pixels beyond the right edge, then 5 pixels below the bottom edge; neither may
    // toggle the box.
    mousePressRelease(box, {100, y}, {box->width() + 10, y});
    mousePressRelease(box, {100, y}, {100, box->height() + 5});
    EXPECT_EQ(box->isChecked(), before);
}

TEST(Window, SortedWithoutAListSaysFileNotFound) {
    WindowHarness h;
    h.start();
    // setChecked() signals only when the state changes, so this relies on the box being ticked
    // after start(). It emits no clicked signal, so the window must react to the change itself.
    h.find<QCheckBox>("chkSorted")->setChecked(false);
    EXPECT_EQ(h.console(), "File not found");
    EXPECT_EQ(h.find<QListWidget>("lst780")->count(), 0);
}

} // namespace
} // namespace veldrix::testing
