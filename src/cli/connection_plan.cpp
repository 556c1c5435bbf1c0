/*
 * Decides which port and speeds to try, and carries the last successful pair from one run to the
 * next through a settings store. Stored text is parsed on reading, the plan puts the command line
 * before kept values, and what was found is written back only where it changed.
 */
#include "cli/connection_plan.h"

#include "channels/number_parse.h"
#include "channels/scanner.h"
#include "cli/options.h"

namespace veldrix::cli {

namespace {

// Compares the whole text, so only the exact decimal spelling of one of the two speeds is
// accepted.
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

// Stored text that does not parse leaves its field unset and is handed back through `unread`, when
// given; an empty entry is not reported.
KeptConnection ReadKeptConnection(SettingsStore& store, UnreadConnection* unread) {
    KeptConnection kept;
    const std::string port = store.read(kKeptPortKey, "");
    const std::string baud = store.read(kKeptBaudKey, "");
    if (std::optional<int> number = ParsePort(Trim(port))) {
        kept.port = std::to_string(*number);
    } else if (unread != nullptr && !port.empty()) {
        unread->port = port;
    }
    kept.baud = KeptBaud(Trim(baud));
    if (!kept.baud && unread != nullptr && !baud.empty()) {
        unread->baud = baud;
    }
    return kept;
}

// An empty port or absent speed is never written, so it cannot erase a stored one.
void KeepConnection(SettingsStore& store, const KeptConnection& before, const KeptConnection& now) {
    if (now.port != before.port && !now.port.empty()) {
        store.write(kKeptPortKey, now.port);
    }
    if (now.baud != before.baud && now.baud) {
        store.write(kKeptBaudKey, std::to_string(*now.baud));
    }
}

// A given speed is the only one tried. Otherwise there are two, the kept one first: with the fast
// speed kept, the order is fast, then slow.
ConnectionPlan PlanConnection(const Invocation& in, const KeptConnection& kept,
                              const std::string& windowPort) {
    ConnectionPlan plan;
    if (in.port || in.device) {
        // With a device any number will do: the port opens the device itself.
        plan.portText = std::to_string(in.port.value_or(scanner::kMinPort));
    } else {
        plan.portText = kept.port.empty() ? windowPort : kept.port;
    }
    if (in.baud) {
        plan.bauds = {*in.baud};
    } else {
        const int first = kept.baud.value_or(scanner::kSlowBaud);
        plan.bauds = {first, Other(first)};
    }
    return plan;
}

// Starts from the kept values, so a run with a device updates the speed and leaves the kept port
// number alone.
KeptConnection Found(const Invocation& in, const KeptConnection& kept, const std::string& portText,
                     int baud) {
    KeptConnection found = kept;
    if (!in.device) {
        if (std::optional<int> port = ParsePort(Trim(portText))) {
            found.port = std::to_string(*port);
        }
    }
    found.baud = baud;
    return found;
}

} // namespace veldrix::cli
