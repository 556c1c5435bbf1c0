#pragma once
// Where paths differ between Windows and other systems.

#include <string>

namespace veldrix {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The fixed fallback folder: "C:" on Windows, the user's home folder elsewhere.
std::string DefaultFolder();

} // namespace veldrix
