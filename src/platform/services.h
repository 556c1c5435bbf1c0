/*
 * Bundles references without owning them, so the services must outlive every copy.
 */
#pragma once
// Everything the window reaches outside itself.

#include "platform/busy_cursor.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/message_boxes.h"
#include "platform/pacer.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"

namespace veldrix {

// QtPlatform::services() fills these by position, so both orders must change together.
struct PlatformServices {
    SerialPort& serial;
    SettingsStore& settings;
    FileDialog& dialog;
    MessageBoxes& messages;
    Files& files;
    Pacer& pacer;
    BusyCursor& cursor;
};

} // namespace veldrix
