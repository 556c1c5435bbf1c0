#pragma once
// OPEN: opening the port, probing for the scanner, closing it again.

#include "channels/console.h"
#include "channels/run_state.h"
#include "link/command_channel.h"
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

private:
    void open();
    void close();
    void errorPath(int port, const Failure& failure);
    void resetSteps();
    // True while the attempt numbered `attempt` still owns the connection: nothing
    // nested in a yield or a message box has closed, reopened or lost the port.
    bool stillCurrent(unsigned attempt) const;

    LinkContext c_;
    int lastPort_ = 0;      // the port opened last, for the device-lost message
    unsigned attempts_ = 0; // counts every change of the connection
};

} // namespace veldrix
