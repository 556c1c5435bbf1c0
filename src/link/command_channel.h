#pragma once
// The only path between the program and the scanner: SendCommand, writing the
// port directly, and the receive handler that feeds the console and the capture.

#include "channels/console.h"
#include "channels/run_state.h"
#include "link/answer_ledger.h"
#include "platform/serial_port.h"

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

    // Which answer belongs to which line: every line written here or through
    // SendCommand and every character received go through it.
    AnswerLedger& answers() { return answers_; }
    const AnswerLedger& answers() const { return answers_; }

    void OnComm() override;
    void OnDeviceLost() override;

private:
    SerialPort& port_;
    Console& console_;
    RunState& state_;
    std::function<void()> deviceLost_;
    AnswerLedger answers_;
};

} // namespace veldrix
