#pragma once
// The only path between the program and the scanner: SendCommand, writing the
// port directly, and the receive handler that feeds the console and the capture.

#include "channels/console.h"
#include "channels/run_state.h"
#include "platform/serial_port.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace veldrix {

class CommandChannel : public SerialListener {
public:
    CommandChannel(SerialPort& port, Console& console, RunState& state);
    ~CommandChannel() override;
    CommandChannel(const CommandChannel&) = delete;
    CommandChannel& operator=(const CommandChannel&) = delete;

    // Clears the console, then sends `command` + CR LF. Every failure is ignored.
    void SendCommand(std::string_view command);
    // Sends `text` unchanged; the console is not touched.
    MaybeFailure WriteOutput(std::string_view text);
    // The receive handler: everything waiting goes to the console and, while
    // capturing, to Channels(CaptureIndex).Reply. Also called directly.
    MaybeFailure Receive();

    // Called once the port has closed itself because the device went away.
    void setDeviceLostHandler(std::function<void()> handler) { deviceLost_ = std::move(handler); }

    SerialPort& port() { return port_; }

    // Answer bookkeeping for the waits. The scanner ends every answer with one CR
    // and answers its commands in turn, so counting CRs counts answers.
    std::uint64_t answersReceived() const { return answersReceived_; } // every CR so far
    std::uint64_t charsReceived() const { return charsReceived_; }     // every character so far
    // Answers that the lines written so far (here or through SendCommand) still
    // owe. A CR beyond them pays nothing in advance.
    std::uint64_t answersOwed() const { return answersOwed_; }
    // Stops waiting for what is owed: a new connection, or answers given up as lost.
    void forgetOwedAnswers() { answersOwed_ = 0; }

    void OnComm() override;
    void OnDeviceLost() override;

private:
    void countReceived(std::string_view text);

    SerialPort& port_;
    Console& console_;
    RunState& state_;
    std::function<void()> deviceLost_;
    std::uint64_t answersReceived_ = 0;
    std::uint64_t charsReceived_ = 0;
    std::uint64_t answersOwed_ = 0;
};

} // namespace veldrix
