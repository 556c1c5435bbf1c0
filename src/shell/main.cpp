// VELDRIX: programs a UBC780XLT scanner from a frequency list.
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

namespace {

// What Qt says while it opens the display, held back: when it can open none, the one
// line of NoDisplayLine says so instead of its words and its abort; otherwise what it
// said goes out as it would have.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> gHeld;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        std::cerr << veldrix::NoDisplayLine("no display could be opened") << std::flush;
        std::_Exit(1);
    }
    gHeld.push_back({type, context.category != nullptr ? context.category : "", text});
    if (type == QtFatalMsg) {
        qInstallMessageHandler(nullptr);
        qt_message_output(type, context, text);
    }
}

void ReleaseHeldMessages() {
    qInstallMessageHandler(nullptr);
    for (const HeldMessage& held : gHeld) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
        qt_message_output(held.type, context, held.text);
    }
    gHeld.clear();
}

bool PlatformArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-platform" || arg.rfind("-platform=", 0) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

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
                                 std::getenv("QT_QPA_PLATFORM"), PlatformArgument(argc, argv)})) {
        std::cerr << veldrix::NoDisplayLine(
                         "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)")
                  << std::flush;
        return 1;
    }
#endif
    qInstallMessageHandler(HoldMessage);
    QApplication app(argc, argv);
    ReleaseHeldMessages();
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
