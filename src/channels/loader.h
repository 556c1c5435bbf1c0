#pragma once
// Loading a frequency list file into the channel table.

#include "channels/console.h"
#include "channels/list_view.h"
#include "channels/run_state.h"
#include "platform/files.h"

#include <string>

namespace veldrix {

// The folder part of `path`, without a closing separator; "\" and "/" both count.
// A path with no separator gives DefaultFolder(). Never fails.
std::string GetDirectory(const std::string& path);

struct LoaderContext {
    RunState& state;
    Console& console;
    ListView& list;
    Files& files;
};

// Reads `path` into state.Channels (rows from 1), rounds it, sorts it when the
// Sorted box is ticked, fills the list and sets OutputFile. Writes its messages to
// the console. Returns true when the load failed.
bool LoadFrequencyFile(const std::string& path, LoaderContext& context);

} // namespace veldrix
