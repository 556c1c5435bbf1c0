#pragma once
// What ends every line the program writes: to the scanner, to a file, to the console.

#include <string_view>

namespace veldrix {

inline constexpr std::string_view kCrLf = "\r\n";

} // namespace veldrix
