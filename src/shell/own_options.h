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

// The one line that says the window has no display (`why`: what was found), naming
// what works without one.
std::string NoDisplayLine(std::string_view why);

} // namespace veldrix
