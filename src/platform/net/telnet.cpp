/*
 * Splits an incoming telnet stream into data and commands, and builds the bytes of outgoing ones.
 * Reader goes byte by byte through a small state machine whose state outlives each call, so a
 * command may be spread over several pieces; one Reader therefore belongs to one connection and
 * needs its pieces in order. The writing functions keep no state.
 */
#include "platform/net/telnet.h"

namespace veldrix::net::telnet {

namespace {

bool IsNegotiation(unsigned char verb) {
    return verb == kWill || verb == kWont || verb == kDo || verb == kDont;
}

} // namespace

std::string Reader::feed(std::string_view piece, std::vector<Command>& commands) {
    return feed(piece, [&commands](const Command& command) { commands.push_back(command); });
}

// The data is returned only after `take` has seen the commands of the piece. `binary_` is read at
// each CR, so a setBinary called from `take` already counts for the rest of this piece.
std::string Reader::feed(std::string_view piece, const std::function<void(const Command&)>& take) {
    std::string data;
    data.reserve(piece.size());
    for (char ch : piece) {
        const auto c = static_cast<unsigned char>(ch);
        switch (state_) {
        // The CR is already in the data; only a NUL after it is swallowed. Any other byte is read
        // as usual, so CR LF stays whole and an IAC here still begins a command.
        case State::DataCr:
            state_ = State::Data;
            if (c == 0) {
                break; // the NUL after a bare CR
            }
            [[fallthrough]];
        case State::Data:
            if (c == kIac) {
                state_ = State::Iac;
            } else {
                data += ch;
                if (c == '\r' && !binary_) {
                    state_ = State::DataCr;
                }
            }
            break;
        case State::Iac:
            if (c == kIac) {
                data += ch;
                state_ = State::Data;
            } else if (IsNegotiation(c)) {
                command_ = Command{c, 0, {}};
                state_ = State::Option;
            } else if (c == kSb) {
                command_ = Command{kSb, 0, {}};
                state_ = State::SubOption;
            } else {
                state_ = State::Data;
            }
            break;
        case State::Option:
            command_.option = c;
            // `take` sees the Reader's own command_, which the next command overwrites, so it must
            // copy what it keeps. state_ has not moved on yet: `take` must not call feed on this
            // Reader.
            take(command_);
            state_ = State::Data;
            break;
        case State::SubOption:
            command_.option = c;
            state_ = State::SubData;
            break;
        case State::SubData:
            // Bytes over the limit are dropped but still read, so the end of the subnegotiation is
            // found.
            if (c == kIac) {
                state_ = State::SubIac;
            } else if (command_.payload.size() < kLongestSubnegotiation) {
                command_.payload += ch;
            }
            break;
        case State::SubIac:
            if (c == kIac) {
                if (command_.payload.size() < kLongestSubnegotiation) {
                    command_.payload += ch;
                }
                state_ = State::SubData;
            } else if (c == kSe) {
                take(command_);
                state_ = State::Data;
            } else {
                // IAC and anything else inside a subnegotiation: it was never ended.
                // Take what came, and read the byte as the command it begins.
                take(command_);
                state_ = State::Iac;
                // In IAC SB 44 1 IAC DO 1, the DO lands here: option 44 is handed over with
                // payload 1, then DO starts its own command. The inner call begins in Iac with one
                // byte, so it cannot nest further.
                data += feed(std::string_view(&ch, 1), take);
            }
            break;
        }
    }
    return data;
}

std::string Data(std::string_view data, bool binary) {
    std::string out;
    out.reserve(data.size() + 2);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        out += data[i];
        if (c == kIac) {
            // Give CR LF in one call: a CR that ends a piece gets a NUL even if the next piece
            // starts with LF.
            out += data[i];
        } else if (c == '\r' && !binary && (i + 1 == data.size() || data[i + 1] != '\n')) {
            out += '\0';
        }
    }
    return out;
}

std::string Negotiation(unsigned char verb, unsigned char option) {
    return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

std::string Subnegotiation(unsigned char option, std::string_view payload) {
    std::string out{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(option)};
    for (char c : payload) {
        out += c;
        if (static_cast<unsigned char>(c) == kIac) {
            out += c;
        }
    }
    out += static_cast<char>(kIac);
    out += static_cast<char>(kSe);
    return out;
}

bool BeginsWithNegotiation(std::string_view first) {
    if (first.empty() || static_cast<unsigned char>(first[0]) != kIac) {
        return false;
    }
    if (first.size() == 1) {
        return true; // the rest is still on its way
    }
    const auto verb = static_cast<unsigned char>(first[1]);
    // IAC IAC is an escaped data byte and gives false.
    return IsNegotiation(verb) || verb == kSb;
}

} // namespace veldrix::net::telnet
