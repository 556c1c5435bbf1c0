/*
 * Runs the real window against a simulated scanner and judges both ends of the line: the window by
 * its widgets, console and recorded messages, the simulator by the bytes it received. Each test
 * builds its own harness on port numbers of its own, and pressing OPEN sends the VR probe that
 * decides whether the panel unlocks. Traffic arrives asynchronously, so the tests wait for a state
 * or for the simulator's record before they compare. The cases go from finding a scanner, through
 * ports that fail and the exact line behind each control, to a window closed or a device lost.
 */
#include "e2e_harness.h"
#include "link/replies.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

TEST(LinkE2e, ConnectsAtBothSpeeds) {
    struct Row {
        int port;
        int baud;
    };
    // Each pass builds a new harness, so the message count and the received bytes start from
    // nothing at both speeds.
    for (Row row : {Row{11, 9600}, Row{12, 19200}}) {
        SCOPED_TRACE(row.baud);
        E2eHarness h(row.port, row.baud);
        ASSERT_TRUE(h.sim.serving());
        h.pressOpen();
        EXPECT_TRUE(h.connected());
        ASSERT_EQ(h.messages.shown.size(), 1u);
        EXPECT_EQ(h.messages.shown[0].text, "RADIO CONNECTED VR1.00\r");
        EXPECT_EQ(h.messages.shown[0].kind, "information");
        EXPECT_FALSE(h.find("txtComPort")->isEnabled());
        EXPECT_FALSE(h.find("optBds0")->isEnabled());
        EXPECT_TRUE(h.find("cmdProgram")->isEnabled());
        EXPECT_TRUE(h.serial.isOpen());
        // The whole record is compared, so connecting may send the probe and not one byte more.
        EXPECT_EQ(h.sim.received(), "VR\r\n");

        // Releasing OPEN closes the port and locks the panel, without a message.
        h.pressOpen();
        EXPECT_FALSE(h.serial.isOpen());
        EXPECT_FALSE(h.connected());
        EXPECT_TRUE(h.find("txtComPort")->isEnabled());
        EXPECT_EQ(h.messages.shown.size(), 1u);
    }
}

TEST(LinkE2e, ASlowScannerIsFound) {
    // The answer comes 300 ms late, and the probe must still be waiting for it.
    E2eHarness h(24, 9600, {"--delay-ms", "300"});
    ASSERT_TRUE(h.sim.serving());
    h.pressOpen();
    EXPECT_TRUE(h.connected());
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text, "RADIO CONNECTED VR1.00\r");
}

TEST(LinkE2e, SilentScannerIsNotFound) {
    E2eHarness h(13, 9600, {"--silent"});
    h.pacer.useRealClock(); // the deadline is what this tests
    ASSERT_TRUE(h.sim.serving());
    h.pressOpen();
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text, "RADIO NOT FOUND\r\nPRESS [E] FOR 2S, SPEED 19200BDS");
    EXPECT_EQ(h.messages.shown[0].kind, "exclamation");
    EXPECT_FALSE(h.serial.isOpen());
    EXPECT_FALSE(h.find<QPushButton>("chkOpen")->isChecked());
    EXPECT_FALSE(h.connected());
    // Shows that the probe did go out, so the failure comes from the missing answer and not from a
    // port that never sent.
    EXPECT_TRUE(h.simReceived("VR\r\n"));
}

TEST(LinkE2e, APortWithoutDeviceGivesTheErrorLine) {
    E2eHarness h(14, 9600);
    h.find<QLineEdit>("txtComPort")->setText("15"); // nothing linked as COM15, no /dev/ttyS14
    h.pressOpen();
    // rfind from position 0 can match only at the start, so this is a prefix test; the error
    // number and text that follow are left open.
    EXPECT_EQ(h.console().rfind("Com Port 15 Error: ", 0), 0u) << h.console();
    EXPECT_FALSE(h.find<QPushButton>("chkOpen")->isChecked());
    EXPECT_FALSE(h.connected());
    EXPECT_TRUE(h.messages.shown.empty());
}

TEST(LinkE2e, APortHeldByAnotherProgramGivesTheErrorLine) {
    E2eHarness h(16, 9600);
    QtSerialPort other(h.sim.portsDir());
    // open returns an error when it fails, so no value means that this second port object now
    // holds COM16 and the window's own attempt must meet its lock.
    ASSERT_FALSE(other.open(16, 9600).has_value());
    h.pressOpen();
    EXPECT_EQ(h.console(), "Com Port 16 Error: 2 Permission error while locking the device");
    EXPECT_FALSE(h.connected());
    (void)other.close();
}

TEST(LinkE2e, EveryPanelControlSendsItsExactLine) {
    E2eHarness h(17, 19200);
    h.pressOpen();
    ASSERT_TRUE(h.connected());
    // Holds everything the scanner should have received so far. It starts with OPEN's probe and
    // grows by one step's bytes at a time, so the steps depend on their order; the attenuator
    // button, for one, sends ATN on the first click and ATF on the second.
    std::string expected = "VR\r\n";

    struct Step {
        const char* name;
        std::function<void()> act;
        std::string bytes;
    };
    const std::vector<Step> steps = {
        {"attenuator on", [&] { h.click("chkATT"); }, "ATN\r\n"},
        {"attenuator off", [&] { h.click("chkATT"); }, "ATF\r\n"},
        {"AM", [&] { h.click("cmdMode0"); }, "RM AM\r\n"},
        {"NFM", [&] { h.click("cmdMode1"); }, "RM NFM\r\n"},
        {"FM", [&] { h.click("cmdMode2"); }, "RM FM\r\n"},
        {"WFM", [&] { h.click("cmdMode3"); }, "RM WFM\r\n"},
        {"AUTO", [&] { h.click("cmdMode4"); }, "RM AUTO\r\n"},
        {"SCAN", [&] { h.click("cmdKey0"); }, "KEY00\r\n"},
        {"MAN", [&] { h.click("cmdKey1"); }, "KEY01\r\n"},
        {"VFO/CH", [&] { h.click("cmdKey14"); }, "KEY14\r\n"},
        {"CLEAR confirmed", [&] { h.click("cmdClear"); }, "AC\r\n\r\n"},
        {"SEND unchanged",
         [&] {
             // The blanks on both sides must reach the scanner as typed; only the line end is
             // added.
             h.find<QLineEdit>("txtCommand")->setText(" rm ");
             h.click("cmdSend");
         },
         " rm \r\n"},
        {"tune with a comma",
         [&] {
             // The comma counts as a decimal point: 145.5 MHz is 1455000 units of 100 Hz, sent as
             // eight digits, 01455000.
             h.find<QLineEdit>("txtFreq")->setText("145,5");
             h.click("setFreq");
         },
         "RF01455000\r\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        expected += step.bytes;
        EXPECT_TRUE(h.simReceived(expected)) << h.sim.received();
    }
    EXPECT_EQ(h.find<QLineEdit>("txtFreq")->text(), "145.5");
    // Once the earlier answers are in, a command's answer is all the console shows.
    const auto answered = [&] {
        // Both ends must be done: the simulator has sent one carriage return for each answer owed,
        // and the window has read as many bytes as were sent. Without the second half, a late
        // answer could still land in the console after the next click.
        const std::string sent = h.sim.sent();
        return std::count(sent.begin(), sent.end(), '\r') ==
                   static_cast<std::ptrdiff_t>(replies::AnswersOwed(expected)) &&
               h.serial.read == sent.size();
    };
    ASSERT_TRUE(waitUntil(answered)) << h.sim.sent();
    h.click("cmdKey1");
    expected += "KEY01\r\n";
    EXPECT_TRUE(waitUntil([&] { return h.console() == "OK\r"; })) << h.console();

    // CLEAR cancelled sends nothing and leaves the console.
    h.messages.answers = {false};
    h.click("cmdClear");
    // This key press marks the place. Once its KEY01 has arrived, an AC from the cancelled CLEAR
    // would stand before it, so the exact comparison below proves that none was sent.
    h.click("cmdKey1");
    expected += "KEY01\r\n";
    EXPECT_TRUE(h.simReceived(expected));
    EXPECT_EQ(h.sim.received(), expected);
}

TEST(LinkE2e, SelectingAChannelInTheListSelectsItOnTheScanner) {
    E2eHarness h(18, 19200);
    const std::string list = h.sim.dir().write("l.txt", "146.52\r\n155.005\r\n");
    h.dialog.choose(list);
    h.click("cmdRead");
    auto* lst = h.find<QListWidget>("lst780");
    ASSERT_EQ(lst->count(), 2);
    // It also makes row 0 a real change later on, since a list widget signals its current row only
    // when that row changes.
    lst->setCurrentRow(1); // not connected: nothing is sent
    h.pressOpen();
    ASSERT_TRUE(h.connected());
    lst->setCurrentRow(0);
    // Rows count from 0 and channels from 1, so row 0 asks for MA001.
    EXPECT_TRUE(h.simReceived("VR\r\nMA001\r\n"));
    EXPECT_TRUE(waitUntil([&] { return h.console().find("C001 F") == 0; })) << h.console();
}

TEST(LinkE2e, ClosingTheWindowClosesThePort) {
    E2eHarness h(19, 9600);
    h.pressOpen();
    ASSERT_TRUE(h.serial.isOpen());
    h.window->close();
    EXPECT_FALSE(h.serial.isOpen());
    EXPECT_EQ(h.settings.values["Port"], "19");
}

TEST(LinkE2e, AVanishedDeviceClosesThePortAndLocksThePanel) {
    E2eHarness h(20, 9600);
    h.pressOpen();
    ASSERT_TRUE(h.connected());
    h.sim.kill();
    // The loss is noticed some time after the simulator dies, so the test waits for the panel to
    // lock before it looks at the rest.
    EXPECT_TRUE(waitUntil([&] { return !h.connected(); }));
    EXPECT_FALSE(h.serial.isOpen());
    EXPECT_FALSE(h.find<QPushButton>("chkOpen")->isChecked());
    EXPECT_TRUE(h.find("txtComPort")->isEnabled());
    EXPECT_NE(h.console().find("RADIO DISCONNECTED"), std::string::npos) << h.console();
}

} // namespace
} // namespace veldrix::testing
