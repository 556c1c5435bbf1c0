#pragma once
// A file that did not take what it was given, or could not be made or read: the
// failure and the path it was about, as an operation tells it.

#include "platform/failure.h"

#include <string>

namespace veldrix {

struct FileTrouble {
    Failure failure;
    std::string path;
};

} // namespace veldrix
