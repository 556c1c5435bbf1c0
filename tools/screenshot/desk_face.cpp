// VELDRIX Desk beside a scanner it watches, for the README: the simulated scanner on a
// private pseudo-terminal, scanning a small town's channels through a few
// transmissions, the Desk connected to it and following its display, the keypad's SCAN
// pressed, and what it heard in the list.
#include "desk_face.h"

#include "desk/connection_actions.h"
#include "desk/connection_link.h"
#include "desk/face_side.h"
#include "desk_shot.h"
#include "platform/qt/device_port.h"
#include "platform/qt/qt_alarm.h"
#include "platform/qt/qt_pacer.h"
#include "platform/std/std_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>

namespace veldrix {

using shot::Kept;
using shot::StartSimulator;
using shot::Wait;
using shot::Write;

int DrawFace(desk::DeskWindow& window, desk::DeskServices& services, const QString& simulator,
             const QString& folder, const QString& out) {
    // The list's channels as the scanner holds them, and what comes on the air: two
    // short calls, then the county's fire dispatch for a while.
    const QByteArray memory = "C001 F01544300 TF DF LF AF RF N000\nTA C 001 COUNTY FIRE\n"
                              "C002 F01542800 TF DF LF AF RF N000\nTA C 002 FIRE TAC 2\n"
                              "C004 F01556100 TF DF LF AF RF N000\nTA C 004 SHERIFF\n"
                              "C005 F04600250 TF DF LF AF RF N000\nTA C 005 PD NORTH\n"
                              "C008 F01625500 TF DF LF AF RF N000\nTA C 008 NOAA WX\n"
                              "C009 F01187000 TF DF LF AF RF N000\nTA C 009 TOWER\n";
    const QByteArray activity = "4 140 1.0 3.2\n9 90 3.8 5.4\n5 60 6.0 7.1\n1 210 8.0 60\n";
    const QString ports = folder + "/ports";
    QDir().mkpath(ports);
    if (!Write(folder + "/memory.txt", memory) || !Write(folder + "/activity.txt", activity)) {
        std::fprintf(stderr, "cannot write into %s\n", qPrintable(folder));
        return 1;
    }
    QProcess sim;
    if (!StartSimulator(
            sim, simulator, ports,
            {"--memory", folder + "/memory.txt", "--activity", folder + "/activity.txt"})) {
        return 1;
    }

    QtPacer pacer;
    QtAlarm alarm(pacer);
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
    desk::FaceSide face(link,
                        {pacer, alarm,
                         [] {
                             const QDateTime now = QDateTime::currentDateTime();
                             return monitor::Stamp{now.toMSecsSinceEpoch(), now.offsetFromUtc()};
                         },
                         services.questions, services.files, services.fileDialog,
                         QFile::encodeName(folder).toStdString()},
                        window, window.scannerMenu());
    desk::QtConnectionAsker asker(&window);
    desk::ConnectionActions actions(link, asker, services.questions, window.scannerMenu(),
                                    window.connectionLabel(), {});
    window.resize(1400, 900);
    ConnectionWanted wanted;
    wanted.port = 1;
    wanted.baud = 9600;
    if (!link.connectTo(wanted)) {
        std::fprintf(stderr, "the Desk did not connect: %s\n", link.news().what.c_str());
        return 1;
    }
    Wait(600);
    face.watch().press({face::Key::Scan});
    // Until the fire dispatch is on the air, the three calls before it in the list.
    Wait(9000);
    const bool saved = window.grab().save(out);
    link.disconnect();
    sim.terminate();
    sim.waitForFinished(5000);
    if (!saved) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}

} // namespace veldrix
