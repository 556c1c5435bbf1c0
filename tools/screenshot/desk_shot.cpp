/*
 * Helpers for the pictures that need a live simulator: its input files are written first, then it
 * is started and polled for its port, with the event loop running during each wait.
 */
#include "desk_shot.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace veldrix::shot {

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool StartSimulator(QProcess& sim, const QString& simulator, const QString& ports,
                    const QStringList& more) {
    sim.start(simulator, QStringList{"--port", "1", "--ports-dir", ports} + more);
    QElapsedTimer started;
    started.start();
    // A new QFileInfo each pass, because one object caches what it read. Looks every 50 ms for up
    // to 10 seconds.
    while (!QFileInfo(ports + "/COM1").isSymLink() && started.elapsed() < 10000) {
        Wait(50);
    }
    if (!QFileInfo(ports + "/COM1").isSymLink()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", qPrintable(simulator));
        return false;
    }
    return true;
}

} // namespace veldrix::shot
