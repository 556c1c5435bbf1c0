#pragma once
// The one serial port of the program. Implementations deliver notifications on
// the caller's thread (the window's event loop); nothing here blocks for long.

#include "failure.h"

#include <string>
#include <string_view>

namespace veldrix {

class SerialListener {
public:
    virtual ~SerialListener() = default;
    // Something happened on the port: usually text arrived. Called from the event
    // loop (or a yield), never from inside write() or readAll().
    virtual void OnComm() = 0;
    // The device went away (adapter pulled, pseudo-terminal closed). The port is
    // already closed when this runs.
    virtual void OnDeviceLost() = 0;
};

struct ReadResult {
    std::string text; // every byte waiting, one char per byte; empty when none
    MaybeFailure failure;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens port number `port` (1..32) at `baud` with 8 data bits, no parity,
    // 1 stop bit, no handshake. Fails when it is already open, missing or held.
    virtual MaybeFailure open(int port, int baud) = 0;
    // Closes the port when open; closing a closed port does nothing.
    virtual MaybeFailure close() = 0;
    virtual bool isOpen() const = 0;
    // The device went away since the port was last opened, and the port closed
    // itself: true at once, before the listener hears of it from the event loop.
    virtual bool deviceGone() const = 0;

    // Hands the bytes to the operating system before returning. Fails when the
    // port is closed.
    virtual MaybeFailure write(std::string_view bytes) = 0;
    // Takes every byte waiting in the input buffer. Fails when the port is closed.
    virtual ReadResult readAll() = 0;
    // Drops every byte waiting in the input, the program's buffer and the system's
    // alike: nothing the device sent before is ever read. Bytes still on their way
    // arrive afterwards. Fails when the port is closed.
    virtual MaybeFailure discardInput() = 0;

    // At most one listener; nullptr removes it.
    virtual void setListener(SerialListener* listener) = 0;

    // How much later than on a local line an answer can come: a network's round trip,
    // measured on opening. 0 for a serial line. A port that wraps another passes on
    // the other's.
    virtual int roundTripMs() const = 0;
};

} // namespace veldrix
