#pragma once
// The client's side of telnet with the COM port option (RFC 2217), as a pure state
// machine: bytes from the server in, the data in them and the bytes to send back
// out. It speaks only once the server has: a raw port must never hear telnet's bytes,
// which would reach the scanner as garbage. Then it agrees to BINARY and
// SUPPRESS-GO-AHEAD both ways, refuses ECHO and every other option, offers the COM
// port option, and once the server takes it sets the line: the speed, 8 data bits,
// no parity, 1 stop bit, no flow control, in the order the RFC recommends. The line is
// ready when the server has confirmed each as asked.

#include "platform/net/telnet.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace veldrix::net {

// The COM port option's commands, client to server; the server confirms each with
// its number + 100 and the value now in use.
namespace com_port {
inline constexpr unsigned char kSetBaudRate = 1;
inline constexpr unsigned char kSetDataSize = 2;
inline constexpr unsigned char kSetParity = 3;
inline constexpr unsigned char kSetStopSize = 4;
inline constexpr unsigned char kSetControl = 5;
inline constexpr unsigned char kServerOffset = 100;

inline constexpr unsigned char kEightBits = 8;
inline constexpr unsigned char kNoParity = 1;
inline constexpr unsigned char kOneStopBit = 1;
inline constexpr unsigned char kNoFlowControl = 1; // outbound and both
} // namespace com_port

class ComPortClient {
public:
    enum class Stage {
        Waiting,     // the server has sent nothing yet
        Negotiating, // telnet spoken; the line not yet set
        Ready,       // the line set as asked
        NotTelnet,   // the server's first bytes were data, not telnet
        Refused,     // the server will not take the COM port option
        Mismatch,    // the server set something other than asked
    };

    explicit ComPortClient(std::uint32_t baud);

    // Bytes from the server; returns the data among them. Answers due to the server
    // are kept for takeOutput().
    std::string receive(std::string_view bytes);
    // What is due to the server now, taken.
    std::string takeOutput();
    // The program's data as telnet carries it to the server.
    std::string send(std::string_view data) const;

    Stage stage() const { return stage_; }
    // Mismatch: what the server set, e.g. "4800 baud"; NotTelnet: its first data.
    const std::string& detail() const { return detail_; }

private:
    void take(const telnet::Command& command);
    void negotiate(unsigned char verb, unsigned char option);
    void answerSubnegotiation(const telnet::Command& command);
    void setLine();
    void checkConfirmed();
    // Offers the COM port option, unless the server has it already.
    void offer();

    std::uint32_t baud_;
    Stage stage_ = Stage::Waiting;
    std::string detail_;
    telnet::Reader reader_;
    std::string output_;
    std::set<unsigned char> us_;                       // options enabled on our side
    std::set<unsigned char> them_;                     // options enabled on the server's side
    std::set<unsigned char> refusedUs_;                // DO answered WONT once
    std::set<unsigned char> refusedThem_;              // WILL answered DONT once
    bool offered_ = false;                             // WILL COM-PORT sent, its answer to come
    bool lineAsked_ = false;                           // the line's settings are sent
    std::map<unsigned char, std::uint32_t> confirmed_; // command -> value the server set
};

} // namespace veldrix::net
