/*
 * Turns the words of the command line into a DeskArguments and builds the texts that tell the user
 * about the options, a missing display and the connection. ReadDeskArguments walks the words once
 * and hands those that start with two dashes to ReadOption, which moves the walk on by one word
 * when a value stands apart from its option. A mistake does not stop the walk: the first one is
 * kept in `error` and the rest is still read.
 */
#include "desk/desk_options.h"

#include "channels/scanner.h"

#include <algorithm>

namespace veldrix::desk {

namespace {

// The port range and the speeds stand here as plain text, and again in ReadOption's messages,
// while the port check uses scanner::kMinPort and kMaxPort; a change to one has to reach the
// others.
constexpr const char* kUsage =
    "usage: veldrix-desk [--port N | --device PATH] [--baud 9600|19200|auto] [FILE]\n"
    "       veldrix-desk --help | --version\n"
    "Opens VELDRIX Desk, an editor of a Uniden UBC780XLT scanner's 500 memory channels:\n"
    "a grid of the channels in their 10 banks, with the lists and backups that\n"
    "veldrix-cli reads and writes. FILE (a TXT list, CHIRP's or rigmem's CSV, a\n"
    "spreadsheet's or a frequency database's list, a backup table or a read-back file)\n"
    "is opened at the start.\n"
    "\n"
    "Options:\n"
    "  --port N                port N as the window numbers it (1-32)\n"
    "  --device PATH           the serial device itself\n"
    "  --baud 9600|19200|auto  the speed; auto tries the speed the scanner answered at\n"
    "                          last first, then the other\n"
    "  --help                  print this text and exit\n"
    "  --version               print the version and exit\n"
    "\n"
    "The options that every Qt program understands, such as -platform offscreen, still\n"
    "apply. 'man veldrix-desk' tells more.\n";

// At most three digits keep std::stoi from overflowing, and a sign, a blank or an empty text fails
// here before stoi could throw on it. "007" passes and reads as 7.
bool Digits(std::string_view text) {
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of "--port N" or "--port=N"; nullopt when the option has none.
std::optional<std::string> ValueOf(const std::vector<std::string>& args, std::size_t& at,
                                   std::string_view option) {
    const std::string& arg = args[at];
    if (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0 &&
        arg[option.size()] == '=') {
        // "--port=" gives an empty string here, not nullopt; the callers turn that down
        // themselves.
        return arg.substr(option.size() + 1);
    }
    if (at + 1 >= args.size()) {
        return std::nullopt;
    }
    // Moves `at` onto the value, so that the caller's loop does not read it again as a word of its
    // own. The next word is taken whatever it looks like: in "--port --help" the value is
    // "--help".
    return args[++at];
}

// The name must end the word or be followed by '=': "--port=3" is --port, "--ports" is not.
bool Is(const std::string& arg, std::string_view option) {
    return arg == option ||
           (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0 &&
            arg[option.size()] == '=');
}

std::string ReadOption(const std::vector<std::string>& args, std::size_t& at, DeskArguments& out) {
    const std::string& arg = args[at];
    if (Is(arg, "--port")) {
        const std::optional<std::string> value = ValueOf(args, at, "--port");
        if (!value || !Digits(*value) || std::stoi(*value) < scanner::kMinPort ||
            std::stoi(*value) > scanner::kMaxPort) {
            return "--port takes a port number from 1 to 32, not '" + value.value_or("") + "'";
        }
        out.connection.port = std::stoi(*value);
    } else if (Is(arg, "--device")) {
        const std::optional<std::string> value = ValueOf(args, at, "--device");
        if (!value || value->empty()) {
            return "--device needs a path";
        }
        out.connection.device = *value;
    } else if (Is(arg, "--baud")) {
        const std::optional<std::string> value = ValueOf(args, at, "--baud");
        // An optional without a value equals none of these strings, so a missing value falls
        // through to the last branch and is shown there as ''.
        if (value == "auto") {
            // Takes back a speed given earlier on the same line.
            out.connection.baud.reset();
        } else if (value == "9600" || value == "19200") {
            out.connection.baud = std::stoi(*value);
        } else {
            return "--baud takes 9600, 19200 or auto, not '" + value.value_or("") + "'";
        }
    } else if (arg == "--help") {
        out.help = true;
    } else if (arg == "--version") {
        out.version = true;
    } else {
        return "unknown option '" + arg + "' (veldrix-desk --help lists them)";
    }
    return {};
}

} // namespace

DeskArguments ReadDeskArguments(const std::vector<std::string>& args, bool withFile) {
    DeskArguments out;
    bool options = true;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        // Only the first "--" is a marker; after it a word with dashes, even another "--", counts
        // as a FILE.
        if (options && arg == "--") {
            options = false;
        } else if (options && arg.rfind("--", 0) == 0) {
            // Runs even when an error is already noted, since the option's value must still be
            // stepped over and a later --help still be seen.
            if (std::string error = ReadOption(args, at, out);
                !error.empty() && out.error.empty()) {
                out.error = std::move(error);
            }
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            // Qt's, while Qt has not taken them; once it has, one that it did not know.
            if (withFile && out.error.empty()) {
                out.error = "unknown option '" + arg + "' (veldrix-desk --help lists them)";
            }
        } else if (withFile) {
            if (out.file && out.error.empty()) {
                out.error = "one FILE at most, not '" + *out.file + "' and '" + arg + "'";
            }
            out.file = arg;
        }
    }
    // Checked after the loop, so that the two options are caught in either order.
    if (out.connection.port && out.connection.device && out.error.empty()) {
        out.error = "--port and --device exclude each other";
    }
    return out;
}

std::string DeskUsage() {
    return kUsage;
}

std::string DeskNoDisplayLine(std::string_view why) {
    return "veldrix-desk: " + std::string(why) +
           ": VELDRIX Desk cannot open; veldrix-cli reads and writes the scanner and its lists "
           "from a terminal without a display (veldrix-cli --help)\n";
}

// A device goes before a port. Port 3 without a speed gives "port 3, speed auto"; /dev/ttyUSB0
// with 9600 gives "/dev/ttyUSB0, 9600 baud".
std::string ConnectionText(const Connection& connection) {
    const std::string where = connection.device ? *connection.device
                              : connection.port ? "port " + std::to_string(*connection.port)
                                                : std::string("the remembered port");
    const std::string speed =
        connection.baud ? std::to_string(*connection.baud) + " baud" : std::string("speed auto");
    return where + ", " + speed;
}

} // namespace veldrix::desk
