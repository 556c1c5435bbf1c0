#pragma once
// OPEN: opening the port, probing for the scanner, closing it again.

#include "channels/console.h"
#include "channels/run_state.h"
#include "link/command_channel.h"
#include "link/link_view.h"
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

private:
    void resetSteps();
    LinkContext c_;
};

} // namespace veldrix
