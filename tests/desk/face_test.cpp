// The scanner's face in the Desk offscreen, on a scripted port answered by the simulated
// scanner's core, on the virtual clock: the display follows, the keypad sends each key
// once (by click, shortcut and long press), E held asks first, a transfer pauses the
// watch and says why, and what is heard comes into the hit list, the day's table and
// picture, and the log.
#include "desk/connection_link.h"
#include "desk/face_side.h"
#include "fakes.h"
#include "platform/std/std_files.h"
#include "port_on.h"
#include "simulated_scanner.h"
#include "temp_dir.h"
#include "virtual_alarm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace veldrix::desk {
namespace {

using face::Key;
using testing::Delivery;

// Both are in units of 100 Hz: 1550000 is 155.0000 MHz and 1465250 is 146.5250 MHz, as the display
// and the log print them.
constexpr long k155 = 1550000;
constexpr long k146 = 1465250;

// The scanner's face wired to a simulated scanner, with port traffic and alarms on one virtual
// clock. Members are built from top to bottom and each leans on those above it: pacer on port,
// alarm on pacer, scanner on port, link on pacer and the settings, side on nearly all of them.
// They are destroyed in reverse, so side goes before the window and the link it works with.
struct FaceRig {
    testing::TempDir dir;
    testing::FakeSerialPort port;
    testing::VirtualPacer pacer{&port};
    testing::VirtualAlarm alarm{pacer};
    testing::SimulatedScanner scanner{port};
    testing::MemorySettings kept;
    testing::MemorySettings window;
    testing::FakeQuestions questions;
    testing::FakeFileDialog fileDialog;
    StdFiles files;
    DeskLink link{
        LinkServices{pacer,
                     kept,
                     window,
                     dir.path().string(),
                     [this](const std::optional<net::DeviceText>&, std::function<bool()>) {
                         // Whatever device the link asks for, it gets a new wrapper around the
                         // rig's one port. The port itself stays with the rig, so a test can read
                         // the lines sent even after the link drops its wrapper.
                         return std::make_unique<testing::PortOn>(port);
                     },
                     {}}};
    QMainWindow main;
    // The window is the menu's Qt parent and deletes it, so this pointer must not be deleted here.
    QMenu* menu = new QMenu(QStringLiteral("&Scanner"), &main);
    // The wall clock: ten o'clock on a January morning, moving with the virtual one.
    FaceSide side{link,
                  {pacer, alarm,
                   [this] {
                       // Milliseconds of universal time, and then the local offset in seconds. The
                       // stamp is ten o'clock in universal time, so with 3600 the tables show
                       // times from eleven onwards.
                       return monitor::Stamp{1'799'143'200'000 + pacer.nowMs(), 3600};
                   },
                   questions, files, fileDialog, dir.path().string()},
                  main,
                  menu};

    FaceRig() {
        // Answers take 20 ms of virtual time, so a test has to let the clock run before it looks
        // at what an exchange changed.
        scanner.delayMs = 20;
        scanner.core.scan().configure([] {
            sim::ScanSettings settings;
            settings.holdPerCommandMs = 0;
            return settings;
        }());
        // The two channels that the scripted transmissions below use. Their tags and frequencies
        // come back on the display, in the tables and in the log.
        scanner.hold(3, k146, "WX NOAA");
        scanner.hold(9, k155, "FIRE");
        // The window is shown and its events are handled before a test begins, because keyboard
        // focus and shortcuts need a visible window.
        main.show();
        QApplication::processEvents();
    }
    // Opens the link and lets no time pass, so a test follows it with runFor or runTo before it
    // expects a display. Port 3 is /dev/ttyS2, since the device names count from 0.
    bool connect() {
        ConnectionWanted wanted;
        wanted.port = 3;
        return link.connectTo(wanted);
    }
    // Lets virtual time pass to `ms`, the port and the alarm doing what they do.
    void runTo(std::int64_t ms) {
        // A wait may end early, for something arriving on the port or for an alarm, so it is
        // repeated until the clock has reached ms. A time already past skips the loop.
        while (pacer.nowMs() < ms) {
            pacer.waitForEvents(ms);
        }
        // Handles the Qt events that the port's work left queued, so widgets are up to date when
        // the test looks at them.
        QApplication::processEvents();
    }
    // Counts from now, while runTo takes a time on the clock itself. Tests with scheduled
    // transmissions need runTo, because the schedule is on that clock.
    void runFor(std::int64_t ms) { runTo(pacer.nowMs() + ms); }
    FacePanel* face() { return side.face(); }
    // Compares whole lines, so a short press "KEY00" is not counted among long presses "KEY00H".
    std::size_t sent(const std::string& line) const {
        return static_cast<std::size_t>(std::count(port.lines.begin(), port.lines.end(), line));
    }
    QPushButton* key(face::KeyPress press) { return face()->keypad()->button(press); }
};

TEST(DeskFace, FollowsTheScannerAndASreenReaderReadsTheDisplay) {
    FaceRig rig;
    EXPECT_EQ(rig.face()->state()->text(),
              QStringLiteral("Not connected: the display is not followed"));
    EXPECT_TRUE(rig.face()->connectButton()->isVisibleTo(rig.face()));
    EXPECT_FALSE(rig.face()->keypad()->isEnabled());
    ASSERT_TRUE(rig.connect());
    rig.runFor(2000);
    EXPECT_EQ(rig.port.lines.at(4), "LCD") << "after VR and the reports off, the whole display";
    EXPECT_EQ(rig.face()->state()->text(),
              QStringLiteral("Following the scanner on port 3 (/dev/ttyS2)"));
    EXPECT_TRUE(rig.face()->keypad()->isEnabled());
    EXPECT_FALSE(rig.face()->connectButton()->isVisibleTo(rig.face()));
    // A reference, not a copy: the checks after the scan below read the same object and expect it
    // to hold the newer display.
    const face::Display& shown = rig.face()->display()->shown();
    EXPECT_EQ(shown.icon("RMT"), face::Mark::On);
    EXPECT_EQ(shown.squelch, false);
    const QString spoken = rig.face()->display()->accessibleDescription();
    EXPECT_TRUE(spoken.contains(QStringLiteral("squelch closed"))) << spoken.toStdString();
    EXPECT_EQ(rig.face()->display()->accessibleName(), QStringLiteral("Scanner display"));

    // Channel 9 at level 200, on the air from 3000 to 9000 ms of virtual time. Running to 6000
    // looks at the display in the middle of the transmission.
    rig.scanner.core.scan().setActivity(sim::Activity::Scheduled({{9, 200, 3000, 9000}}));
    rig.key({Key::Scan})->click();
    rig.runTo(6000);
    EXPECT_EQ(shown.channel, 9) << "stopped on the busy channel";
    const QString busy = rig.face()->display()->accessibleDescription();
    // The spoken text opens with channel, frequency and tag, so a listener hears first what is on
    // the air.
    EXPECT_TRUE(busy.startsWith(QStringLiteral("channel 9, 155.0000 MHz, FIRE")))
        << busy.toStdString();
    EXPECT_TRUE(busy.contains(QStringLiteral("squelch open"))) << busy.toStdString();
    EXPECT_TRUE(
        rig.face()->onAir()->text().startsWith(QStringLiteral("On the air: channel 9, FIRE")))
        << rig.face()->onAir()->text().toStdString();
}

TEST(DeskFace, EachKeyIsSentOnceByAClickAShortcutOrALongPress) {
    FaceRig rig;
    ASSERT_TRUE(rig.connect());
    rig.runFor(1000);
    // The shortcuts below are typed into the display, so it gets the focus first.
    rig.face()->display()->setFocus();
    QApplication::processEvents();

    rig.key({Key::Manual})->click();
    QTest::keyClick(rig.face()->display(), Qt::Key_7);
    QTest::keyClick(rig.face()->display(), Qt::Key_S);
    // A key held down on the keyboard repeats; the scanner hears it once.
    QTest::keyPress(rig.face()->display(), Qt::Key_Period);
    QTest::keyEvent(QTest::Press, rig.face()->display(), Qt::Key_Period, Qt::NoModifier, -1);
    QTest::keyPress(rig.face()->display(), Qt::Key_Period, Qt::NoModifier);
    rig.runFor(1500);
    // Scan is KEY00, Manual is KEY01, and a digit is KEY02 with the digit after it. A long press
    // adds an H to the line.
    EXPECT_EQ(rig.sent("KEY01"), 1u);
    EXPECT_EQ(rig.sent("KEY02 7"), 1u);
    EXPECT_EQ(rig.sent("KEY00"), 1u);
    EXPECT_LE(rig.sent("KEY03"), 3u);

    // Held for a second: the long press, and not the short one as well.
    QPushButton* scan = rig.key({Key::Scan});
    QTest::mousePress(scan, Qt::LeftButton);
    // This wait is in real time, because the button measures its long press with Qt and not with
    // the virtual clock. The extra 200 ms keep a slow machine from releasing too early. The runFor
    // after the release then gives the port its virtual time.
    QTest::qWait(KeyButton::kLongPressMs + 200);
    QTest::mouseRelease(scan, Qt::LeftButton);
    rig.runFor(1000);
    EXPECT_EQ(rig.sent("KEY00H"), 1u);
    // The one short press counted here is the S typed earlier.
    EXPECT_EQ(rig.sent("KEY00"), 1u) << "no short press after the long one";
    // Shift and the shortcut: the long press too.
    QTest::keyClick(rig.face()->display(), Qt::Key_M, Qt::ShiftModifier);
    rig.runFor(1000);
    EXPECT_EQ(rig.sent("KEY01H"), 1u);
    // Every key says its shortcut, and has a name a screen reader says.
    for (KeyButton* button : rig.face()->keypad()->buttons()) {
        EXPECT_FALSE(button->accessibleName().isEmpty());
        // The shortcut stands in parentheses in the tooltip, so a key without one fails here.
        EXPECT_TRUE(button->toolTip().contains(QStringLiteral("(")))
            << button->text().toStdString();
    }
    EXPECT_EQ(rig.face()->keypad()->buttons().size(), 24u) << "12 function keys, 0-9, . and E";
}

TEST(DeskFace, HoldingEAsksFirstAndTheScannerOutOfRemoteModeIsSaid) {
    FaceRig rig;
    ASSERT_TRUE(rig.connect());
    rig.runFor(1000);
    rig.face()->display()->setFocus();
    rig.questions.answers = {"Cancel"};
    // Shift and Return is the long press of E. It takes the scanner out of remote mode, so unlike
    // the other long presses it has to be confirmed.
    QTest::keyClick(rig.face()->display(), Qt::Key_Return, Qt::ShiftModifier);
    rig.runFor(500);
    ASSERT_EQ(rig.questions.asked.size(), 1u);
    EXPECT_EQ(rig.questions.asked[0].buttons, (std::vector<std::string>{"Hold E", "Cancel"}));
    EXPECT_EQ(rig.sent("KEY04H"), 0u) << "cancelled: nothing sent";

    rig.questions.answers = {"Hold E"};
    QTest::keyClick(rig.face()->display(), Qt::Key_Return, Qt::ShiftModifier);
    rig.runFor(500);
    EXPECT_EQ(rig.sent("KEY04H"), 1u);
    // Used twice: as the count that must not grow while the scanner is out of remote mode, and
    // below as the index of the first line sent after the watch resumes.
    const std::size_t lines = rig.port.lines.size();
    rig.runFor(3000);
    EXPECT_EQ(rig.port.lines.size(), lines) << "nothing sent out of remote mode";
    EXPECT_TRUE(rig.face()->state()->text().startsWith(QStringLiteral("E was held")))
        << rig.face()->state()->text().toStdString();
    // Asserted before the click, so the test stops here if the user would have no way to resume.
    ASSERT_TRUE(rig.face()->resumeButton()->isVisibleTo(rig.face()));
    rig.face()->resumeButton()->click();
    rig.runFor(1000);
    EXPECT_EQ(rig.port.lines.at(lines), "LCD") << "the whole display first";
    EXPECT_FALSE(rig.face()->resumeButton()->isVisibleTo(rig.face()));
}

TEST(DeskFace, ATransferPausesTheWatchSayingWhyAndItFollowsAgainAfter) {
    FaceRig rig;
    ASSERT_TRUE(rig.connect());
    rig.runFor(1000);
    // The text given here goes into the state line as the reason for the pause. The port stays
    // lent for as long as the lease lives.
    std::unique_ptr<PortLease> lease = rig.link.lend("reading the scanner's channels");
    ASSERT_NE(lease, nullptr);
    EXPECT_EQ(rig.face()->state()->text(),
              QStringLiteral("Paused while reading the scanner's channels: the display shows what "
                             "it showed before"));
    EXPECT_FALSE(rig.face()->keypad()->isEnabled());
    // A listener cannot see that the keypad is greyed out, so the description itself says that the
    // display is old.
    EXPECT_TRUE(rig.face()->display()->accessibleDescription().endsWith(
        QStringLiteral("(not followed now)")));
    const std::size_t lines = rig.port.lines.size();
    rig.runFor(2000);
    EXPECT_EQ(rig.port.lines.size(), lines) << "the watch sends nothing while lent";
    // The lease's holder may send while the watch is silent. This command takes index lines in the
    // port's record, which is why the watch's first line afterwards is looked for at lines + 1.
    lease->channel().SendCommand("PM009");
    rig.runFor(200);
    // rfind with position 0 tests the start of the text. Channel 9 answers with its frequency in
    // eight digits, 1550000 as 01550000.
    EXPECT_EQ(lease->console().ConsoleText().rfind("C009 F01550000", 0), 0u)
        << "the transfer's answer is the transfer's";
    // Giving up the lease is enough to start the watch again. Unlike after a held E, no button has
    // to be pressed.
    lease.reset();
    rig.runFor(1000);
    EXPECT_EQ(rig.port.lines.at(lines + 1), "LCD") << "the whole display first";
    EXPECT_TRUE(rig.face()->state()->text().startsWith(QStringLiteral("Following")));
}

TEST(DeskFace, WhatIsHeardComesIntoTheListTheTableThePictureAndTheLog) {
    FaceRig rig;
    const std::string log = rig.dir.file("heard.csv");
    // The file is queued before the click, because switching the log on opens the dialog at once.
    rig.fileDialog.choose(log);
    rig.side.heard()->logSwitch()->click(); // asks for the file first
    ASSERT_TRUE(rig.side.heard()->log().open());
    // The heading is written when the log opens, before the scanner is even connected.
    EXPECT_EQ(testing::TempDir::read(log), "start,end,seconds,channel,frequency,tag,level\r\n");

    ASSERT_TRUE(rig.connect());
    // Each entry is a channel, a level, and a start and end in milliseconds: channel 9 twice with
    // channel 3 in between.
    rig.scanner.core.scan().setActivity(sim::Activity::Scheduled(
        {{9, 200, 2500, 5000}, {3, 120, 7000, 9500}, {9, 90, 11000, 12000}}));
    rig.key({Key::Scan})->click();
    // Past the end of the last transmission at 12000, so all three have ended and can be recorded.
    rig.runTo(15000);
    const QAbstractItemModel* hits = rig.side.heard()->hits()->model();
    ASSERT_EQ(hits->rowCount(), 3);
    EXPECT_EQ(hits->index(0, HitsModel::kChannel).data().toString(), QStringLiteral("9"))
        << "the newest first";
    EXPECT_EQ(hits->index(1, HitsModel::kTag).data().toString(), QStringLiteral("WX NOAA"));
    EXPECT_EQ(hits->index(2, HitsModel::kFrequency).data().toString(), QStringLiteral("155.0000"));
    // The first transmission starts at 2500 ms, which is 11:00:02 in local time.
    EXPECT_EQ(hits->index(2, HitsModel::kStart).data().toString(), QStringLiteral("11:00:02"));
    const QAbstractItemModel* today = rig.side.heard()->channels()->model();
    ASSERT_EQ(today->rowCount(), 2);
    // Channel 9 was on the air for 2.5 + 1 = 3.5 seconds and channel 3 for 2.5, so channel 9
    // leads.
    EXPECT_EQ(today->index(0, TodayModel::kChannel).data().toString(), QStringLiteral("9 FIRE"))
        << "the most airtime first";
    EXPECT_EQ(today->index(0, TodayModel::kHeard).data().toInt(), 2);
    // The picture has a row per channel and a mark per transmission: two channels, three marks.
    EXPECT_EQ(rig.side.heard()->picture()->picture().rows.size(), 2u);
    EXPECT_EQ(rig.side.heard()->picture()->picture().marks.size(), 3u);
    // The log holds the same records, whole, after its header.
    const std::string written = testing::TempDir::read(log);
    // Four line ends: the heading and one record per transmission.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4) << written;
    // Checks the last four columns, whose values are fixed by the script. The 120 is the level
    // given for channel 3 above.
    EXPECT_NE(written.find(",3,146.5250,WX NOAA,120\r\n"), std::string::npos) << written;
}

// Choosing a file that is not a log must not cost the user its contents. A log that ends in the
// middle of a line is the middle case: it is taken and added to, but the user is told.
TEST(DeskFace, ALogThatIsNoLogIsRefusedAndLeftAsItIs) {
    struct Case {
        // before is what the file holds when it is chosen, and taken says whether the log opens on
        // it.
        const char* name;
        std::string before;
        std::string said; // in the box's detail
        bool taken;
    };
    const std::vector<Case> cases = {
        {"a list of frequencies", "146.5200\r\n", "is not a log of what the scanner heard", false},
        {"the monitor's JSON Lines",
         "{\"start\":\"2026-12-21T03:15:00.123+01:00\",\"end\":\"2026-12-21T03:15:04.456+01:00\","
         "\"seconds\":4.3,\"channel\":\"7\",\"frequency\":154.4300,\"tag\":\"FIRE\",\"level\":128}"
         "\n",
         "holds JSON Lines records", false},
        {"a log cut short in its last line",
         "start,end,seconds,channel,frequency,tag,level\r\n2026-12-21T03:15", "cut short", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaceRig rig;
        const std::string log = rig.dir.write("heard.csv", c.before);
        rig.fileDialog.choose(log);
        rig.side.heard()->logSwitch()->click();
        EXPECT_EQ(rig.side.heard()->log().open(), c.taken);
        // A refused file must leave the switch off, or the user would believe that a log is being
        // kept.
        EXPECT_EQ(rig.side.heard()->logSwitch()->isChecked(), c.taken);
        // The log cut short is also reported, although it is accepted.
        ASSERT_EQ(rig.questions.asked.size(), 1u);
        EXPECT_NE(rig.questions.asked[0].detail.find(c.said), std::string::npos)
            << rig.questions.asked[0].detail;
        const std::string after = testing::TempDir::read(log);
        EXPECT_EQ(after.substr(0, c.before.size()), c.before) << "what it held stays";
        // A file that is taken grows at once. One that is refused keeps its length, which together
        // with the check above means that not a byte of it changed.
        EXPECT_EQ(after.size() > c.before.size(), c.taken);
    }
}

} // namespace
} // namespace veldrix::desk
