// VELDRIX Desk: an editor of a UBC780XLT scanner's 500 memory channels.
#include "channels/backup_form.h"
#include "desk/backups_dialog.h"
#include "desk/connection_actions.h"
#include "desk/desk_options.h"
#include "desk/desk_window.h"
#include "desk/face_side.h"
#include "desk/scanner_operations.h"
#include "desk/target_dialog.h"
#include "platform/display.h"
#include "platform/qt/device_port.h"
#include "platform/qt/qt_alarm.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_display.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_pacer.h"
#include "platform/qt/qt_program_settings_store.h"
#include "platform/qt/qt_questions.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/std/settings_file.h"
#include "platform/std/std_files.h"
#include "platform/std/wall_clock.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QScreen>
#include <QStandardPaths>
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

// The window's settings, read only, and not at all when its file is no file of settings
// (a pipe would hang the reader): only its saved port is wanted.
class WindowSettings : public veldrix::SettingsStore {
public:
    WindowSettings() {
        const veldrix::SettingsFileCheck check =
            veldrix::CheckSettingsFile(veldrix::SettingsLocation(QStringLiteral("VELDRIX")));
        refused_ = check.kind == veldrix::SettingsFileCheck::Kind::Refused;
    }
    std::string read(const std::string& key, const std::string& fallback) override {
        return refused_ ? fallback : store_.read(key, fallback);
    }
    void write(const std::string&, const std::string&) override {}

private:
    veldrix::QtSettingsStore store_;
    bool refused_ = false;
};

// The wall clock now, with the local offset from UTC, as the monitor's records take it.
veldrix::monitor::Stamp WallNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.toMSecsSinceEpoch(), now.offsetFromUtc()};
}

veldrix::ConnectionWanted Wanted(const veldrix::desk::Connection& connection) {
    return {connection.port, connection.device, connection.baud};
}

// veldrix-cli's backup folder: the Desk keeps its backups beside them.
std::string BackupFolderPath() {
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
               .toStdString() +
           "/VELDRIX/backups";
}

long UtcOffsetNow() {
    return QDateTime::currentDateTime().offsetFromUtc();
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

    // The one connection to the scanner, where veldrix-cli would look for it.
    QtPacer pacer;
    QtProgramSettingsStore kept(kKeptProgram, kKeptSection);
    WindowSettings windowSettings;
    desk::DeskLink link(
        {pacer, kept, windowSettings, PortsFolder(),
         [](const std::optional<net::DeviceText>& device, std::function<bool()> stop) {
             return PortForDevice(device, PortsFolder(), std::move(stop));
         },
         [](const std::string& device) { return FindPortHolder(device); }});
    const bool named = args.connection.port || args.connection.device || args.connection.baud;
    desk::QtConnectionAsker asker(&window);
    desk::ConnectionActions connection(link, asker, questions, window.scannerMenu(),
                                       window.connectionLabel(),
                                       named ? Wanted(args.connection) : link.remembered());
    // The scanner's face and what it hears, beside the grid.
    QtAlarm alarm(pacer);
    desk::FaceSide face(link,
                        {pacer, alarm, WallNow, questions, files, fileDialog, services.startFolder},
                        window, window.scannerMenu());
    QObject::connect(face.face(), &desk::FacePanel::connectWanted, &connection,
                     &desk::ConnectionActions::askAndConnect);
    // The scanner's operations: Read, Compare, Write, the backups and their restore.
    desk::QtBackupChooser chooser(&window);
    desk::ScannerOperations operations(link, window, services,
                                       {chooser, BackupFolderPath(), LocalTimeNow, UtcOffsetNow,
                                        [&connection] { return connection.connectOffered(); }});
    if (QScreen* screen = window.screen()) {
        // Room for the grid and the scanner's side by side, where the screen has it.
        const QSize room = screen->availableGeometry().size() * 0.9;
        window.resize(window.size().expandedTo(QSize(1360, 860)).boundedTo(room));
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    window.show();
    if (args.file) {
        window.openAtStart(*args.file);
    }
    if (named) {
        // The user named the scanner: it is connected to at once, from the event loop.
        QMetaObject::invokeMethod(
            &connection, [&connection, &args] { connection.connectTo(Wanted(args.connection)); },
            Qt::QueuedConnection);
    }
    const int status = QApplication::exec();
    link.disconnect();
    return status;
}
