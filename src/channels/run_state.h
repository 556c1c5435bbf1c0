#pragma once
// The window's run-time state, shared by every operation. The window owns one;
// it lives exactly as long as the window.

#include "channels/channel_table.h"

#include <cstdint>
#include <string>

namespace veldrix {

struct RunState {
    std::string ListFile;   // full path of the current frequency list file
    std::string WorkDir;    // folder the file dialogs open in
    std::string OutputFile; // path of the upload report
    ChannelTable Channels;
    std::int16_t ChannelCount = 0;
    bool Capturing = false; // received text also goes to Channels(CaptureIndex).Reply
    std::int16_t CaptureIndex = 0;
    bool OpenGuard = false; // the OPEN handler ignores the change its own reset raises
};

} // namespace veldrix
