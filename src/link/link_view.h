#pragma once
// What the port connection and the remote-control panel need of the window.

#include "link/link_state.h"

#include <string>

namespace veldrix {

class LinkView {
public:
    virtual ~LinkView() = default;
    virtual int openValue() const = 0; // chkOpen: 1 pressed, 0 released
    // Sets chkOpen as code does: the OPEN handler runs at once, nested.
    virtual void setOpenValue(int value) = 0;
    virtual std::string comPortText() const = 0; // txtComPort
    // How messages name port number `port` after "Com Port ".
    virtual std::string portName(int port) const { return std::to_string(port); }
    virtual bool baud9600Selected() const = 0; // optBds(0)
    // Enables the controls for `state`: the port controls (optBds, txtComPort)
    // unless Connected, the scanner's (fraCommand, cmdProgram) only when Connected.
    virtual void showLinkState(LinkState state) = 0;
    virtual int attValue() const = 0;         // chkATT
    virtual std::string freqText() const = 0; // txtFreq
    virtual void setFreqText(const std::string& text) = 0;
    virtual std::string commandText() const = 0; // txtCommand
};

} // namespace veldrix
