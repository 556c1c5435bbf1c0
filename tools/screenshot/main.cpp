// Draws the VELDRIX window into a PNG, headless, for the README:
//   veldrix-screenshot OUT.png
// Runs with private settings and a demonstration list, so the user's own
// settings are never touched. Set QT_SCALE_FACTOR to draw it scaled.
#include "platform/qt/qt_platform.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veldrix-screenshot OUT.png\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QApplication app(argc, argv);

    const QString list = home.filePath("repeaters.txt");
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    file.write("145.6000\r\n145.6250\r\n145.7125\r\n433.0752\r\n438.6500\r\n446.00625\r\n"
               "118.3500\r\n121.5000\r\n156.8000\r\n");
    file.close();
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "VELDRIX", "VELDRIX");
        s.setValue("Setup/File", list);
        s.setValue("Setup/Path", home.path());
    }

    veldrix::QtPlatform platform(home.filePath("ports").toStdString());
    veldrix::frmUBC780XLT window(platform.services());
    window.StartUp();
    window.show();
    // Long enough for the console's refresh to show all of the help text.
    QTimer::singleShot(200, &app, &QCoreApplication::quit);
    QApplication::exec();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
