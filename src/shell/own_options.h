#pragma once
// The window's own command-line options, --help and --version: answered before
// any display is needed, so that they work on a terminal without one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// What to print when `args` (without the program's name) hold one of the window's
// own options, --help before --version wherever they stand; nothing when they
// hold neither, and the window starts with the arguments left to Qt as before.
std::optional<std::string> OwnOptionAnswer(const std::vector<std::string>& args,
                                           std::string_view version);

// What the environment tells of a display on a system where the window needs one
// (Linux and the other systems with X11 or Wayland): the values of DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM (nullptr when unset), and whether the arguments
// give -platform.
struct DisplayEnvironment {
    const char* display = nullptr;
    const char* wayland = nullptr;
    const char* platform = nullptr;
    bool platformArgument = false;
};

// Whether the window has no display to open on: none is named and no platform is
// chosen. Then it says so in one line (NoDisplayLine) instead of starting Qt, which
// would end with its own words and an abort.
bool NoDisplayNamed(const DisplayEnvironment& environment);

// The one line that says the window has no display (`why`: what was found), naming
// what works without one.
std::string NoDisplayLine(std::string_view why);

} // namespace veldrix
