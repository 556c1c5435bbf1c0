/*
 * Runs the client's half of the telnet exchange on bytes handed to it, without touching a socket
 * itself. receive() passes them through the reader, which hands commands to take(); from there
 * option requests go to negotiate() and the server's confirmations to answerSubnegotiation().
 * Replies gather in output_ until takeOutput() fetches them, so a caller must send that after
 * receive() or the exchange stalls. The sets of enabled and refused options decide whether a
 * request still needs a reply, and checkConfirmed() ends the negotiation once all five line
 * settings have been confirmed.
 */
#include "platform/net/com_port_client.h"

#include <algorithm>
#include <array>

namespace veldrix::net {

namespace {

using namespace telnet;

// The line this program sets, in the RFC's recommended order.
struct Setting {
    unsigned char command;
    std::uint32_t value;
};

// The order here is both the order of sending in setLine() and the order of comparing in
// checkConfirmed().
std::array<Setting, 5> LineAt(std::uint32_t baud) {
    return {{
        {com_port::kSetBaudRate, baud},
        {com_port::kSetDataSize, com_port::kEightBits},
        {com_port::kSetParity, com_port::kNoParity},
        {com_port::kSetStopSize, com_port::kOneStopBit},
        {com_port::kSetControl, com_port::kNoFlowControl},
    }};
}

// Most significant byte first, as the option carries the speed: 9600 is 0x2580 and gives the bytes
// 00 00 25 80.
std::string BigEndian(std::uint32_t value) {
    return {static_cast<char>((value >> 24) & 0xFF), static_cast<char>((value >> 16) & 0xFF),
            static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

// Cuts at the first CR or LF, or at 80 bytes, so that a long banner stays short enough to show.
// Without a line end, find_first_of gives npos and the other two bounds decide.
std::string FirstLine(std::string_view data) {
    constexpr std::size_t kLongest = 80;
    const std::size_t end = data.find_first_of("\r\n");
    return std::string(data.substr(0, std::min({end, data.size(), kLongest})));
}

// What the server set, in words, where it differs from what was asked.
std::string SettingText(unsigned char command, std::uint32_t value) {
    switch (command) {
    case com_port::kSetBaudRate:
        return std::to_string(value) + " baud";
    case com_port::kSetDataSize:
        return std::to_string(value) + " data bits";
    case com_port::kSetParity: {
        static constexpr std::array<const char*, 6> kNames = {"no",   "no",   "odd",
                                                              "even", "mark", "space"};
        // A value past the table is shown as its number: 2 gives "odd parity", 7 gives "7 parity".
        return (value < kNames.size() ? std::string(kNames[value]) : std::to_string(value)) +
               " parity";
    }
    case com_port::kSetStopSize:
        return (value == 3 ? std::string("1.5") : std::to_string(value)) + " stop bits";
    case com_port::kSetControl:
        return value == 2   ? "XON/XOFF flow control"
               : value == 3 ? "hardware flow control"
                            : "flow control setting " + std::to_string(value);
    default:
        return "setting " + std::to_string(command) + " = " + std::to_string(value);
    }
}

} // namespace

ComPortClient::ComPortClient(std::uint32_t baud) : baud_(baud) {}

std::string ComPortClient::receive(std::string_view bytes) {
    // An empty read must not settle whether the server speaks telnet, so the stage stays as it is.
    if (bytes.empty()) {
        return {};
    }
    if (stage_ == Stage::Waiting) {
        if (!BeginsWithNegotiation(bytes)) {
            stage_ = Stage::NotTelnet;
            detail_ = FirstLine(bytes);
            return std::string(bytes);
        }
        stage_ = Stage::Negotiating;
    }
    // One read may hold several commands with data between them; take() runs for each while the
    // reader is still working through the bytes.
    std::string data = reader_.feed(bytes, [this](const Command& command) { take(command); });
    offer(); // a server that asked first has had its answer
    return data;
}

std::string ComPortClient::takeOutput() {
    // The swap leaves output_ empty, so no reply is handed out twice.
    std::string out;
    out.swap(output_);
    return out;
}

std::string ComPortClient::send(std::string_view data) const {
    // Only our own side's BINARY counts for what we send; the server's side is agreed separately
    // and governs the reader.
    return telnet::Data(data, us_.count(kBinary) != 0);
}

void ComPortClient::take(const Command& command) {
    if (command.verb == kSb) {
        if (command.option == kComPort) {
            answerSubnegotiation(command);
        }
        return;
    }
    negotiate(command.verb, command.option);
}

void ComPortClient::negotiate(unsigned char verb, unsigned char option) {
    // Every option starts disabled on both sides. A request is answered only when it
    // would change something, and a refusal goes out once: the loop-free rules of
    // RFC 854.
    switch (verb) {
    case kDo:
        // The server's DO is here the answer to our WILL. Sending WILL again would answer an
        // answer, so the option is only recorded as enabled.
        if (option == kComPort && offered_) {
            offered_ = false; // the answer to our own offer
            us_.insert(option);
        } else if (option == kBinary || option == kSuppressGoAhead || option == kComPort) {
            if (us_.insert(option).second) {
                output_ += Negotiation(kWill, option);
            }
        } else if (refusedUs_.insert(option).second) {
            output_ += Negotiation(kWont, option);
        }
        // Comes after any WILL has been put into output_, so the server sees the option agreed
        // before the first setting arrives.
        if (option == kComPort) {
            setLine();
        }
        break;
    case kDont:
        // Leaving Negotiating also keeps offer() from making the same offer again at the end of
        // receive().
        if (option == kComPort && stage_ == Stage::Negotiating) {
            stage_ = Stage::Refused;
        }
        offered_ = offered_ && option != kComPort;
        // A DONT for an option that was not enabled, such as the refusal of our offer, changes
        // nothing and gets no reply.
        if (us_.erase(option) != 0) {
            output_ += Negotiation(kWont, option);
        }
        break;
    case kWill:
        // The server's own side: binary and no go-ahead are welcome; its echo would
        // send the program's commands back as if the scanner had answered them.
        if (option == kBinary || option == kSuppressGoAhead) {
            if (them_.insert(option).second) {
                output_ += Negotiation(kDo, option);
            }
        } else if (refusedThem_.insert(option).second) {
            output_ += Negotiation(kDont, option);
        }
        break;
    case kWont:
        if (them_.erase(option) != 0) {
            output_ += Negotiation(kDont, option);
        }
        break;
    default:
        break;
    }
    // Set after every command, because bytes later in the same read already follow the new mode.
    reader_.setBinary(them_.count(kBinary) != 0);
}

void ComPortClient::offer() {
    if (!offered_ && us_.count(kComPort) == 0 && stage_ == Stage::Negotiating) {
        offered_ = true;
        output_ += Negotiation(kWill, kComPort);
    }
}

void ComPortClient::setLine() {
    // A repeated DO for the COM port option must not send the settings a second time.
    if (lineAsked_) {
        return;
    }
    lineAsked_ = true;
    for (const Setting& setting : LineAt(baud_)) {
        std::string payload(1, static_cast<char>(setting.command));
        // The speed takes four bytes, the other settings one each.
        payload += setting.command == com_port::kSetBaudRate
                       ? BigEndian(setting.value)
                       : std::string(1, static_cast<char>(setting.value));
        output_ += Subnegotiation(kComPort, payload);
    }
}

void ComPortClient::answerSubnegotiation(const Command& command) {
    if (command.payload.empty()) {
        return;
    }
    const auto code = static_cast<unsigned char>(command.payload[0]);
    if (code <= com_port::kServerOffset) {
        return; // a request of the server's own, or its signature: nothing is asked of us
    }
    // The check above leaves codes over 100, so this cannot wrap: 101 becomes 1, the speed.
    const auto setting = static_cast<unsigned char>(code - com_port::kServerOffset);
    if (setting < com_port::kSetBaudRate || setting > com_port::kSetControl) {
        return; // a notice of the line's or the modem's state
    }
    const std::string_view value = std::string_view(command.payload).substr(1);
    std::uint32_t number = 0;
    // The bytes 00 00 25 80 after code 101 are put together as 9600. Bytes beyond the expected
    // width are ignored, and a missing value reads as 0. The cast keeps a byte such as 0x80 from
    // being sign-extended over the higher bits.
    for (char c : value.substr(0, setting == com_port::kSetBaudRate ? 4 : 1)) {
        number = (number << 8) | static_cast<unsigned char>(c);
    }
    confirmed_[setting] = number;
    checkConfirmed();
}

void ComPortClient::checkConfirmed() {
    // Once a result is reached, later confirmations do not change it here.
    if (stage_ != Stage::Negotiating || !lineAsked_) {
        return;
    }
    const std::array<Setting, 5> wanted = LineAt(baud_);
    // Nothing is judged until all five are in, whatever order they come in; a repeated
    // confirmation has replaced the earlier value by then.
    for (const Setting& setting : wanted) {
        if (confirmed_.count(setting.command) == 0) {
            return;
        }
    }
    for (const Setting& setting : wanted) {
        const std::uint32_t set = confirmed_[setting.command];
        if (set != setting.value) {
            // The first difference in the order of LineAt() is the one reported: with 4800 set for
            // 9600, detail_ becomes "4800 baud" even if the parity differs too.
            stage_ = Stage::Mismatch;
            detail_ = SettingText(setting.command, set);
            return;
        }
    }
    stage_ = Stage::Ready;
}

} // namespace veldrix::net
