/*
 * Works out which port or device and which speeds a run tries, and what it keeps for the next one.
 * ReadKeptConnection turns the stored text into a KeptConnection, which DeviceToOpen and
 * PlanConnection weigh against what the user asked for. Once the scanner has answered, Found
 * derives a new KeptConnection and KeepConnection stores only what changed. The functions hold no
 * state, so the caller has to hold on to the value it read at the start and pass it back as
 * `before`.
 */
#include "link/connection_plan.h"

#include "channels/number_parse.h"
#include "channels/scanner.h"

#include <algorithm>
#include <charconv>

namespace veldrix {

namespace {

// Compares the text with the two speeds as written instead of parsing it, so "09600" or "9600 Bd"
// gives nullopt.
std::optional<int> KeptBaud(const std::string& text) {
    if (text == std::to_string(scanner::kSlowBaud)) {
        return scanner::kSlowBaud;
    }
    if (text == std::to_string(scanner::kFastBaud)) {
        return scanner::kFastBaud;
    }
    return std::nullopt;
}

int Other(int baud) {
    return baud == scanner::kSlowBaud ? scanner::kFastBaud : scanner::kSlowBaud;
}

} // namespace

std::optional<int> PortNumber(const std::string& text) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int port = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, port);
    // Digits too many for an int set ec, so a long run of them is refused here instead of wrapping
    // round. Leading zeros pass: "007" gives 7.
    if (ec != std::errc() || ptr != end || port < scanner::kMinPort || port > scanner::kMaxPort) {
        return std::nullopt;
    }
    return port;
}

KeptConnection ReadKeptConnection(SettingsStore& store, UnreadConnection* unread) {
    KeptConnection kept;
    const std::string port = store.read(kKeptPortKey, "");
    const std::string baud = store.read(kKeptBaudKey, "");
    if (std::optional<int> number = PortNumber(Trim(port))) {
        // Rebuilt from the number, so a stored "03" becomes "3", the same form Found produces, and
        // KeepConnection sees no false difference.
        kept.port = std::to_string(*number);
    } else if (unread != nullptr && !port.empty()) {
        unread->port = port;
    }
    kept.baud = KeptBaud(Trim(baud));
    if (!kept.baud && unread != nullptr && !baud.empty()) {
        unread->baud = baud;
    }
    const net::ParsedDevice device = net::ParseDeviceText(Trim(store.read(kKeptDeviceKey, "")));
    if (device.device && net::IsNetwork(*device.device)) {
        kept.device = net::DeviceName(*device.device);
    }
    return kept;
}

void KeepConnection(SettingsStore& store, const KeptConnection& before, const KeptConnection& now) {
    // An empty port or a missing speed is not written, so stored text that could not be read stays
    // until a usable value replaces it. For the device, empty has a meaning of its own and is
    // written.
    if (now.port != before.port && !now.port.empty()) {
        store.write(kKeptPortKey, now.port);
    }
    if (now.baud != before.baud && now.baud) {
        store.write(kKeptBaudKey, std::to_string(*now.baud));
    }
    if (now.device != before.device) {
        store.write(kKeptDeviceKey, now.device);
    }
}

std::optional<std::string> DeviceToOpen(const ConnectionWanted& in, const KeptConnection& kept) {
    // With a port alone this returns nullopt, which keeps the stored device from overriding the
    // number the user gave.
    if (in.port || in.device) {
        return in.device;
    }
    if (!kept.device.empty()) {
        return kept.device;
    }
    return std::nullopt;
}

std::optional<net::DeviceText> NetworkDevice(const ConnectionWanted& in) {
    if (!in.device) {
        return std::nullopt;
    }
    const net::ParsedDevice parsed = net::ParseDeviceText(*in.device);
    if (!parsed.device || !net::IsNetwork(*parsed.device)) {
        return std::nullopt;
    }
    return parsed.device;
}

ConnectionPlan PlanConnection(const ConnectionWanted& in, const KeptConnection& kept,
                              const std::string& windowPort) {
    ConnectionPlan plan;
    if (in.port || in.device) {
        // With a device any number will do: the port opens the device itself.
        plan.portText = std::to_string(in.port.value_or(scanner::kMinPort));
    } else {
        plan.portText = kept.port.empty() ? windowPort : kept.port;
    }
    // Looks at `in` alone: a device that DeviceToOpen took from the kept values counts here only
    // if the caller has put it into `in.device`.
    const std::optional<net::DeviceText> network = NetworkDevice(in);
    if (in.baud) {
        plan.bauds = {*in.baud};
    } else if (network && network->kind == net::DeviceKind::RawTcp) {
        plan.bauds = {kept.baud.value_or(scanner::kSlowBaud)};
    } else {
        const int first = kept.baud.value_or(scanner::kSlowBaud);
        plan.bauds = {first, Other(first)};
    }
    return plan;
}

KeptConnection Found(const ConnectionWanted& in, const KeptConnection& kept,
                     const std::string& portText, int baud) {
    KeptConnection found = kept;
    const std::optional<net::DeviceText> network = NetworkDevice(in);
    // A device that is a plain path takes neither branch, so the kept port and the kept device
    // both carry over unchanged.
    if (network) {
        found.device = net::DeviceName(*network);
    } else if (!in.device) {
        if (std::optional<int> port = PortNumber(Trim(portText))) {
            found.port = std::to_string(*port);
        }
        found.device.clear();
    }
    if (!network || network->kind != net::DeviceKind::RawTcp) {
        found.baud = baud;
    }
    return found;
}

} // namespace veldrix
