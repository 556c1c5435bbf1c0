#pragma once
// What a device text names: a serial device by its path, or a scanner that a program
// like ser2net serves on another machine, as tcp://HOST:PORT (the bytes as they are,
// the line speed set on that side) or rfc2217://HOST:PORT (telnet with the COM port
// option, the line speed set from here). One reading for every program that takes one.

#include <optional>
#include <string>
#include <string_view>

namespace veldrix::net {

enum class DeviceKind { Local, RawTcp, Rfc2217 };

struct DeviceText {
    DeviceKind kind = DeviceKind::Local;
    std::string path; // Local: as given
    std::string host; // a name, an IPv4 address, or an IPv6 address (without brackets)
    int port = 0;     // 1..65535
    bool operator==(const DeviceText&) const = default;
};

struct ParsedDevice {
    std::optional<DeviceText> device;
    std::string problem; // when there is none: why, in a sentence
};

// Any text without "://" is a local path, taken as it is. A network one is
// "tcp://" or "rfc2217://" (the scheme in any case), a host and ":" and a port of
// 1..65535, nothing after it; an IPv6 address goes in brackets. A host is made of
// letters, digits, '-', '.', '_' and the bytes of UTF-8 names: never a blank, a
// control character or a character that would change what the text says.
ParsedDevice ParseDeviceText(std::string_view text);

bool IsNetwork(const DeviceText& device);

// The text as the user wrote it, scheme in lower case: "rfc2217://scanner-box:2001",
// "tcp://[::1]:2000", or the path.
std::string DeviceName(const DeviceText& device);

// HOST:PORT alone, with an IPv6 address in brackets.
std::string HostAndPort(const DeviceText& device);

} // namespace veldrix::net
