#pragma once

#include "channels/console.h"

namespace veldrix {

// Writes the usage text, replacing whatever the console showed.
void ShowHelp(Console& console);

} // namespace veldrix
