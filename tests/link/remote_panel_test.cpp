// The remote-control panel: the exact bytes of every control, and what it refuses.
#include "link_rig.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

// Stands in the console before a control is used, so a test can tell the two outcomes apart: if
// this text is still there, the click neither sent a line nor wrote a message.
const char* const kOld = "old answer\r";

// Connects before it sets the console, so whatever connecting shows there is replaced. Tests
// compare port.written whole, so connecting must leave it empty: the greyed ATT row expects ""
// right after this.
std::unique_ptr<LinkRig> ConnectedRig() {
    auto rig = std::make_unique<LinkRig>();
    rig->connect();
    rig->console.SetConsole(kOld);
    return rig;
}

TEST(RemotePanel, EachControlSendsItsLine) {
    struct Row {
        const char* name;
        std::function<void(LinkRig&)> click;
        std::string bytes;
        std::string console; // a send clears the console first
    };
    // Mode and key rows pass an index, and a key's index is padded to two digits, 0 giving KEY00.
    // A list line gives MA plus its third to fifth characters: "CH007 146.5200" sends MA007, "CH1"
    // has only the 1, and an empty line sends a bare MA. The CLEAR row queues no answer, so it
    // relies on the rig saying yes by default.
    const std::vector<Row> rows = {
        {"ATT pressed in",
         [](LinkRig& r) {
             r.view.att = 1;
             r.panel.OnAttClick();
         },
         "ATN\r\n", ""},
        {"ATT released",
         [](LinkRig& r) {
             r.view.att = 0;
             r.panel.OnAttClick();
         },
         "ATF\r\n", ""},
        {"ATT greyed",
         [](LinkRig& r) {
             // 2 is neither pressed in (1) nor released (0), so no line is sent and the console
             // keeps its text.
             r.view.att = 2;
             r.panel.OnAttClick();
         },
         "", kOld},
        {"mode AM", [](LinkRig& r) { r.panel.OnModeClick(0); }, "RM AM\r\n", ""},
        {"mode NFM", [](LinkRig& r) { r.panel.OnModeClick(1); }, "RM NFM\r\n", ""},
        {"mode FM", [](LinkRig& r) { r.panel.OnModeClick(2); }, "RM FM\r\n", ""},
        {"mode WFM", [](LinkRig& r) { r.panel.OnModeClick(3); }, "RM WFM\r\n", ""},
        {"mode AUTO", [](LinkRig& r) { r.panel.OnModeClick(4); }, "RM AUTO\r\n", ""},
        {"key SCAN", [](LinkRig& r) { r.panel.OnKeyClick(0); }, "KEY00\r\n", ""},
        {"key MAN", [](LinkRig& r) { r.panel.OnKeyClick(1); }, "KEY01\r\n", ""},
        {"key VFO/CH", [](LinkRig& r) { r.panel.OnKeyClick(14); }, "KEY14\r\n", ""},
        {"CLEAR confirmed", [](LinkRig& r) { r.panel.OnClearClick(); }, "AC\r\n\r\n", ""},
        {"SEND empty line", [](LinkRig& r) { r.panel.OnSendClick(); }, "\r\n", ""},
        {"SEND keeps case and blanks",
         [](LinkRig& r) {
             r.view.command = " pm007 ";
             r.panel.OnSendClick();
         },
         " pm007 \r\n", ""},
        {"list line of channel 7", [](LinkRig& r) { r.panel.OnListClick("CH007 146.5200"); },
         "MA007\r\n", ""},
        {"list line shorter than 5", [](LinkRig& r) { r.panel.OnListClick("CH1"); }, "MA1\r\n", ""},
        {"empty list line", [](LinkRig& r) { r.panel.OnListClick(""); }, "MA\r\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new rig for each row keeps bytes and console text of one control out of the next
        // comparison.
        auto rig = ConnectedRig();
        row.click(*rig);
        EXPECT_EQ(rig->port.written, row.bytes);
        EXPECT_EQ(rig->console.ConsoleText(), row.console);
    }
}

TEST(RemotePanel, ClearAsksFirstAndCancelSendsNothing) {
    auto rig = ConnectedRig();
    // The answer must be queued before the click, because the question is asked and answered
    // inside OnClearClick.
    rig->messages.answers = {false};
    rig->panel.OnClearClick();

    // Stops the test here if nothing was asked, since shown[0] would then read past the end.
    ASSERT_EQ(rig->messages.shown.size(), 1u);
    EXPECT_EQ(rig->messages.shown[0].text, "This will clear all the radio?");
    EXPECT_EQ(rig->messages.shown[0].kind, "question");
    EXPECT_EQ(rig->port.written, "");
    EXPECT_EQ(rig->console.ConsoleText(), kOld);
}

TEST(RemotePanel, SetFreq) {
    struct Row {
        const char* name;
        const char* box;
        const char* boxAfter;
        const char* bytes;
        const char* console;
    };
    // The line carries the box's number times 10000, padded with zeros to eight digits: 145.5
    // gives 1455000 and so RF01455000. 25.0007 times 10000 falls just under 250007 as a double, so
    // cutting off decimals would send 00250006. A fifth decimal is still sent, as in 1451234.5.
    // Both limits, 25 and 1300, are themselves accepted.
    const std::vector<Row> rows = {
        {"comma as decimal point", "145,5", "145.5", "RF01455000\r\n", ""},
        {"only the first comma", "1,2,3", "1.2,3", "", "INVALID FREQUENCY"},
        {"lowest", "25", "25", "RF00250000\r\n", ""},
        {"highest", "1300", "1300", "RF13000000\r\n", ""},
        {"product just below a whole number", "25.0007", "25.0007", "RF00250007\r\n", ""},
        {"five decimals", "145.12345", "145.12345", "RF1451234.5\r\n", ""},
        {"just below lowest", "24.9999", "24.9999", "", "INVALID FREQUENCY"},
        {"just above highest", "1300.0001", "1300.0001", "", "INVALID FREQUENCY"},
        {"empty", "", "", "", "INVALID FREQUENCY"},
        {"no number", "abc", "abc", "", "INVALID FREQUENCY"},
        {"too large for a double", "1e999", "1e999", "", "INVALID FREQUENCY"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = ConnectedRig();
        rig->view.freq = row.box;
        rig->panel.OnSetFreqClick();

        // The comma is replaced before the number is checked, so even a refused "1,2,3" leaves
        // "1.2,3" in the box.
        EXPECT_EQ(rig->view.freq, row.boxAfter);
        EXPECT_EQ(rig->port.written, row.bytes);
        EXPECT_EQ(rig->console.ConsoleText(), row.console);
    }
}

TEST(RemotePanel, SetFreqWritesTheBoxOnlyWhenItHadAComma) {
    auto rig = ConnectedRig();
    rig->view.freq = "146.52";
    rig->panel.OnSetFreqClick();
    // Setting view.freq directly, as the test does, is not counted; freqWrites counts what the
    // panel writes back.
    EXPECT_EQ(rig->view.freqWrites, 0);
    rig->view.freq = "146,52";
    rig->panel.OnSetFreqClick();
    EXPECT_EQ(rig->view.freqWrites, 1);
}

TEST(RemotePanel, ListClickWithOpenReleasedDoesNothing) {
    // Built without ConnectedRig because connect() must not be called: the same list line sends
    // MA007 once connected.
    LinkRig rig;
    rig.console.SetConsole(kOld);
    rig.panel.OnListClick("CH007 146.5200");
    EXPECT_EQ(rig.port.written, "");
    EXPECT_EQ(rig.console.ConsoleText(), kOld);
}

} // namespace
} // namespace veldrix::testing
