#pragma once
// A port for code that owns its port (the Desk's connection makes one for each device),
// passing everything to a port the test keeps and scripts.

#include "fakes.h"

namespace veldrix::testing {

class PortOn : public SerialPort {
public:
    explicit PortOn(FakeSerialPort& port) : port_(port) {}
    ~PortOn() override { port_.setListener(nullptr); }
    MaybeFailure open(int port, int baud) override { return port_.open(port, baud); }
    MaybeFailure close() override { return port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    bool deviceGone() const override { return port_.deviceGone(); }
    MaybeFailure write(std::string_view bytes) override { return port_.write(bytes); }
    ReadResult readAll() override { return port_.readAll(); }
    MaybeFailure discardInput() override { return port_.discardInput(); }
    void setListener(SerialListener* listener) override { port_.setListener(listener); }
    int roundTripMs() const override { return port_.roundTripMs(); }

private:
    FakeSerialPort& port_;
};

} // namespace veldrix::testing
