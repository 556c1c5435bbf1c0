#pragma once
// The telnet stream (RFC 854, options as RFC 855 negotiates them): data with its
// commands woven in, each command begun by IAC (255), a data byte 255 sent twice.
// Reading cuts a stream that comes in pieces of any size into its data and its
// commands; writing gives the bytes of each.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::net::telnet {

inline constexpr unsigned char kIac = 255;
inline constexpr unsigned char kDont = 254;
inline constexpr unsigned char kDo = 253;
inline constexpr unsigned char kWont = 252;
inline constexpr unsigned char kWill = 251;
inline constexpr unsigned char kSb = 250; // subnegotiation begins
inline constexpr unsigned char kSe = 240; // subnegotiation ends

// The options this program speaks of.
inline constexpr unsigned char kBinary = 0;          // RFC 856
inline constexpr unsigned char kEcho = 1;            // RFC 857
inline constexpr unsigned char kSuppressGoAhead = 3; // RFC 858
inline constexpr unsigned char kComPort = 44;        // RFC 2217

// A subnegotiation longer than this is cut there: nothing of ours is near it.
inline constexpr std::size_t kLongestSubnegotiation = 512;

struct Command {
    unsigned char verb = 0; // kWill, kWont, kDo, kDont, or kSb
    unsigned char option = 0;
    std::string payload; // kSb: what follows the option, a doubled IAC undone
    bool operator==(const Command&) const = default;
};

class Reader {
public:
    // The data of the next piece; its commands are added to `commands`. The other
    // two-byte commands (NOP, GA, a break...) carry nothing this program uses and are
    // dropped. Without `binary`, the NUL that telnet puts after a bare CR is dropped too.
    std::string feed(std::string_view piece, std::vector<Command>& commands);
    // The same, each command handed to `take` the moment it is read: what it changes
    // (binary, say) holds for the bytes after it.
    std::string feed(std::string_view piece, const std::function<void(const Command&)>& take);
    void setBinary(bool binary) { binary_ = binary; }

private:
    enum class State { Data, DataCr, Iac, Option, SubOption, SubData, SubIac };
    State state_ = State::Data;
    bool binary_ = false;
    Command command_;
};

// `data` as telnet carries it: a 255 doubled; without `binary`, a CR that no LF
// follows in the same piece gets its NUL.
std::string Data(std::string_view data, bool binary);
// IAC, the verb, the option.
std::string Negotiation(unsigned char verb, unsigned char option);
// IAC SB option payload IAC SE, a 255 in the payload doubled.
std::string Subnegotiation(unsigned char option, std::string_view payload);

// The first bytes of a stream are telnet's own: IAC and a negotiation or a
// subnegotiation (a raw port never begins so: the scanner sends ASCII text).
bool BeginsWithNegotiation(std::string_view first);

} // namespace veldrix::net::telnet
