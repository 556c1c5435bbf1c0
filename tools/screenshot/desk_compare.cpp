// VELDRIX Desk beside a scanner that holds the list a little otherwise, for the README:
// the simulated scanner at 19200 baud without a reply delay (the read is quick), the
// Desk's Compare, and the cells that differ marked in the grid.
#include "desk_compare.h"

#include "desk/connection_actions.h"
#include "desk/connection_link.h"
#include "desk/scanner_operations.h"
#include "desk_shot.h"
#include "platform/qt/device_port.h"
#include "platform/qt/qt_pacer.h"
#include "platform/std/wall_clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>

namespace veldrix {

using shot::Kept;
using shot::StartSimulator;
using shot::Wait;
using shot::Write;

namespace {

// A box would wait for a click no one makes: what it would say goes to standard error.
class Told : public Questions {
public:
    int ask(const Question& question) override {
        std::fprintf(stderr, "%s\n%s\n", question.text.c_str(), question.detail.c_str());
        return question.escape;
    }
};

class NoBackup : public desk::BackupChooser {
public:
    std::optional<desk::BackupChoice> chooseBackup(const desk::BackupsQuestion&) override {
        return std::nullopt;
    }
};

} // namespace

int DrawCompare(desk::DeskWindow& window, desk::DeskServices& services, const QString& simulator,
                const QString& folder, const QString& out) {
    // The list as the scanner holds it: the sheriff renamed, PD North locked out, the
    // railroad's channel never programmed.
    const QByteArray memory =
        "C001 F01544300 TF DF LF AF RF N024\nTA C 001 COUNTY FIRE\nC001 RM FM\n"
        "C002 F01542800 TF DF LF AF RF N000\nTA C 002 FIRE TAC 2\nC002 RM FM\n"
        "C003 F01553400 TF DF LN AF RF N103\nTA C 003 EMS DISPATCH\nC003 RM FM\n"
        "C004 F01556100 TF DF LF AF RF N000\nTA C 004 SHERIFF 2\nC004 RM FM\n"
        "C005 F04600250 TF DF LN AF RF N025\nTA C 005 PD NORTH\nC005 RM FM\n"
        "C006 F04601000 TF DF LN AF RF N025\nTA C 006 PD SOUTH\nC006 RM FM\n"
        "C007 F04530125 TF DF LF AF RF N000\nTA C 007 HIGHWAYS\nC007 RM FM\n"
        "C008 F01625500 TF DF LF AF RF N000\nTA C 008 NOAA WX\nC008 RM FM\n"
        "C009 F01187000 TF DF LF AF RF N000\nTA C 009 TOWER\nC009 RM AM\n"
        "C010 F01219000 TF DF LF AF RF N000\nTA C 010 GROUND\nC010 RM AM\n"
        "C011 F01568000 TF DF LF AF RF N000\nTA C 011 MARINE 16\nC011 RM FM\n";
    const QString ports = folder + "/ports";
    QDir().mkpath(ports);
    if (!Write(folder + "/memory.txt", memory)) {
        std::fprintf(stderr, "cannot write into %s\n", qPrintable(folder));
        return 1;
    }
    QProcess sim;
    if (!StartSimulator(
            sim, simulator, ports,
            {"--memory", folder + "/memory.txt", "--baud", "19200", "--delay-ms", "0"})) {
        return 1;
    }
    QtPacer pacer;
    Kept kept;
    Kept windowSettings;
    const std::string portsFolder = QFile::encodeName(ports).toStdString();
    desk::DeskLink link(
        {pacer,
         kept,
         windowSettings,
         portsFolder,
         [portsFolder](const std::optional<net::DeviceText>& device, std::function<bool()> stop) {
             return PortForDevice(device, portsFolder, std::move(stop));
         },
         {}});
    Told told;
    desk::DeskServices shown{services.files,     services.fileDialog, told,
                             services.clipboard, services.dialogs,    services.isoNow,
                             services.version,   services.startFolder};
    NoBackup chooser;
    desk::ScannerOperations ops(link, window, shown,
                                {chooser, QFile::encodeName(folder + "/backups").toStdString(),
                                 LocalTimeNow, [] { return 0L; },
                                 [&link] {
                                     ConnectionWanted wanted;
                                     wanted.port = 1;
                                     wanted.baud = 19200;
                                     return link.connectTo(wanted);
                                 }});
    // The status line says where it is connected, as in the Desk.
    desk::QtConnectionAsker asker(&window);
    desk::ConnectionActions actions(link, asker, told, window.scannerMenu(),
                                    window.connectionLabel(), {});
    window.resize(1100, 720);
    const bool compared = ops.compare();
    Wait(300);
    window.selectChannels({13}, desk::MemoryModel::kFrequency); // the marks unselected
    Wait(300);
    const bool saved = compared && window.grab().save(out);
    link.disconnect();
    sim.terminate();
    sim.waitForFinished(5000);
    if (!compared) {
        std::fprintf(stderr, "the comparison did not go through: %s\n", ops.last().text.c_str());
        return 1;
    }
    if (!saved) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}

} // namespace veldrix
