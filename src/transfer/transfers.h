#pragma once
// Writing the channel table into the scanner, and reading its channels back.

#include "channels/console.h"
#include "channels/run_state.h"
#include "link/command_channel.h"
#include "link/pacing.h"
#include "platform/busy_cursor.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/message_boxes.h"
#include "platform/pacer.h"
#include "transfer/transfer_view.h"

#include <string>

namespace veldrix {

struct TransferContext {
    RunState& state;
    Console& console;
    TransferView& view;
    CommandChannel& channel;
    MessageBoxes& messages;
    FileDialog& dialog;
    Files& files;
    Pacer& pacer;
    BusyCursor& cursor;
    Pacing pacing = Pacing::AwaitAnswers;
};

// "LIST ==> RADIO": programs channels 1..ChannelCount and writes the report.
void UploadChannels(TransferContext& context);

// "SAVE": reads channels 1..500 into a file the user chooses.
void ReadBackChannels(TransferContext& context);

// Removes every character of code 0 to 31, in place.
void StripControlChars(std::string& text);

} // namespace veldrix
