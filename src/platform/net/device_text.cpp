/*
 * Turns the text a user gives for a device into its parts, and turns the parts back into text.
 * ParseDeviceText() takes text without "://" as a local path; otherwise it picks the kind from the
 * scheme, splits host from port and checks both, returning either a device or a sentence that says
 * what is wrong. HostAndPort() and DeviceName() write the result in one uniform form, putting back
 * the brackets that parsing removed.
 */
#include "platform/net/device_text.h"

#include <algorithm>
#include <cctype>

namespace veldrix::net {

namespace {

constexpr std::string_view kSchemeEnd = "://";
constexpr int kMaxTcpPort = 65535;
constexpr std::string_view kForms = "tcp://HOST:PORT (raw) or rfc2217://HOST:PORT (telnet with "
                                    "RFC 2217)";

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: tolower() is undefined for the negative values a plain
    // char can have.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Bytes from 0x80 up are let through, so a host name in UTF-8 passes.
bool NameByte(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c >= 0x80;
}

bool Ipv6Byte(unsigned char c) {
    return std::isxdigit(c) != 0 || c == ':' || c == '.';
}

ParsedDevice Problem(std::string problem) {
    return {std::nullopt, std::move(problem)};
}

std::optional<int> PortNumber(std::string_view digits) {
    // Five digits reach at most 99999, so the sum below cannot overflow an int. Leading zeros
    // count as digits: "02000" gives 2000, "002000" is refused.
    if (digits.empty() || digits.size() > 5) {
        return std::nullopt;
    }
    int port = 0;
    for (char c : digits) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return std::nullopt;
        }
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > kMaxTcpPort) {
        return std::nullopt;
    }
    return port;
}

// What a scheme other than ours probably meant.
std::string OtherScheme(const std::string& scheme) {
    if (scheme == "telnet") {
        return "plain telnet cannot set the line speed: use rfc2217:// for ser2net's "
               "telnet(rfc2217) accepter, or tcp:// for a raw one";
    }
    if (scheme == "socket") {
        return "a raw TCP port is written tcp://HOST:PORT here";
    }
    return std::string("a network device is ") + std::string(kForms);
}

} // namespace

ParsedDevice ParseDeviceText(std::string_view text) {
    const std::size_t schemeEnd = text.find(kSchemeEnd);
    // No scheme means a local device, and the text is kept unchanged and unchecked. "host:2000" is
    // therefore a path too, not a network address.
    if (schemeEnd == std::string_view::npos) {
        DeviceText device;
        device.path = std::string(text);
        return {device, {}};
    }
    const std::string scheme = Lower(text.substr(0, schemeEnd));
    DeviceText device;
    if (scheme == "tcp") {
        device.kind = DeviceKind::RawTcp;
    } else if (scheme == "rfc2217") {
        device.kind = DeviceKind::Rfc2217;
    } else {
        return Problem(OtherScheme(scheme));
    }
    std::string_view rest = text.substr(schemeEnd + kSchemeEnd.size());
    std::string_view host;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return Problem("an IPv6 address needs its closing bracket: tcp://[::1]:2000");
        }
        // In "[::1]:2000" the bracket closes at index 4, so the host is the three characters "::1"
        // and ":2000" is left for the port.
        host = rest.substr(1, close - 1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) {
                return Ipv6Byte(static_cast<unsigned char>(c));
            })) {
            return Problem("not an IPv6 address between the brackets");
        }
        rest = rest.substr(close + 1);
        if (rest.empty() || rest.front() != ':') {
            return Problem(std::string("a port must follow the host: ") + std::string(kForms));
        }
        rest = rest.substr(1);
    } else {
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) {
            return Problem(std::string("a port must follow the host: ") + std::string(kForms));
        }
        host = rest.substr(0, colon);
        rest = rest.substr(colon + 1);
        if (!std::all_of(host.begin(), host.end(),
                         [](char c) { return NameByte(static_cast<unsigned char>(c)); })) {
            return Problem("a host name has only letters, digits, '-', '.' and '_'");
        }
        if (rest.find(':') != std::string_view::npos) {
            return Problem("an IPv6 address goes in brackets: tcp://[::1]:2000");
        }
        if (host.empty()) {
            return Problem(std::string("the host is missing: ") + std::string(kForms));
        }
    }
    // Both branches leave only what follows the colon, so an empty port and a trailing "/" both
    // fail here.
    const std::optional<int> port = PortNumber(rest);
    if (!port) {
        return Problem("the port must be a number from 1 to 65535, and nothing after it");
    }
    device.host = std::string(host);
    device.port = *port;
    return {device, {}};
}

bool IsNetwork(const DeviceText& device) {
    return device.kind != DeviceKind::Local;
}

std::string HostAndPort(const DeviceText& device) {
    // A colon marks an IPv6 address, since parsing refuses one in a host name. Without the
    // brackets, "::1" and 2000 would run together as "::1:2000".
    const bool v6 = device.host.find(':') != std::string::npos;
    return (v6 ? "[" + device.host + "]" : device.host) + ":" + std::to_string(device.port);
}

std::string DeviceName(const DeviceText& device) {
    switch (device.kind) {
    case DeviceKind::Local:
        return device.path;
    case DeviceKind::RawTcp:
        return "tcp://" + HostAndPort(device);
    case DeviceKind::Rfc2217:
        return "rfc2217://" + HostAndPort(device);
    }
    return device.path;
}

} // namespace veldrix::net
