/*
 * Decides which commands a fault hits and makes up the bytes sent in place of the scanner's own
 * answer. Fault names are looked up in one table, in both directions. `ReadOf` is the shared step:
 * it recognises a channel read, and both the targeting and the other-channel answer rest on its
 * result. Nothing is kept between calls but the caller's random engine, which only the garbage
 * advances.
 */
#include "faults.h"

#include <algorithm>

namespace veldrix::sim {

namespace {

bool ThreeDigits(std::string_view text) {
    return text.size() == 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only for text that `ThreeDigits` accepted, as three characters are indexed unchecked: "007"
// gives 0 + 0 + 7 = 7.
int Number(std::string_view digits) {
    return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

std::optional<ChannelRead> Read(std::string_view digits, bool tag) {
    if (!ThreeDigits(digits)) {
        return std::nullopt;
    }
    const int channel = Number(digits);
    // "000" is three digits but no channel, so it is refused here, as is a number past the last
    // channel.
    if (channel < 1 || channel > kChannelCount) {
        return std::nullopt;
    }
    return ChannelRead{channel, tag};
}

std::string Garbage(std::mt19937_64& random) {
    std::uniform_int_distribution<int> length(1, 34);
    std::uniform_int_distribution<int> value(0, 255);
    std::string bytes;
    for (int n = length(random); n > 0; --n) {
        const char byte = static_cast<char>(value(random));
        // A CR drawn by chance becomes '?', so the line ends only at the CR added after the loop.
        bytes += byte == '\r' ? '?' : byte;
    }
    bytes += '\r';
    return bytes;
}

// The answer without its CR; an empty line for an answer that has none.
std::string_view Content(const std::string& own) {
    std::string_view text = own;
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    return text;
}

std::string OtherChannel(std::string_view line, const std::string& own, const ScannerCore& core) {
    const std::optional<ChannelRead> read = ReadOf(line);
    if (!read) {
        return own; // a command that reads no channel has no other channel's answer
    }
    // Channel 7 gives 8; the last channel steps back instead, to stay in range.
    const int other = read->channel == kChannelCount ? kChannelCount - 1 : read->channel + 1;
    const Channel& held = core.channel(other);
    return (read->tag ? FormatTagLine(other, held.tag) : FormatChannelLine(other, held)) + '\r';
}

} // namespace

std::optional<AnswerFault> AnswerFaultNamed(std::string_view name) {
    for (const AnswerFaultRow& row : kAnswerFaults) {
        if (row.name == name) {
            return row.fault;
        }
    }
    return std::nullopt;
}

std::string_view NameOf(AnswerFault fault) {
    for (const AnswerFaultRow& row : kAnswerFaults) {
        if (row.fault == fault) {
            return row.name;
        }
    }
    return {};
}

std::optional<ChannelRead> ReadOf(std::string_view line) {
    // The exact lengths keep out the bare command and longer forms: "MA007" is five characters,
    // "TA C 007" eight.
    if (line.size() == 5 && (line.substr(0, 2) == "MA" || line.substr(0, 2) == "PM")) {
        return Read(line.substr(2), false);
    }
    if (line.size() == 8 && line.substr(0, 5) == "TA C ") {
        return Read(line.substr(5), true);
    }
    return std::nullopt;
}

std::optional<FaultTarget> FaultTargetNamed(std::string_view name) {
    if (name == "any") {
        return FaultTarget::Any;
    }
    if (name == "reads") {
        return FaultTarget::Reads;
    }
    if (name == "lines") {
        return FaultTarget::Lines;
    }
    if (name == "tags") {
        return FaultTarget::Tags;
    }
    if (name == "lockout") {
        return FaultTarget::Lockout;
    }
    return std::nullopt;
}

// An empty `fault` compares unequal to both refusals, so a command without a fault counts as
// carried out. So does one whose answer is dropped or garbled.
bool CarriedOut(const std::optional<AnswerFault>& fault) {
    return fault != AnswerFault::Ng && fault != AnswerFault::Err;
}

bool Targets(FaultTarget target, int channel, std::string_view line) {
    // Settled before the channel test, since "LON" and "LOF" carry no channel number: with a
    // channel given they never match.
    if (target == FaultTarget::Lockout) {
        return channel == 0 && (line == "LON" || line == "LOF");
    }
    const std::optional<ChannelRead> read = ReadOf(line);
    // With channel 7, "MA007" goes on to the switch, while "MA008" or a command that reads no
    // channel is turned away, even for `Any`.
    if (channel != 0 && (!read || read->channel != channel)) {
        return false;
    }
    switch (target) {
    case FaultTarget::Any:
        return true;
    case FaultTarget::Reads:
        return read.has_value();
    case FaultTarget::Lines:
        return read && !read->tag;
    case FaultTarget::Tags:
        return read && read->tag;
    case FaultTarget::Lockout:
        return false;
    }
    return false;
}

std::optional<std::string> FaultyAnswer(AnswerFault fault, std::string_view line,
                                        const std::string& own, const ScannerCore& core,
                                        std::mt19937_64& random) {
    switch (fault) {
    case AnswerFault::Silent:
        return std::nullopt;
    case AnswerFault::Garbage:
        return Garbage(random);
    case AnswerFault::Ok:
        return "OK\r";
    case AnswerFault::Err:
        return "ERR\r";
    case AnswerFault::Ng:
        return "NG\r";
    case AnswerFault::Cut: {
        const std::string_view content = Content(own);
        // The half rounds down: "OK" leaves "O", and an empty answer leaves a lone CR.
        return std::string(content.substr(0, content.size() / 2)) + '\r';
    }
    case AnswerFault::OtherChannel:
        return OtherChannel(line, own, core);
    case AnswerFault::Huge: {
        std::string text(Content(own));
        // One byte is left for the CR, so the whole line is exactly `kHugeLineBytes` long.
        text.resize(kHugeLineBytes - 1, '9');
        return text + '\r';
    }
    }
    return own;
}

} // namespace veldrix::sim
