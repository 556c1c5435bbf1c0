/*
 * Joins the serial port to the console, the capture and the answer ledger. Outgoing text enters
 * the ledger only once its write has succeeded; incoming text passes through `Receive`, which
 * `OnComm` runs when the port reports input.
 */
#include "link/command_channel.h"

#include "link/commands.h"

#include <string>

namespace veldrix {

CommandChannel::CommandChannel(SerialPort& port, Console& console, RunState& state)
    : port_(port), console_(console), state_(state) {
    port_.setListener(this);
}

CommandChannel::~CommandChannel() {
    // The port must not keep a pointer to a destroyed listener.
    port_.setListener(nullptr);
}

void CommandChannel::SendCommand(std::string_view command) {
    console_.ClearConsole();
    std::string line(command);
    line += kCrLf;
    // A closed port sends nothing and says nothing.
    if (!port_.write(line)) {
        answers_.sent(line);
    }
}

MaybeFailure CommandChannel::WriteOutput(std::string_view text) {
    MaybeFailure failure = port_.write(text);
    if (!failure) {
        answers_.sent(text);
    }
    return failure;
}

MaybeFailure CommandChannel::Receive() {
    ReadResult input = port_.readAll();
    if (input.failure) {
        return input.failure;
    }
    if (input.text.empty()) {
        return std::nullopt;
    }
    // Counted before the capture, so a bad `CaptureIndex` cannot leave received answers still
    // owed.
    answers_.received(input.text);
    console_.AppendConsole(input.text);
    if (state_.Capturing) {
        try {
            state_.Channels(state_.CaptureIndex).Reply += input.text;
        } catch (const ChannelTable::OutOfRange&) {
            // The ledger and the console already hold the text by now; only the capture misses it.
            return failures::subscriptOutOfRange();
        }
    }
    return std::nullopt;
}

void CommandChannel::OnComm() {
    (void)Receive();
}

void CommandChannel::OnDeviceLost() {
    // Calling an empty `std::function` would throw.
    if (deviceLost_) {
        deviceLost_();
    }
}

} // namespace veldrix
