/*
 * Turns the program's arguments into the text to print for --help or --version, and words the
 * message for a missing display. Both functions only build strings: printing and exiting are left
 * to the caller, which goes on to the window when the optional comes back empty.
 */
#include "shell/own_options.h"

#include <algorithm>

namespace veldrix {

namespace {

constexpr const char* kUsage =
    "usage: veldrix [--help | --version] [Qt options]\n"
    "Opens the VELDRIX window, which programs a Uniden UBC780XLT scanner over an\n"
    "RS-232 serial line from a list of frequencies, reads its channels back into a\n"
    "file and works the scanner directly.\n"
    "\n"
    "Options:\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The window takes no other options of its own; the options that every Qt program\n"
    "understands, such as -platform offscreen, still apply. It needs a display, or\n"
    "QT_QPA_PLATFORM=offscreen to run without one (nothing is shown). veldrix-cli\n"
    "does the same work from a terminal or a script, with no display at all.\n"
    "\n"
    "'man veldrix' tells more.\n";

// Compares whole arguments, case included, so "--help=all" does not count as "--help".
bool Holds(const std::vector<std::string>& args, std::string_view option) {
    return std::find(args.begin(), args.end(), option) != args.end();
}

} // namespace

std::optional<std::string> OwnOptionAnswer(const std::vector<std::string>& args,
                                           std::string_view version) {
    if (Holds(args, "--help")) {
        return kUsage;
    }
    if (Holds(args, "--version")) {
        return "veldrix " + std::string(version) + "\n";
    }
    return std::nullopt;
}

// `why` lands between two colons, so it reads best as a bare phrase; the line break at the end is
// already included.
std::string NoDisplayLine(std::string_view why) {
    return "veldrix: " + std::string(why) +
           ": the window cannot open; veldrix-cli does the same from a terminal without a "
           "display (veldrix-cli --help), and QT_QPA_PLATFORM=offscreen runs the window unseen\n";
}

} // namespace veldrix
