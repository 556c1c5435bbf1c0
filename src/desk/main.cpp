// VELDRIX Desk: an editor of a UBC780XLT scanner's 500 memory channels.
#include "channels/backup_form.h"
#include "desk/desk_options.h"
#include "desk/desk_window.h"
#include "desk/target_dialog.h"
#include "platform/display.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_display.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_questions.h"
#include "platform/std/std_files.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QScreen>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#ifndef VELDRIX_VERSION
#define VELDRIX_VERSION "0"
#endif

namespace {

// The local time now with its offset from UTC, as a backup's header has it.
std::string IsoNow() {
    const QDateTime now = QDateTime::currentDateTime();
    std::tm local{};
    local.tm_year = now.date().year() - 1900;
    local.tm_mon = now.date().month() - 1;
    local.tm_mday = now.date().day();
    local.tm_hour = now.time().hour();
    local.tm_min = now.time().minute();
    local.tm_sec = now.time().second();
    return veldrix::IsoTime(local, now.offsetFromUtc());
}

int Answer(const std::string& text) {
    std::cout << text << std::flush;
    if (!std::cout) {
        std::cerr << "veldrix-desk: could not write to standard output\n";
        return 1;
    }
    return 0;
}

int Refuse(const std::string& error) {
    std::cerr << "veldrix-desk: " << error << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace veldrix;
    // Before QApplication, which ends the program when there is no display.
    const desk::DeskArguments early =
        desk::ReadDeskArguments(std::vector<std::string>(argv + 1, argv + argc), false);
    if (early.help) {
        return Answer(desk::DeskUsage());
    }
    if (early.version) {
        return Answer("veldrix-desk " + std::string(VELDRIX_VERSION) + "\n");
    }
    if (!early.error.empty()) {
        return Refuse(early.error);
    }

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (NoDisplayNamed({std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                        std::getenv("QT_QPA_PLATFORM"), PlatformArgument(argc, argv)})) {
        std::cerr << desk::DeskNoDisplayLine(
                         "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)")
                  << std::flush;
        return 1;
    }
#endif
    HoldQtMessagesWhileOpening(desk::DeskNoDisplayLine("no display could be opened"));
    QApplication app(argc, argv);
    ReleaseHeldQtMessages();
    QApplication::setApplicationName(QStringLiteral("VELDRIX Desk"));
    QApplication::setOrganizationName(QStringLiteral("VELDRIX"));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELDRIX_DESK_APP_ID));
    // The icon the package installs, where it is installed.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VELDRIX_DESK_APP_ID)));
    // Qt has taken its own options: what is left is ours, with the FILE.
    std::vector<std::string> rest;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        rest.push_back(QFile::encodeName(arguments[i]).toStdString());
    }
    const desk::DeskArguments args = desk::ReadDeskArguments(rest, true);
    if (!args.error.empty()) {
        return Refuse(args.error);
    }

    StdFiles files;
    QtFileDialog fileDialog(nullptr);
    QtQuestions questions(nullptr, QStringLiteral("VELDRIX Desk"));
    QtClipboard clipboard;
    desk::QtDeskDialogs dialogs(nullptr);
    desk::DeskServices services{
        files,   fileDialog, questions,       clipboard,
        dialogs, IsoNow,     VELDRIX_VERSION, QFile::encodeName(QDir::homePath()).toStdString()};
    desk::DeskWindow window(services, args.connection);
    fileDialog.setParent(&window);
    questions.setParent(&window);
    dialogs.setParent(&window);
    if (QScreen* screen = window.screen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    window.show();
    if (args.file) {
        window.openAtStart(*args.file);
    }
    return QApplication::exec();
}
