// Draws VELDRIX Desk into a PNG, headless, for the README:
//   veldrix-desk-screenshot OUT.png
//   veldrix-desk-screenshot --face SIMULATOR OUT.png   (beside the scanner it watches)
//   veldrix-desk-screenshot --compare SIMULATOR OUT.png   (compared with a scanner)
// Opens a demonstration list with private settings, so nothing of the user's is
// read or touched. Set QT_SCALE_FACTOR to draw it scaled.
#include "desk/desk_window.h"
#include "desk/target_dialog.h"
#include "desk_compare.h"
#include "desk_face.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_questions.h"
#include "platform/std/std_files.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string>

// Builds one window on a temporary list, then either hands it to DrawCompare or DrawFace or grabs
// it here. Exits with 2 on wrong usage, 1 when a step reports failure and 0 once the picture is
// saved.
int main(int argc, char** argv) {
    using namespace veldrix;
    // Four arguments are the program, the flag, the simulator and the picture, so argv[1] is
    // compared only once argc has shown it is there.
    const bool face = argc == 4 && std::string(argv[1]) == "--face";
    const bool compare = argc == 4 && std::string(argv[1]) == "--compare";
    if (argc != 2 && !face && !compare) {
        std::fprintf(stderr,
                     "usage: veldrix-desk-screenshot [--face|--compare SIMULATOR] OUT.png\n");
        return 2;
    }
    const char* out = argv[argc - 1];
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Declared before the window and services, so it is destroyed after them and the folder
    // outlives what works in it.
    QTemporaryDir home;
    // Affects only QSettings objects created later, so it must stay ahead of the window.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QApplication app(argc, argv);

    const QString list = home.filePath("county.csv");
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    // DrawCompare's simulated memory is written against these rows: 4 is SHERIFF here and SHERIFF
    // 2 there, 5 has no S here but is locked out there, and 12 is absent there. Changing a row
    // here can change which cells are marked.
    file.write("Location,Name,Frequency,Tone,rToneFreq,cToneFreq,DtcsCode,Mode,Skip\r\n"
               "1,COUNTY FIRE,154.430000,TSQL,88.5,151.4,023,FM,\r\n"
               "2,FIRE TAC 2,154.280000,,88.5,88.5,023,FM,\r\n"
               "3,EMS DISPATCH,155.340000,DTCS,88.5,88.5,411,FM,S\r\n"
               "4,SHERIFF,155.610000,,88.5,88.5,023,FM,\r\n"
               "5,PD NORTH,460.025000,TSQL,88.5,156.7,023,FM,\r\n"
               "6,PD SOUTH,460.100000,TSQL,88.5,156.7,023,FM,S\r\n"
               "7,HIGHWAYS,453.012700,,88.5,88.5,023,FM,\r\n"
               "8,NOAA WX,162.550000,,88.5,88.5,023,FM,\r\n"
               "9,TOWER,118.700000,,88.5,88.5,023,AM,\r\n"
               "10,GROUND,121.900000,,88.5,88.5,023,AM,\r\n"
               "11,MARINE 16,156.800000,,88.5,88.5,023,FM,\r\n"
               "12,RAILROAD,160.515000,,88.5,88.5,023,FM,\r\n");
    // Flushes the buffered rows to disk before the window opens the list by its path.
    file.close();

    StdFiles files;
    QtFileDialog fileDialog(nullptr);
    QtQuestions questions(nullptr, QStringLiteral("VELDRIX Desk"));
    QtClipboard clipboard;
    desk::QtDeskDialogs dialogs(nullptr);
    // The time is a fixed string, so the services do not hand the window a different one each run.
    desk::DeskServices services{files,     fileDialog,
                                questions, clipboard,
                                dialogs,   [] { return std::string("2027-01-05T10:00:00+00:00"); },
                                "0.1.0",   home.path().toStdString()};
    desk::Connection connection;
    connection.port = 3;
    desk::DeskWindow window(services, connection);
    window.show();
    window.openAtStart(list.toStdString());
    window.selectChannels({5});
    if (compare) {
        return DrawCompare(window, services, QString::fromLocal8Bit(argv[2]), home.path(),
                           QString::fromLocal8Bit(out));
    }
    if (face) {
        return DrawFace(window, services, QString::fromLocal8Bit(argv[2]), home.path(),
                        QString::fromLocal8Bit(out));
    }
    // Long enough for the grid to lay itself out.
    QTimer::singleShot(300, &app, &QCoreApplication::quit);
    // Returns when the timer above quits the application; the window itself stays open for the
    // grab.
    QApplication::exec();
    if (!window.grab().save(QString::fromLocal8Bit(out))) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 1;
    }
    return 0;
}
