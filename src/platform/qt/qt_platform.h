#pragma once
// The real services, on Qt and the OS, owned in one place for the program and its tools.

#include "platform/qt/qt_busy_cursor.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_pacer.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/services.h"
#include "platform/std/std_files.h"

#include <string>

namespace veldrix {

struct QtPlatform {
    explicit QtPlatform(const std::string& portsFolder) : serial(portsFolder) {}

    PlatformServices services() {
        return {serial, settings, dialog, messages, files, pacer, cursor};
    }

    QtSettingsStore settings;
    QtSerialPort serial;
    QtFileDialog dialog{nullptr};
    QtMessageBoxes messages{nullptr};
    StdFiles files;
    QtPacer pacer;
    QtBusyCursor cursor;
};

} // namespace veldrix
