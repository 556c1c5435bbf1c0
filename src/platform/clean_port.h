#pragma once
// A port whose input starts clean. A run cut off in the middle of an exchange leaves
// the scanner's answers to it on the line: in the input already, and still coming
// for as long as the scanner works through what it was sent. Opening this port drops
// them, so that none is taken for the answer to the next line.

#include "platform/pacer.h"
#include "platform/serial_port.h"

#include <cstdint>

namespace veldrix {

class CleanPort : public SerialPort, private SerialListener {
public:
    // `quietMs`: how long nothing must arrive before the input counts as clean;
    // `longestMs`: on a line that never falls quiet, the drop ends after this long.
    CleanPort(SerialPort& port, Pacer& pacer, int quietMs, int longestMs);
    ~CleanPort() override;
    CleanPort(const CleanPort&) = delete;
    CleanPort& operator=(const CleanPort&) = delete;

    // Opens the port, drops what is waiting, then whatever arrives until nothing has
    // come for `quietMs` (and the network's round trips, on a network port). Meanwhile the listener
    // hears nothing. Fails as the port's open() fails, and when the device goes away meanwhile (the
    // port closes).
    MaybeFailure open(int port, int baud) override;
    MaybeFailure close() override { return port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    bool deviceGone() const override { return port_.deviceGone(); }
    MaybeFailure write(std::string_view bytes) override { return port_.write(bytes); }
    ReadResult readAll() override { return port_.readAll(); }
    MaybeFailure discardInput() override { return port_.discardInput(); }
    void setListener(SerialListener* listener) override { listener_ = listener; }
    int roundTripMs() const override { return port_.roundTripMs(); }

    // Why the last open() failed; empty when it opened.
    const MaybeFailure& openFailure() const { return openFailure_; }

private:
    MaybeFailure drain();
    void OnComm() override;
    void OnDeviceLost() override;

    SerialPort& port_;
    Pacer& pacer_;
    int quietMs_;
    int longestMs_;
    SerialListener* listener_ = nullptr;
    bool draining_ = false;
    bool failedOpen_ = false; // the last open() failed while it drained the port
    MaybeFailure openFailure_;
};

} // namespace veldrix
