#include "link/command_channel.h"

#include "link/commands.h"

#include <string>

namespace veldrix {

namespace {

// Lines in `bytes` that bring an answer: every CR-ended line with something in
// it. The empty line after "AC" brings none; a LF left from the line before is
// not content.
std::uint64_t AnswerLines(std::string_view bytes) {
    std::uint64_t lines = 0;
    bool content = false;
    for (char c : bytes) {
        if (c == '\r') {
            lines += content ? 1 : 0;
            content = false;
        } else if (c != '\n') {
            content = true;
        }
    }
    return lines;
}

} // namespace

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
        answersOwed_ += AnswerLines(line);
}

MaybeFailure CommandChannel::WriteOutput(std::string_view text) {
    MaybeFailure failure = port_.write(text);
    if (!failure)
        answersOwed_ += AnswerLines(text);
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
