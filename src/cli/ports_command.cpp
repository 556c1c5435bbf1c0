/*
 * Lists the serial devices and COMn links, makes or removes a link, or searches the devices for
 * the scanner. The search gathers candidates from links and devices, then runs a quiet probe
 * session on each at both speeds and prints a result line as soon as a candidate is done. Once all
 * have been tried, it says for each device that answered which port number reaches it, or how to
 * give it one. Results go to standard output; advice and failures go to env.err. The links are
 * read once at the start of a search, and both the candidates and the free port number rest on
 * that reading.
 */
#include "channels/scanner.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/port_links.h"
#include "cli/port_search.h"
#include "cli/port_words.h"
#include "cli/session.h"
#include "cli/transfer_support.h"
#include "link/answers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace veldrix::cli {

namespace {

std::string Hex4(std::uint16_t value) {
    // Room for the four digits a 16-bit value can need and the closing zero; 0x403 is written
    // "0403".
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value));
    return text;
}

// "/dev/ttyUSB0: FT232R USB UART, maker FTDI, serial A1, USB 0403:6001, /dev/serial/by-id/..."
std::string DeviceLine(const SerialDevice& device, const std::string& byIdFolder) {
    std::string line = device.device + ":";
    // A space before the first detail and a comma before later ones. Still being a space at the
    // end also tells that nothing was added.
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
    // Either id alone would not name a USB product, so both must be known.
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

// The device a path leads to, its links followed to the end.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path device = std::filesystem::canonical(path, ec);
    // The error_code form does not throw. A path that cannot be followed comes back as it was, so
    // it can still be compared and shown.
    return ec ? path : device.string();
}

// The port number a serial device has without a link: /dev/ttyS2 is port 3.
std::optional<int> TtyPort(const std::string& device) {
#ifdef _WIN32
    if (device.rfind("COM", 0) == 0) {
        return ParsePort(device.substr(3));
    }
    return std::nullopt;
#else
    constexpr std::string_view kTtyS = "/dev/ttyS";
    const std::string digits = device.rfind(kTtyS, 0) == 0 ? device.substr(kTtyS.size()) : "";
    // Checked before std::stoi, which throws on text without digits and on numbers too large for
    // an int.
    if (digits.empty() || digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    // /dev/ttyS0 is port 1, hence the one added; whether the sum is a port number is left to
    // ParsePort.
    return ParsePort(std::to_string(std::stoi(digits) + 1));
#endif
}

// One try: the window's OPEN and probe on the candidate's own port, saying nothing and
// keeping nothing.
ProbeTry TryPort(Environment& env, const PortCandidate& candidate, int baud) {
    Invocation probe;
    probe.command = Command::Probe;
    // The device and speed are set directly, so the try is aimed at this candidate rather than at
    // a port number.
    probe.device = candidate.device;
    probe.baud = baud;
    // A port of its own when the environment can make one, else the shared one. It is declared
    // before the session, as is the stream below, because the session is given plain pointers to
    // both and must be destroyed first.
    const std::unique_ptr<SerialPort> own = env.portFor ? env.portFor(candidate.device) : nullptr;
    std::ostringstream unsaid;
    Session session(env, probe, SessionOptions{own ? own.get() : &env.serial, &unsaid, false});
    if (session.connect() == exit_code::kDone) {
        // Copied into a string of its own, since the session that holds the version ends with this
        // function.
        return {ProbeAnswer::Answered, std::string(replies::WithoutCr(session.version())), {}};
    }
    const MaybeFailure& failure = session.openFailure();
    // The connection failed but the opening did not: the port works, and no scanner was heard at
    // this speed.
    if (!failure) {
        return {ProbeAnswer::Silent, {}, {}};
    }
    if (PortInUse(*failure)) {
        const std::vector<std::string> words =
            PortNotOpenedWords(*failure, candidate.device, candidate.device,
                               env.portHolder(candidate.device), env.leftLock(candidate.device));
        // Must match the start of the line PortNotOpenedWords makes, letter for letter in length,
        // with the device as `where`. What remains is only who holds the port and what to do,
        // because ResultLine says "in use" itself.
        const std::string prefix = candidate.device + " is in use by another program: ";
        return {ProbeAnswer::InUse,
                {},
                words.empty() ? failure->description : words.front().substr(prefix.size())};
    }
    return {ProbeAnswer::NotOpened, {}, failure->description};
}

// "/dev/ttyUSB0 (port 3)", "/dev/ttyS0 (port 1, no link)", "/dev/ttyACM0 (no port)".
std::string Named(const PortCandidate& c) {
    if (!c.port) {
        return c.device + " (no port)";
    }
    return c.device + " (port " + std::to_string(*c.port) + (c.linked ? ")" : ", no link)");
}

std::string ResultLine(const CandidateResult& r) {
    switch (r.last.answer) {
    case ProbeAnswer::Answered:
        // The speed can be read without a test here: SearchPorts sets it whenever the answer is
        // Answered.
        return Named(r.candidate) + ": the scanner answered at " + std::to_string(*r.baud) +
               " baud (" + r.last.version + ")";
    case ProbeAnswer::Silent:
        // The speeds are spelled out here and in Find's opening message, apart from the constants
        // that Find searches with; a change to one needs the others.
        return Named(r.candidate) + ": nothing answered at 9600 or 19200 baud";
    case ProbeAnswer::InUse:
        return Named(r.candidate) + ": in use by another program, not tried: " + r.last.why;
    case ProbeAnswer::NotOpened:
        break;
    }
    return Named(r.candidate) + ": it would not open: " + r.last.why;
}

int Find(Environment& env) {
    const std::vector<PortLink> links = ListPortLinks(env.portsFolder);
    const std::vector<PortCandidate> candidates =
        PortCandidates(links, env.serialDevices(), Canonical, TtyPort);
    if (candidates.empty()) {
        Say(env.err, "no serial device and no COMn link: plug the adapter in (a USB serial "
                     "adapter shows as /dev/ttyUSB0 or /dev/ttyACM0), then look again");
        return exit_code::kNoScanner;
    }
    Say(env.err, "asking " + std::to_string(candidates.size()) +
                     (candidates.size() == 1 ? " device" : " devices") +
                     " for the scanner at 9600 and 19200 baud (on the scanner, hold E for 2 s "
                     "until RMT shows)");
    std::vector<CandidateResult> results;
    for (const PortCandidate& candidate : candidates) {
        // One candidate for each call, so that its line can be shown at once; given the whole
        // list, SearchPorts would return only after the last device.
        const std::vector<CandidateResult> one = SearchPorts(
            {candidate}, {scanner::kSlowBaud, scanner::kFastBaud},
            [&env](const PortCandidate& c, int baud) { return TryPort(env, c, baud); },
            [&env] { return env.stop.count() > 0; });
        for (const CandidateResult& r : one) {
            env.out << ResultLine(r) << "\n";
            env.out.flush();
            results.push_back(r);
        }
        // Tested after the printing, so finished results stay on the output. A stop skips the
        // advice below, even when the scanner has already answered.
        if (env.stop.count() > 0) {
            return StopStatus(env);
        }
    }
    // One device that answered is enough to turn this into success, whatever the others gave.
    int status = exit_code::kNoScanner;
    for (const CandidateResult& r : results) {
        if (!r.baud) {
            continue;
        }
        status = exit_code::kDone;
        const PortCandidate& c = r.candidate;
        const std::string found =
            "found on " + c.device + " at " + std::to_string(*r.baud) + " baud";
        // Three cases: COM3 leading to the device gives port 3 through its link; /dev/ttyS0
        // without a link is port 1 by its name; /dev/ttyACM0 without a link has no number, so the
        // lowest free one is offered in a ready command.
        if (c.port && c.linked) {
            Say(env.err, found + ", linked as port " + std::to_string(*c.port) +
                             ": veldrix-cli --port " + std::to_string(*c.port) +
                             " and the window's port " + std::to_string(*c.port) + " reach it");
        } else if (c.port) {
            Say(env.err, found + ", which is port " + std::to_string(*c.port) +
                             " without a link: veldrix-cli --port " + std::to_string(*c.port) +
                             " and the window's port " + std::to_string(*c.port) + " reach it");
        } else if (const std::optional<int> free = FreePort(links, candidates)) {
            Say(env.err, found + ", which is no port yet: 'veldrix-cli ports link " +
                             std::to_string(*free) + " " + c.device + "' makes it port " +
                             std::to_string(*free) + ", for veldrix-cli and the window");
        } else {
            Say(env.err, found + ", which is no port, and all 32 are taken: 'veldrix-cli ports "
                                 "unlink N' frees one");
        }
    }
    if (status != exit_code::kDone) {
        Say(env.err, "RADIO NOT FOUND on any of them: on the scanner, hold E for 2 s until RMT "
                     "shows, and check the cable and its adapter");
    }
    return status;
}

} // namespace

int RunPorts(Environment& env, const Invocation& in) {
    // The search goes before the action's kind, which is not looked at when it is asked for.
    if (in.findPorts) {
        return Find(env);
    }
    switch (in.ports.kind) {
    case PortsAction::Kind::List:
        return List(env);
    case PortsAction::Kind::Link: {
        const LinkResult result =
            MakePortLink(env.portsFolder, in.ports.port, in.ports.device, env.byIdFolder);
        if (result.failure) {
            Say(env.err, result.failure->description);
            // A device that is not there counts as no scanner; other failures to make the link
            // count as file errors.
            return result.failure->number == ENOENT || result.failure->number == ENODEV
                       ? exit_code::kNoScanner
                       : exit_code::kFileError;
        }
        env.out << "COM" << in.ports.port << " -> " << result.made.target << "\n";
        env.out.flush();
        if (result.made.replaced) {
            Say(env.err, "the old link of port " + std::to_string(in.ports.port) + " was replaced");
        }
        return exit_code::kDone;
    }
    case PortsAction::Kind::Unlink:
        // Success prints nothing; only a failure is worded.
        if (MaybeFailure failure = RemovePortLink(env.portsFolder, in.ports.port)) {
            Say(env.err, failure->description);
            return exit_code::kFileError;
        }
        return exit_code::kDone;
    }
    // Reached only if the kind is none of the three handled above.
    return exit_code::kUsage;
}

} // namespace veldrix::cli
