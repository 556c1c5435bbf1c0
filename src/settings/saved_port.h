#pragma once
// The window's saved port, read as the window applies it at start-up: where a first
// run of the programs that keep a connection of their own (veldrix-cli, the Desk)
// looks. Nothing else of the window's settings is read, and nothing is written.

#include "platform/settings_store.h"

#include <string>

namespace veldrix {

std::string SavedWindowPort(SettingsStore& store);

} // namespace veldrix
