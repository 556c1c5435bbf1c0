#pragma once
// Rigs that wire the link to the scripted port (answered by the simulated scanner),
// the pacer, the message boxes and a view that records what the link asks of it.

#include "channels/console.h"
#include "channels/run_state.h"
#include "fake_link_view.h"
#include "fakes.h"
#include "link/command_channel.h"
#include "link/port_connection.h"
#include "link/remote_panel.h"
#include "simulated_scanner.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::testing {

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
