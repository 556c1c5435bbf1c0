#include "link/command_channel.h"

#include "link/commands.h"
#include "link/replies.h"

#include <string>

namespace veldrix {

CommandChannel::CommandChannel(SerialPort& port, Console& console, RunState& state)
    : port_(port), console_(console), state_(state) {
    port_.setListener(this);
}

CommandChannel::~CommandChannel() {
    port_.setListener(nullptr);
}

void CommandChannel::SendCommand(std::string_view command) {
    console_.ClearConsole();
    std::string line(command);
    line += commands::kCrLf;
    // A closed port sends nothing and says nothing.
    if (!port_.write(line))
        answersOwed_ += replies::AnswersOwed(line);
}

MaybeFailure CommandChannel::WriteOutput(std::string_view text) {
    MaybeFailure failure = port_.write(text);
    if (!failure)
        answersOwed_ += replies::AnswersOwed(text);
    return failure;
}

void CommandChannel::countReceived(std::string_view text) {
    charsReceived_ += text.size();
    for (char c : text) {
        if (c != '\r')
            continue;
        ++answersReceived_;
        if (answersOwed_ > 0)
            --answersOwed_;
    }
}

MaybeFailure CommandChannel::Receive() {
    ReadResult input = port_.readAll();
    if (input.failure)
        return input.failure;
    if (input.text.empty())
        return std::nullopt;
    countReceived(input.text);
    console_.AppendConsole(input.text);
    if (state_.Capturing) {
        try {
            state_.Channels(state_.CaptureIndex).Reply += input.text;
        } catch (const ChannelTable::OutOfRange&) {
            return failures::subscriptOutOfRange();
        }
    }
    return std::nullopt;
}

void CommandChannel::OnComm() {
    (void)Receive();
}

void CommandChannel::OnDeviceLost() {
    if (deviceLost_)
        deviceLost_();
}

} // namespace veldrix
