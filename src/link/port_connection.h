#pragma once
// OPEN: opening the port, probing for the scanner, closing it again.

#include "channels/console.h"
#include "channels/run_state.h"
#include "link/command_channel.h"
#include "link/link_state.h"
#include "link/link_view.h"
#include "link/pacing.h"
#include "platform/failure.h"
#include "platform/message_boxes.h"
#include "platform/pacer.h"

namespace veldrix {

struct LinkContext {
    RunState& state;
    Console& console;
    LinkView& view;
    CommandChannel& channel;
    MessageBoxes& messages;
    Pacer& pacer;
    Pacing pacing = Pacing::AwaitAnswers;
};

class PortConnection {
public:
    explicit PortConnection(LinkContext context);

    // chkOpen changed value (by the user or by code).
    void OnOpenClick();
    // The window is closing: close the port when OPEN is pressed.
    void Shutdown();
    // The device vanished and the port closed itself: back to Closed, say so.
    void OnDeviceLost();

    LinkState state() const { return state_; }
    // How the probe gives the scanner time, from the next press of OPEN on.
    void setPacing(Pacing pacing) { c_.pacing = pacing; }

private:
    void open();
    void close();
    void errorPath(int port, const Failure& failure);
    void resetSteps();
    // Records `state` and has the window enable its controls for it.
    void enter(LinkState state);
    // True while attempt number `attempt` is still probing the port it opened:
    // nothing nested in a yield or a message box has closed, reopened or lost it.
    bool stillCurrent(unsigned attempt) const;

    LinkContext c_;
    LinkState state_ = LinkState::Closed;
    unsigned attempt_ = 0; // numbers every press of OPEN
    int lastPort_ = 0;     // the port opened last, for the device-lost message
};

} // namespace veldrix
