/*
 * Falls back to "/" when HOME is unset or empty; on Windows it is fixed.
 */
#include "platform/paths.h"

#include <cstdlib>

namespace veldrix {

std::string DefaultFolder() {
#ifdef _WIN32
    return "C:";
#else
    const char* home = std::getenv("HOME");
    return (home != nullptr && *home != '\0') ? std::string(home) : std::string("/");
#endif
}

} // namespace veldrix
