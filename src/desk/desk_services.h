#pragma once
// Everything the Desk reaches outside itself, so that tests answer for it.

#include "desk/desk_dialogs.h"
#include "platform/clipboard.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/questions.h"

#include <functional>
#include <string>

namespace veldrix::desk {

struct DeskServices {
    Files& files;
    FileDialog& fileDialog;
    Questions& questions;
    Clipboard& clipboard;
    DeskDialogs& dialogs;
    // The time now, as a backup's header gives it: "2027-01-05T10:00:00+01:00".
    std::function<std::string()> isoNow;
    // The program's version, as a backup table's header names it.
    std::string version;
    // Where the file dialogs start before any file was opened: the home folder.
    std::string startFolder;
};

} // namespace veldrix::desk
