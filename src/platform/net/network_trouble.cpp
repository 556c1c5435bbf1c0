/*
 * Turns a network failure into what the user reads: a failure code, a sentence saying what
 * happened and a hint on what to do next. ReadSer2netRefusal recognises ser2net's refusals in the
 * first data of a connection and gives a trouble with its detail, which TroubleFailure can then
 * put into words. The two in-use phrases serve both functions, so the words quoted to the user are
 * the words that were matched. Results depend on the arguments alone; no state is kept between
 * calls.
 */
#include "platform/net/network_trouble.h"

#include "platform/net/network_timing.h"

namespace veldrix::net {

namespace {

// Matched byte for byte, so case and punctuation count. The first two must be the whole line; the
// third is only its beginning, since the reason follows the colon.
constexpr std::string_view kInUse = "Port already in use";
constexpr std::string_view kDeviceInUse = "Port's device already in use";
constexpr std::string_view kOpenFailure = "Device open failure:";

// Outside text as one line: what follows a line end is left out.
std::string OneLine(std::string_view text) {
    constexpr std::size_t kLongest = 200;
    // Without a line end this is npos and substr takes the whole text. A text that begins with a
    // line end gives an empty line.
    const std::size_t end = text.find_first_of("\r\n");
    std::string line(text.substr(0, end));
    // Counted in bytes: a line of 250 leaves here as its first 200.
    if (line.size() > kLongest) {
        line.resize(kLongest);
    }
    return line;
}

// An empty detail adds no brackets, so the sentence in `text` has to read whole without one.
std::string WithDetail(std::string text, std::string_view detail) {
    if (!detail.empty()) {
        text += " (" + OneLine(detail) + ")";
    }
    return text;
}

// The integer division drops the rest: 10000 gives "10 s", and 2500 would give "2 s".
std::string Seconds(int ms) {
    return std::to_string(ms / 1000) + " s";
}

// The result points into the caller's text, so it lives no longer than that does. A tab is not
// trimmed.
std::string_view TrimStart(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\r' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    return text;
}

} // namespace

Failure TroubleFailure(Trouble trouble, const DeviceText& device, std::string_view detail) {
    const std::string name = DeviceName(device);
    const std::string& host = device.host;
    const std::string port = std::to_string(device.port);
    const std::string ser2net = "ser2net at " + HostAndPort(device);
    const std::string raw = "tcp://" + HostAndPort(device);
    const std::string telnet = "rfc2217://" + HostAndPort(device);
    using namespace failures;
    // There is no default label, so a compiler that warns of enumerators left out can point to a
    // newly added trouble. Running out of time gives kDeviceTimeout, whether for the connection or
    // the line settings.
    switch (trouble) {
    case Trouble::NameNotResolved:
        return {kDeviceUnavailable, WithDetail("the name " + host + " does not resolve", detail),
                "check the name of the scanner's machine, or give its address instead "
                "(tcp://192.0.2.10:" +
                    port + ")"};
    case Trouble::Refused:
        return {kDeviceUnavailable,
                host + " refused the connection: nothing listens on its port " + port,
                "on the scanner's machine, check that ser2net runs (systemctl status ser2net) "
                "and that an accepter of its configuration has port " +
                    port + "; through an SSH tunnel, check that the tunnel is up"};
    case Trouble::Unreachable:
        return {kDeviceUnavailable, WithDetail(host + " cannot be reached", detail),
                "check that the scanner's machine is on and on this network, and its address"};
    case Trouble::NoAnswer:
        return {kDeviceTimeout,
                host + " did not answer the connection within " + Seconds(kConnectDeadlineMs),
                "check that the scanner's machine is on, its address, and that no firewall "
                "drops port " +
                    port};
    case Trouble::Dropped:
        return {kDeviceIoError, WithDetail("the connection to " + name + " broke off", detail),
                "ser2net stopped, the network or the scanner's machine went down, or another "
                "client took the port over (ser2net's kickolduser); check ser2net there and run "
                "the command again"};
    // `detail` goes unused here and in DeviceInUse: the matched phrase is all that ser2net said.
    case Trouble::InUse:
        return {kDeviceUnavailable,
                ser2net + " serves another client on that port (it answered \"" +
                    std::string(kInUse) + "\")",
                "end the other client (another VELDRIX, a terminal program) or wait until it "
                "is done: ser2net takes one client at a time"};
    case Trouble::DeviceInUse:
        return {kDeviceUnavailable,
                ser2net +
                    " has the scanner's serial device open for a client of another of "
                    "its ports (it answered \"" +
                    std::string(kDeviceInUse) + "\")",
                "end the client on ser2net's other port for this device, or wait until it is "
                "done"};
    case Trouble::DeviceOpenFailed:
        return {kDeviceUnavailable,
                WithDetail(ser2net + " could not open the scanner's serial device", detail),
                "on the scanner's machine, check the device of ser2net's connector line, that "
                "the adapter is plugged in, and that ser2net may use it (group dialout); a "
                "program holding it there (fuser -v DEVICE) must end first"};
    case Trouble::TelnetOnRaw:
        return {kDeviceIoError, name + " speaks telnet, not raw TCP",
                "use " + telnet +
                    " for an accepter telnet(rfc2217),tcp,...; or make the accepter raw "
                    "(tcp,...) and keep tcp://"};
    case Trouble::NotTelnet:
        // An empty detail means there is nothing to quote, and the sentence ends at "raw TCP
        // port". With "Hello\r\n" it goes on: and sent "Hello".
        return {kDeviceIoError,
                name + " did not negotiate telnet: it looks like a raw TCP port" +
                    (detail.empty() ? std::string() : ", and sent \"" + OneLine(detail) + "\""),
                "use " + raw +
                    " (the speed then is ser2net's, in its connector line), or make the "
                    "accepter telnet(rfc2217),tcp,..."};
    case Trouble::NoComPortOption:
        return {kDeviceIoError,
                name + " speaks telnet without RFC 2217's COM port option: the speed cannot "
                       "be set from here",
                "make ser2net's accepter telnet(rfc2217),tcp,...; or a raw one (tcp,...) with "
                "the speed in its connector line, and use tcp://"};
    case Trouble::LineMismatch:
        // WithDetail shortens the joined text again, so "it set " takes 7 of the 200 bytes and
        // leaves 193 for the settings.
        return {kDeviceIoError,
                WithDetail(ser2net + " did not set the line as asked", "it set " + OneLine(detail)),
                "the scanner's line is 8 data bits, no parity, 1 stop bit, no flow control, at "
                "9600 or 19200 baud: check what ser2net's connector line allows"};
    case Trouble::LineUnconfirmed:
        return {kDeviceTimeout,
                ser2net + " did not confirm the line's speed and framing within " +
                    Seconds(kLineConfirmMs),
                "check that the accepter is telnet(rfc2217),tcp,...; or use " + raw};
    // Leaves the switch for the general answer below, which a value outside the enum would reach
    // too.
    case Trouble::Other:
        break;
    }
    return {kDeviceIoError,
            WithDetail("the connection to " + name + " failed",
                       detail.empty() ? std::string_view("no reason given") : detail),
            "check the network and ser2net on the scanner's machine"};
}

std::optional<Ser2netRefusal> ReadSer2netRefusal(std::string_view firstData) {
    // Trimming has to come first: "\r\nPort already in use\r\n" would otherwise be cut at its
    // first line end to an empty line and match nothing.
    const std::string line = OneLine(TrimStart(firstData));
    if (line == kInUse) {
        return Ser2netRefusal{Trouble::InUse, {}};
    }
    if (line == kDeviceInUse) {
        return Ser2netRefusal{Trouble::DeviceInUse, {}};
    }
    // Only a match at position 0 counts. "Device open failure: No such file" gives the detail "No
    // such file"; with nothing after the colon the detail is empty.
    if (line.rfind(kOpenFailure, 0) == 0) {
        return Ser2netRefusal{
            Trouble::DeviceOpenFailed,
            std::string(TrimStart(std::string_view(line).substr(kOpenFailure.size())))};
    }
    return std::nullopt;
}

} // namespace veldrix::net
