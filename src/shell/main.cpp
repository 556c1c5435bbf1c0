// VELDRIX: programs a UBC780XLT scanner from a frequency list.
#include "platform/qt/qt_busy_cursor.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_pacer.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/std/std_files.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("VELDRIX");
    QApplication::setOrganizationName("VELDRIX");
    QGuiApplication::setDesktopFileName("veldrix"); // the menu entry, for its icon

    veldrix::QtSettingsStore settings;
    veldrix::QtSerialPort serial(veldrix::PortsFolder());
    veldrix::QtFileDialog dialog(nullptr);
    veldrix::QtMessageBoxes messages(nullptr);
    veldrix::StdFiles files;
    veldrix::QtPacer pacer;
    veldrix::QtBusyCursor cursor;

    veldrix::frmUBC780XLT window({serial, settings, dialog, messages, files, pacer, cursor});
    messages.setParent(&window);
    window.StartUp();

    // Opens centred on the screen.
    if (QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    // Logging off may end the application without closing the window first.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                     [&window] { window.ShutDown(); });
    return QApplication::exec();
}
