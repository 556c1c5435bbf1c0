// VELDRIX: programs a UBC780XLT scanner from a frequency list.
#include "platform/display.h"
#include "platform/qt/qt_display.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_settings_store.h"
#include "shell/main_window.h"
#include "shell/own_options.h"

#include <QApplication>
#include <QScreen>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#ifndef VELDRIX_VERSION
#define VELDRIX_VERSION "0"
#endif

int main(int argc, char** argv) {
    // Before QApplication, which ends the program when there is no display.
    if (const auto answer = veldrix::OwnOptionAnswer(
            std::vector<std::string>(argv + 1, argv + argc), VELDRIX_VERSION)) {
        std::cout << *answer << std::flush;
        if (!std::cout) {
            std::cerr << "veldrix: could not write to standard output\n";
            return 1;
        }
        return 0;
    }

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (veldrix::NoDisplayNamed({std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                 std::getenv("QT_QPA_PLATFORM"),
                                 veldrix::PlatformArgument(argc, argv)})) {
        std::cerr << veldrix::NoDisplayLine(
                         "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)")
                  << std::flush;
        return 1;
    }
#endif
    veldrix::HoldQtMessagesWhileOpening(veldrix::NoDisplayLine("no display could be opened"));
    QApplication app(argc, argv);
    veldrix::ReleaseHeldQtMessages();
    QApplication::setApplicationName("VELDRIX");
    QApplication::setOrganizationName("VELDRIX");
    QGuiApplication::setDesktopFileName(VELDRIX_APP_ID); // the menu entry, for its icon

    veldrix::QtPlatform platform(veldrix::PortsFolder());
    veldrix::frmUBC780XLT window(platform.services());
    platform.messages.setParent(&window);
    window.StartUp();

    // Opens centred on the screen.
    if (QScreen* screen = window.screen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    window.show();
    // Logging off may end the application without closing the window first.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                     [&window] { window.ShutDown(); });
    return QApplication::exec();
}
