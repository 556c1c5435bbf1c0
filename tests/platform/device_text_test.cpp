// Device texts: a path, or a scanner on another machine.
#include "platform/net/device_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::net {
namespace {

// Checks ParseDeviceText from two tables, one of texts that give a device and one of texts refused
// with a reason. An accepted device also goes through DeviceName and IsNetwork, so parsing and
// showing are held to agree. A further case needs only a new row.
TEST(DeviceText, ReadsPathsAndNetworkPorts) {
    struct Row {
        const char* name;
        std::string text;
        DeviceKind kind;
        // Held without brackets, so "[::1]" gives "::1"; a local path leaves the host empty and
        // the port 0.
        std::string host;
        int port;
        std::string shown; // DeviceName
    };
    const std::vector<Row> rows = {
        {"a serial device", "/dev/ttyUSB0", DeviceKind::Local, "", 0, "/dev/ttyUSB0"},
        {"a relative path", "ports/COM3", DeviceKind::Local, "", 0, "ports/COM3"},
        {"a Windows name", "COM3", DeviceKind::Local, "", 0, "COM3"},
        {"raw, an address", "tcp://127.0.0.1:2000", DeviceKind::RawTcp, "127.0.0.1", 2000,
         "tcp://127.0.0.1:2000"},
        {"RFC 2217, a name", "rfc2217://scanner-box.lan:2001", DeviceKind::Rfc2217,
         "scanner-box.lan", 2001, "rfc2217://scanner-box.lan:2001"},
        {"the scheme in capitals", "RFC2217://box:7", DeviceKind::Rfc2217, "box", 7,
         "rfc2217://box:7"},
        {"IPv6 in brackets", "tcp://[::1]:2000", DeviceKind::RawTcp, "::1", 2000,
         "tcp://[::1]:2000"},
        {"the highest port", "tcp://box_1:65535", DeviceKind::RawTcp, "box_1", 65535,
         "tcp://box_1:65535"},
        {"a UTF-8 name", "tcp://d\xc3\xa4mmerung:2000", DeviceKind::RawTcp, "d\xc3\xa4mmerung",
         2000, "tcp://d\xc3\xa4mmerung:2000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ParsedDevice parsed = ParseDeviceText(row.text);
        // Stops the test here on failure, because the lines below dereference the device.
        ASSERT_TRUE(parsed.device.has_value()) << parsed.problem;
        EXPECT_EQ(parsed.device->kind, row.kind);
        EXPECT_EQ(parsed.device->host, row.host);
        EXPECT_EQ(parsed.device->port, row.port);
        EXPECT_EQ(DeviceName(*parsed.device), row.shown);
        EXPECT_EQ(IsNetwork(*parsed.device), row.kind != DeviceKind::Local);
    }
}

// A refusal gives no device and a problem that fits the mistake. The port must be digits
// throughout: "20a0" is refused rather than read as 20. 0 and 65536 lie just outside the range,
// whose upper end 65535 is accepted above.
TEST(DeviceText, RefusesWhatNamesNoNetworkPortWithWhy) {
    struct Row {
        const char* name;
        std::string text;
        std::string said; // a part of the problem
    };
    const std::vector<Row> rows = {
        {"no port", "tcp://box", "a port must follow"},
        {"an empty port", "tcp://box:", "1 to 65535"},
        {"port 0", "tcp://box:0", "1 to 65535"},
        {"past 65535", "tcp://box:65536", "1 to 65535"},
        {"a port with letters", "tcp://box:20a0", "1 to 65535"},
        {"a path after the port", "tcp://box:2000/", "nothing after it"},
        {"no host", "rfc2217://:2000", "host is missing"},
        {"IPv6 without brackets", "tcp://::1:2000", "in brackets"},
        {"an unclosed bracket", "tcp://[::1:2000", "closing bracket"},
        {"not IPv6 in brackets", "tcp://[box]:2000", "not an IPv6"},
        {"a blank in the host", "tcp://scanner box:2000", "only letters"},
        {"a user before the host", "tcp://me@box:2000", "only letters"},
        {"an escape sequence in the host", "tcp://box\x1b]0;pwned\x07:2000", "only letters"},
        {"a line end in the host", "tcp://box\nveldrix-cli: done:2000", "only letters"},
        {"plain telnet", "telnet://box:23", "rfc2217://"},
        {"pyserial's raw form", "socket://box:2000", "tcp://HOST:PORT"},
        {"another scheme", "ssh://box:22", "tcp://HOST:PORT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ParsedDevice parsed = ParseDeviceText(row.text);
        EXPECT_FALSE(parsed.device.has_value());
        // The whole problem is printed on a mismatch, to show which rule refused the text instead.
        EXPECT_NE(parsed.problem.find(row.said), std::string::npos) << parsed.problem;
    }
}

} // namespace
} // namespace veldrix::net
