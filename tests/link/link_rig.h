#pragma once
// The window's side of the link, faked: a view that records what the link asks of
// it, and rigs that wire the link to the scripted port (answered by the simulated
// scanner), the pacer and the message boxes.

#include "channels/console.h"
#include "channels/run_state.h"
#include "fakes.h"
#include "link/command_channel.h"
#include "link/link_view.h"
#include "link/port_connection.h"
#include "link/remote_panel.h"
#include "simulated_scanner.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::testing {

class FakeLinkView : public LinkView {
public:
    int openValue() const override { return open; }
    // Like a check box's value-change signal: the handler runs at once, and only
    // when the value really changes.
    void setOpenValue(int value) override {
        openWrites.push_back(value);
        if (value == open)
            return;
        open = value;
        if (onOpenChanged)
            onOpenChanged();
    }
    std::string comPortText() const override { return comPort; }
    bool baud9600Selected() const override { return baud9600; }
    void showLinkState(LinkState state) override {
        portEnabled = state != LinkState::Connected;
        scannerEnabled = state == LinkState::Connected;
        shown.push_back(state);
    }
    int attValue() const override { return att; }
    std::string freqText() const override { return freq; }
    void setFreqText(const std::string& text) override {
        freq = text;
        ++freqWrites;
    }
    std::string commandText() const override { return command; }

    // The user presses or releases OPEN.
    void userSetsOpen(int value) { setOpenValue(value); }

    int open = 0;
    std::string comPort = "3";
    bool baud9600 = false;
    bool portEnabled = true;
    bool scannerEnabled = false;
    int att = 0;
    std::string freq = "25.0";
    std::string command;

    std::function<void()> onOpenChanged;
    std::vector<int> openWrites;
    std::vector<LinkState> shown; // every state the window was asked to show
    int freqWrites = 0;
};

// An open port with its command channel, for the channel and the wait on their own.
struct ChannelRig {
    ChannelRig() { (void)port.open(3, 9600); }
    RunState state;
    BufferConsole console;
    FakeSerialPort port;
    VirtualPacer pacer{&port};
    CommandChannel channel{port, console, state};
};

struct LinkRig {
    explicit LinkRig(Pacing pacing = Pacing::AwaitAnswers)
        : context{state, console, view, channel, messages, pacer, pacing} {
        view.onOpenChanged = [this] { connection.OnOpenClick(); };
        channel.setDeviceLostHandler([this] { connection.OnDeviceLost(); });
        answerProbeAfter(20);
    }

    // The simulated scanner answers every line, the probe among them ("VR1.00"),
    // `delayMs` after it was written.
    SimulatedScanner& answerProbeAfter(int delayMs) {
        scanner.emplace(port);
        scanner->delayMs = delayMs;
        return *scanner;
    }
    void silentScanner() {
        scanner.reset();
        port.responder = nullptr;
    }

    // Presses OPEN and expects the scanner to be found.
    void connect() {
        view.userSetsOpen(1);
        ASSERT_TRUE(port.isOpen());
        ASSERT_EQ(connection.state(), LinkState::Connected);
        ASSERT_TRUE(view.scannerEnabled);
        messages.shown.clear();
        view.shown.clear();
        port.written.clear();
    }

    RunState state;
    BufferConsole console;
    FakeSerialPort port;
    std::optional<SimulatedScanner> scanner;
    VirtualPacer pacer{&port};
    FakeMessageBoxes messages;
    FakeLinkView view;
    CommandChannel channel{port, console, state};
    LinkContext context{state, console, view, channel, messages, pacer};
    PortConnection connection{context};
    RemotePanel panel{context};
};

} // namespace veldrix::testing
