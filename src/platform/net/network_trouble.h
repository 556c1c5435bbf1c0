#pragma once
// What can go wrong on the way to a scanner on another machine, each with its own
// sentence and what to do next. Outside text in them (a host's name, ser2net's words,
// the system's) is cut at its first line end; a front-end escapes what it shows.

#include "platform/failure.h"
#include "platform/net/device_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace veldrix::net {

enum class Trouble {
    NameNotResolved,  // the name service knows no such host
    Refused,          // the host is there, nothing listens on the port
    Unreachable,      // no route to the host
    NoAnswer,         // the host did not answer the connection in time
    Dropped,          // the connection ended while in use
    InUse,            // ser2net serves another client on that port
    DeviceInUse,      // ser2net has the serial device open for another of its ports
    DeviceOpenFailed, // ser2net could not open the serial device
    TelnetOnRaw,      // tcp://, but the server negotiates telnet
    NotTelnet,        // rfc2217://, but the server speaks no telnet
    NoComPortOption,  // telnet, but without the COM port option
    LineMismatch,     // the server set another speed or framing than asked
    LineUnconfirmed,  // the server did not confirm the line settings
    Other,            // anything else: the system's own words in `detail`
};

// `detail`: the system's text, ser2net's, or what the server set, as each trouble
// says it; empty where there is none.
Failure TroubleFailure(Trouble trouble, const DeviceText& device, std::string_view detail = {});

struct Ser2netRefusal {
    Trouble trouble;    // InUse, DeviceInUse or DeviceOpenFailed
    std::string detail; // DeviceOpenFailed: the reason ser2net gave
};

// What ser2net says before it closes a connection it will not serve (its words, as
// ser2net 4.3 sends them: "Port already in use", "Port's device already in use",
// "Device open failure: ..."), found at the start of a connection's first data.
std::optional<Ser2netRefusal> ReadSer2netRefusal(std::string_view firstData);

} // namespace veldrix::net
