#pragma once
// Whether a program that needs a display has one to open, told before the toolkit
// starts, which would end with its own words and an abort.

#include <string>

namespace veldrix {

// What the environment tells of a display on a system where a window needs one
// (Linux and the other systems with X11 or Wayland): the values of DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM (nullptr when unset), and whether the arguments
// give -platform.
struct DisplayEnvironment {
    const char* display = nullptr;
    const char* wayland = nullptr;
    const char* platform = nullptr;
    bool platformArgument = false;
};

// Whether there is no display to open on: none is named and no platform is chosen.
// Then the program says so in one line instead of starting Qt.
inline bool NoDisplayNamed(const DisplayEnvironment& environment) {
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    return !set(environment.display) && !set(environment.wayland) && !set(environment.platform) &&
           !environment.platformArgument;
}

// Whether the arguments choose Qt's platform (-platform NAME, -platform=NAME).
inline bool PlatformArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-platform" || arg.rfind("-platform=", 0) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace veldrix
