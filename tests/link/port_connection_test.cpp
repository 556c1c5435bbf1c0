// OPEN: opening, probing, closing, failures and what may happen during the yield.
#include "link_rig.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

// The one text for a probe that ends without "VR", whether the scanner was silent, late or
// answered something else.
const char* const kNotFound = "RADIO NOT FOUND\r\nPRESS [E] FOR 2S, SPEED 19200BDS";

// Searches all the states the view was shown, not just the last. A Connected that was shown
// briefly and then taken back would leave no trace in the final state.
bool EverConnected(const std::vector<LinkState>& shown) {
    return std::find(shown.begin(), shown.end(), LinkState::Connected) != shown.end();
}

TEST(PortConnection, ConnectsAtTheChosenSpeed) {
    struct Row {
        const char* name;
        bool baud9600;
        int baud;
    };
    const std::vector<Row> rows = {{"9600 selected", true, 9600}, {"19200 selected", false, 19200}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fixed pacing makes the cost of a probe countable: one sleep of 50 ms and one yield. The
        // rig's scanner answers after 20 ms, well within that.
        auto rig = std::make_unique<LinkRig>(Pacing::FixedPauses);
        rig->view.baud9600 = row.baud9600;
        rig->view.userSetsOpen(1);

        EXPECT_EQ(rig->port.openedPort, 3);
        EXPECT_EQ(rig->port.openedBaud, row.baud);
        EXPECT_EQ(rig->port.written, "VR\r\n");
        EXPECT_EQ(rig->pacer.sleptMs, 50);
        EXPECT_EQ(rig->pacer.yields, 1);
        // Stops the test if there is no box, since shown[0] is read next.
        ASSERT_EQ(rig->messages.shown.size(), 1u);
        // The box repeats the console text as it came, with its CR.
        EXPECT_EQ(rig->messages.shown[0].text, "RADIO CONNECTED VR1.00\r");
        EXPECT_EQ(rig->messages.shown[0].kind, "information");
        EXPECT_TRUE(rig->port.isOpen());
        EXPECT_EQ(rig->view.open, 1);
        EXPECT_FALSE(rig->view.portEnabled);
        EXPECT_TRUE(rig->view.scannerEnabled);
    }
}

TEST(PortConnection, ProbeNotAnswered) {
    struct Row {
        const char* name;
        // Decides whether a late answer counts. With FixedPauses the probe looks after its 50 ms
        // pause and one yield, so the answer due at 60 is missed; with AwaitAnswers it would be
        // well inside the deadline.
        Pacing pacing;
        std::function<void(LinkRig&)> scanner;
        const char* console; // what arrived stays for the user to read
    };
    const std::vector<Row> rows = {
        {"silent", Pacing::AwaitAnswers, [](LinkRig& r) { r.silentScanner(); }, ""},
        {"answer without VR", Pacing::AwaitAnswers,
         [](LinkRig& r) {
             r.answerProbeAfter(10).fault = [](std::size_t, const std::string&) {
                 return Delivery::Instead("ERR\r", 10);
             };
         },
         "ERR\r"},
        {"fixed pause: answer only after the yield", Pacing::FixedPauses,
         [](LinkRig& r) { r.answerProbeAfter(60); }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<LinkRig>(row.pacing);
        row.scanner(*rig);
        rig->view.userSetsOpen(1);

        ASSERT_EQ(rig->messages.shown.size(), 1u);
        EXPECT_EQ(rig->messages.shown[0].text, kNotFound);
        EXPECT_EQ(rig->messages.shown[0].kind, "exclamation");
        // One open together with a closed port shows that the probe closed what it had opened, and
        // that the port was not simply left unopened.
        EXPECT_EQ(rig->port.openCount, 1);
        EXPECT_FALSE(rig->port.isOpen());
        EXPECT_EQ(rig->view.open, 0);
        EXPECT_FALSE(rig->view.scannerEnabled);
        EXPECT_FALSE(EverConnected(rig->view.shown));
        EXPECT_TRUE(rig->view.portEnabled);
        EXPECT_EQ(rig->console.ConsoleText(), row.console);
    }
}

// The probe waits for the answer's CR, sleeping until something comes, up to its
// deadline; a slow scanner is found, and a silent one no longer than the deadline.
TEST(PortConnection, ProbeWaitsForTheAnswerUpToTheDeadline) {
    struct Row {
        const char* name;
        Delivery answer;     // how the scanner's "VR1.00" comes
        const char* console; // what the probe saw
        bool found;
        std::int64_t endsAt; // when the probe stopped waiting
    };
    const std::vector<Row> rows = {
        {"answer after 300 ms", Delivery::After(300), "VR1.00\r", true, 300},
        {"answer in pieces", // "VR" alone does not end the wait; its CR does
         Delivery::InPieces({{2, 20}, {Delivery::kRest, 400}}), "VR1.00\r", true, 400},
        {"answer complete at the deadline", Delivery::After(1000), "VR1.00\r", true, 1000},
        {"answer 1 ms after the deadline", Delivery::After(1001), "", false, 1000},
        {"no answer", Delivery::Never(), "", false, 1000},
        {"answer that never ends", Delivery::Cut(5, 20), "VR1.0", true, 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<LinkRig>();
        rig->scanner->fault = ForLine("VR", row.answer);
        // Stays -1 if no box is shown.
        std::int64_t endedAt = -1;
        std::string seen;
        // The box is the first visible sign that the probe has ended, so the clock and the console
        // are read in its hook, before anything after it can change them.
        rig->messages.onShow = [&] {
            endedAt = rig->pacer.nowMs();
            seen = rig->console.ConsoleText();
        };
        rig->view.userSetsOpen(1);

        ASSERT_EQ(rig->messages.shown.size(), 1u);
        EXPECT_EQ(seen, row.console);
        // Found means that "VR" came, not that the answer was complete. "VR1.0" without its CR
        // keeps the wait going to 1000 ms and then still connects, with the cut text in the box.
        if (row.found) {
            EXPECT_EQ(rig->messages.shown[0].text, std::string("RADIO CONNECTED ") + row.console);
        } else {
            EXPECT_EQ(rig->messages.shown[0].text, kNotFound);
        }
        EXPECT_EQ(rig->connection.state(), row.found ? LinkState::Connected : LinkState::Closed);
        EXPECT_EQ(rig->view.scannerEnabled, row.found);
        EXPECT_EQ(rig->port.isOpen(), row.found);
        EXPECT_EQ(endedAt, row.endsAt);
        EXPECT_EQ(rig->pacer.sleeps, 0) << "the wait sleeps only until woken";
    }
}

// The reset's own change of OPEN must not run the handler again: the console keeps
// the message written just before it.
TEST(PortConnection, PortTextThatDoesNotOpen) {
    struct Row {
        const char* name;
        const char* text;
        // A number that is no valid port and a number that does not fit in 16 bits get different
        // texts. "33" converts and is then refused; "99999" fails in the conversion, so the line
        // has no port to name and shows 0.
        const char* console;
    };
    const std::vector<Row> rows = {
        {"below half of one", "0.4", "Invalid Com Port"},
        {"zero", "0", "Invalid Com Port"},
        {"negative", "-1", "Invalid Com Port"},
        {"above 32", "33", "Invalid Com Port"},
        {"letters first", "COM3", "Invalid Com Port"},
        {"empty", "", "Invalid Com Port"},
        {"too large for 16 bits", "99999", "Com Port 0 Error: 6 Overflow"},
        {"one thousand million", "1e9", "Com Port 0 Error: 6 Overflow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<LinkRig>();
        rig->view.comPort = row.text;
        rig->view.userSetsOpen(1);

        EXPECT_EQ(rig->console.ConsoleText(), row.console);
        EXPECT_EQ(rig->port.openCount, 0);
        EXPECT_EQ(rig->view.open, 0);
        // Two writes: the user's press and the handler's reset to 0. The reset changes OPEN from
        // inside the handler for OPEN, which is why it has to be kept from running that handler a
        // second time.
        EXPECT_EQ(rig->view.openWrites, (std::vector<int>{1, 0}));
        EXPECT_FALSE(rig->view.scannerEnabled);
        EXPECT_TRUE(rig->view.portEnabled);
        EXPECT_TRUE(rig->messages.shown.empty());
        // OpenGuard must be down again once the press has been dealt with, also when it was
        // refused.
        EXPECT_FALSE(rig->state.OpenGuard);
    }
}

TEST(PortConnection, PortTextThatOpens) {
    struct Row {
        const char* name;
        const char* text;
        // The rounded number, which must lie from 1 to 32. Halves go to the even neighbour: "3.5"
        // opens port 4 and "2.5" opens port 2.
        int port;
    };
    const std::vector<Row> rows = {
        {"spaces around", " 3 ", 3}, {"half up to even", "3.5", 4}, {"half down to even", "2.5", 2},
        {"lowest", "1", 1},          {"highest", "32", 32},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<LinkRig>();
        rig->view.comPort = row.text;
        rig->view.userSetsOpen(1);
        EXPECT_EQ(rig->port.openedPort, row.port);
        EXPECT_TRUE(rig->view.scannerEnabled);
    }
}

TEST(PortConnection, FailuresGiveTheErrorLine) {
    struct Row {
        const char* name;
        // Sets up the failure before OPEN is pressed.
        std::function<void(LinkRig&)> arm;
        const char* console;
        // False in all the rows: no failure may leave the port open, not even one that comes after
        // the open itself succeeded.
        bool portLeftOpen;
    };
    const std::vector<Row> rows = {
        {"port held by another program",
         [](LinkRig& r) {
             r.port.openFailure = Failure{2, "Permission error while locking the device"};
         },
         "Com Port 3 Error: 2 Permission error while locking the device", false},
        {"port missing",
         [](LinkRig& r) {
             // Another port than the rig's usual 3, so that the error line is seen to name the
             // port that was asked for.
             r.view.comPort = "7";
             r.port.openFailure = Failure{1, "No such file or directory"};
         },
         "Com Port 7 Error: 1 No such file or directory", false},
        // The port this click opened is closed again, or it would stay stuck open.
        {"probe cannot be written",
         [](LinkRig& r) {
             // The open succeeds and the probe's write is the first thing to fail.
             r.port.writeFailure = Failure{4, "Write error"};
         },
         "Com Port 3 Error: 4 Write error", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<LinkRig>();
        row.arm(*rig);
        rig->view.userSetsOpen(1);

        EXPECT_EQ(rig->console.ConsoleText(), row.console);
        EXPECT_EQ(rig->port.isOpen(), row.portLeftOpen);
        EXPECT_EQ(rig->view.open, 0);
        EXPECT_FALSE(rig->view.scannerEnabled);
        // These failures are told on the console alone; a box comes with the outcome of a probe
        // that was sent.
        EXPECT_TRUE(rig->messages.shown.empty());
        EXPECT_FALSE(rig->state.OpenGuard);
    }
}

// A refused press must leave nothing behind that blocks the next one: neither the guard, nor OPEN,
// nor the state may be stuck.
TEST(PortConnection, ANewAttemptAfterAFailedOneConnects) {
    LinkRig rig;
    rig.view.comPort = "33";
    rig.view.userSetsOpen(1);
    ASSERT_EQ(rig.console.ConsoleText(), "Invalid Com Port");

    rig.view.comPort = "3";
    rig.view.userSetsOpen(1);
    EXPECT_EQ(rig.port.openedPort, 3);
    EXPECT_TRUE(rig.view.scannerEnabled);
    EXPECT_EQ(rig.view.open, 1);
}

TEST(PortConnection, ReleasingOpenClosesWithoutAMessage) {
    LinkRig rig;
    // connect() also clears the recorded boxes, states and bytes, so what is checked below comes
    // from the release alone.
    rig.connect();
    rig.view.userSetsOpen(0);

    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(rig.port.closeCount, 1);
    EXPECT_EQ(rig.console.ConsoleText(), "");
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_TRUE(rig.view.portEnabled);
    EXPECT_FALSE(rig.view.scannerEnabled);
    // Nothing is sent on release; the port is just closed.
    EXPECT_TRUE(rig.port.written.empty());
}

TEST(PortConnection, ShutdownClosesOnlyAnOpenConnection) {
    struct Row {
        const char* name;
        bool connected;
        // Calls to close that Shutdown must make. On a connection that was never opened it makes
        // none.
        int closes;
    };
    const std::vector<Row> rows = {{"connected", true, 1}, {"closed", false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<LinkRig>();
        if (row.connected) {
            rig->connect();
        }
        rig->connection.Shutdown();
        EXPECT_EQ(rig->port.closeCount, row.closes);
        EXPECT_FALSE(rig->port.isOpen());
        EXPECT_TRUE(rig->messages.shown.empty());
    }
}

TEST(PortConnection, DeviceLostWhileConnectedGoesBackToClosed) {
    LinkRig rig;
    rig.connect();
    rig.port.vanish();
    // The loss is noticed in the yield, not in vanish(). From there it reaches OnDeviceLost
    // through the handler that LinkRig sets on the channel.
    rig.pacer.yieldOnce();

    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(rig.view.open, 0);
    EXPECT_TRUE(rig.view.portEnabled);
    EXPECT_FALSE(rig.view.scannerEnabled);
    EXPECT_EQ(rig.console.ConsoleText(), "RADIO DISCONNECTED: the device on Com Port 3 is gone");
    EXPECT_TRUE(rig.messages.shown.empty());
    // The loss resets OPEN from the program's side, so the guard has to be down again afterwards,
    // or the press below could not be relied on to connect.
    EXPECT_FALSE(rig.state.OpenGuard);

    // The user can connect again once the device is back.
    rig.view.userSetsOpen(1);
    EXPECT_TRUE(rig.view.scannerEnabled);
}

// Whatever ran during the probe's yield has set the state; the probe must not
// announce a connection or enable the panel after it.
TEST(PortConnection, InterruptedDuringTheProbesYield) {
    struct Row {
        const char* name;
        Pacing pacing;
        std::function<void(LinkRig&)> during;
        // How OPEN stands at the end. Shutdown leaves the button at 1, as it closes the port
        // without resetting it; the other rows bring it to 0.
        int open;
        const char* console;
    };
    const std::vector<Row> rows = {
        {"OPEN released", Pacing::FixedPauses, [](LinkRig& r) { r.view.userSetsOpen(0); }, 0, ""},
        {"OPEN released while waiting for the answer", Pacing::AwaitAnswers,
         [](LinkRig& r) { r.view.userSetsOpen(0); }, 0, ""},
        {"window closed", Pacing::FixedPauses, [](LinkRig& r) { r.connection.Shutdown(); }, 1,
         "VR1.00\r"},
        {"device vanished", Pacing::FixedPauses,
         [](LinkRig& r) {
             r.port.vanish();
             // Reports the loss at once, in the middle of the probe's yield, instead of leaving it
             // to a later one.
             r.port.notify(r.pacer.nowMs());
         },
         0, "RADIO DISCONNECTED: the device on Com Port 3 is gone"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<LinkRig>(row.pacing);
        LinkRig& r = *rig;
        // The hook runs inside the probe's own first yield. When it returns, the interrupted probe
        // still has the rest of its code to run, and that rest must notice that its attempt is
        // over.
        r.pacer.atYield(1, [&r, &row] { row.during(r); });
        r.view.userSetsOpen(1);

        EXPECT_TRUE(r.messages.shown.empty());
        EXPECT_EQ(r.connection.state(), LinkState::Closed);
        EXPECT_FALSE(r.port.isOpen());
        EXPECT_FALSE(EverConnected(r.view.shown));
        EXPECT_FALSE(r.view.scannerEnabled);
        // Compared with the row because the probe must not touch OPEN after the interruption: a
        // reset here would turn the 1 that Shutdown left into 0.
        EXPECT_EQ(r.view.open, row.open);
        EXPECT_EQ(r.console.ConsoleText(), row.console);
        EXPECT_FALSE(r.state.OpenGuard);
    }
}

// The same when the port will not close: it stays open, yet the attempt is over.
// Only the state says so, since the port and the attempt number are unchanged.
TEST(PortConnection, InterruptedDuringTheProbesYieldWhileThePortWillNotClose) {
    struct Row {
        const char* name;
        std::function<void(LinkRig&)> during;
        // A release reports the failed close on the console. Shutdown says nothing about it, so
        // the probe's answer is what remains there.
        const char* console;
    };
    const std::vector<Row> rows = {
        {"OPEN released", [](LinkRig& r) { r.view.userSetsOpen(0); },
         "Com Port 0 Error: 5 Input/output error"},
        {"window closed", [](LinkRig& r) { r.connection.Shutdown(); }, "VR1.00\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<LinkRig>();
        LinkRig& r = *rig;
        // The close fails, so port.isOpen() stays true and cannot tell the probe that its attempt
        // has ended.
        r.port.closeFailure = Failure{5, "Input/output error"};
        r.pacer.atYield(1, [&r, &row] { row.during(r); });
        r.view.userSetsOpen(1);

        EXPECT_TRUE(r.messages.shown.empty()) << "no RADIO CONNECTED after the attempt ended";
        EXPECT_EQ(r.connection.state(), LinkState::Closed);
        // Open because the close failed, not because the attempt went on: the state above is
        // already Closed.
        EXPECT_TRUE(r.port.isOpen());
        EXPECT_FALSE(EverConnected(r.view.shown));
        EXPECT_FALSE(r.view.scannerEnabled);
        EXPECT_EQ(r.console.ConsoleText(), row.console);
        EXPECT_FALSE(r.state.OpenGuard);
    }
}

// OPEN released and pressed again while the first probe waits: the second
// attempt runs nested and connects; the first, no longer current, does nothing
// more: no second box, and it does not close the port the second one opened.
TEST(PortConnection, AnAttemptOvertakenDuringItsWaitDoesNothingMore) {
    LinkRig rig;
    // At 5 ms the first probe is still waiting, since the rig's scanner answers 20 ms after the
    // line was written.
    rig.pacer.atMs(5, [&rig] {
        EXPECT_EQ(rig.connection.state(), LinkState::Probing);
        rig.view.userSetsOpen(0);
        // The release takes effect at once, inside the first attempt's wait, so the press that
        // follows starts from Closed like any other.
        EXPECT_EQ(rig.connection.state(), LinkState::Closed);
        rig.view.userSetsOpen(1);
    });
    // Returns after both attempts are over. The first one resumes when the second has already
    // connected, so it finds the port open and a state set by the other; only the attempt number
    // shows that it has been overtaken.
    rig.view.userSetsOpen(1);

    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, "RADIO CONNECTED VR1.00\r");
    EXPECT_EQ(rig.connection.state(), LinkState::Connected);
    // One open for each attempt. The open port checked next is the second one's, which the first
    // must leave alone.
    EXPECT_EQ(rig.port.openCount, 2);
    EXPECT_TRUE(rig.port.isOpen());
    EXPECT_EQ(rig.view.open, 1);
    EXPECT_TRUE(rig.view.scannerEnabled);
    EXPECT_FALSE(rig.view.portEnabled);
    // Connected is the last state shown, so the first attempt did not reset the view when it
    // resumed.
    EXPECT_EQ(rig.view.shown.back(), LinkState::Connected);
}

TEST(PortConnection, DeviceLostWhileTheConnectedBoxIsOpen) {
    LinkRig rig;
    // The loss comes while the box is still up, that is, between the answer being found and the
    // view being shown Connected. The state has to be checked again once the box returns, or the
    // panel would be enabled for a device that is gone.
    rig.messages.onShow = [&rig] {
        rig.port.vanish();
        rig.port.notify(rig.pacer.nowMs());
    };
    rig.view.userSetsOpen(1);

    // The box that was already open is the only one: the loss adds none of its own.
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_FALSE(EverConnected(rig.view.shown));
    EXPECT_TRUE(rig.view.portEnabled);
    EXPECT_EQ(rig.view.open, 0);
}

} // namespace
} // namespace veldrix::testing
