/*
 * Carries out the three port actions of the command line: listing devices and links, making a link
 * and removing one. RunPorts picks the action, leaves the work on links to the functions of
 * port_links, and turns their failures into a message and an exit status. Results go to env.out,
 * while failures and the note about a replaced link go to env.err, so the output can be piped on
 * its own.
 */
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/port_links.h"

#include <cerrno>
#include <cstdio>

namespace veldrix::cli {

namespace {

std::string Hex4(std::uint16_t value) {
    // Four digits and the closing zero fit in the eight bytes. Leading zeros are kept: 0x403
    // becomes "0403".
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value));
    return text;
}

// "/dev/ttyUSB0: FT232R USB UART, maker FTDI, serial A1, USB 0403:6001, /dev/serial/by-id/..."
std::string DeviceLine(const SerialDevice& device, const std::string& byIdFolder) {
    std::string line = device.device + ":";
    // Also serves as a flag: it stays " " until the first part is added, and the check before the
    // return relies on that.
    std::string sep = " ";
    auto add = [&](const std::string& text) {
        if (text.empty()) {
            return;
        }
        line += sep + text;
        sep = ", ";
    };
    add(device.description);
    if (!device.manufacturer.empty()) {
        add("maker " + device.manufacturer);
    }
    if (!device.serialNumber.empty()) {
        add("serial " + device.serialNumber);
    }
    // Half an id identifies nothing, so both numbers must be known.
    if (device.vendorId && device.productId) {
        add("USB " + Hex4(*device.vendorId) + ":" + Hex4(*device.productId));
    }
    if (std::optional<std::string> stable = StableName(device.device, byIdFolder)) {
        add(*stable);
    }
    if (sep == " ") {
        line += " (no description)";
    }
    return line;
}

int List(Environment& env) {
    const std::vector<SerialDevice> devices = env.serialDevices();
    env.out << "Serial devices:\n";
    if (devices.empty()) {
        env.out << "  none found\n";
    }
    for (const SerialDevice& device : devices) {
        env.out << "  " << DeviceLine(device, env.byIdFolder) << "\n";
    }

    env.out << "Ports of the window (" << env.portsFolder << "):\n";
    const std::vector<PortLink> links = ListPortLinks(env.portsFolder);
    if (links.empty()) {
        env.out << "  no COMn links: port n is /dev/ttyS(n-1)\n";
    }
    for (const PortLink& link : links) {
        env.out << "  COM" << link.port << " -> " << link.target
                << (link.targetExists ? "" : " (missing)") << "\n";
    }
    env.out.flush();
    return exit_code::kDone;
}

} // namespace

int RunPorts(Environment& env, const Invocation& in) {
    switch (in.ports.kind) {
    case PortsAction::Kind::List:
        return List(env);
    case PortsAction::Kind::Link: {
        const LinkResult result =
            MakePortLink(env.portsFolder, in.ports.port, in.ports.device, env.byIdFolder);
        if (result.failure) {
            Say(env.err, result.failure->description);
            // ENOENT and ENODEV are what MakePortLink gives for a device that is missing or of the
            // wrong kind; a name taken by something other than a link, EEXIST, counts as a file
            // error.
            return result.failure->number == ENOENT || result.failure->number == ENODEV
                       ? exit_code::kNoScanner
                       : exit_code::kFileError;
        }
        // Shows what the link holds, which may be the by-id name instead of the device that was
        // typed.
        env.out << "COM" << in.ports.port << " -> " << result.made.target << "\n";
        env.out.flush();
        if (result.made.replaced) {
            Say(env.err, "the old link of port " + std::to_string(in.ports.port) + " was replaced");
        }
        return exit_code::kDone;
    }
    case PortsAction::Kind::Unlink:
        if (MaybeFailure failure = RemovePortLink(env.portsFolder, in.ports.port)) {
            Say(env.err, failure->description);
            return exit_code::kFileError;
        }
        return exit_code::kDone;
    }
    // Each case above returns, so only a kind outside these three gets here.
    return exit_code::kUsage;
}

} // namespace veldrix::cli
