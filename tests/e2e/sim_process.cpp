#include "sim_process.h"

#include "traffic_log.h"

#include <QElapsedTimer>
#include <csignal>
#include <fstream>
#include <sstream>

namespace veldrix::testing {

SimProcess::SimProcess(int port, int baud, QStringList extra, const std::string& memory) {
    if (!memory.empty())
        TempDir::write_to(memoryFile(), memory);
    QStringList args = {"--port",      QString::number(port),
                        "--ports-dir", QString::fromStdString(portsDir()),
                        "--baud",      QString::number(baud),
                        "--log",       QString::fromStdString(logFile()),
                        "--memory",    QString::fromStdString(memoryFile())};
    args += extra;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(VELDRIX_SIM_PATH, args);
    if (!process_.waitForStarted(10000))
        return;
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (t.elapsed() < 10000 && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(100);
        out += process_.readAllStandardOutput();
        if (out.contains("serving")) {
            serving_ = true;
            return;
        }
    }
}

SimProcess::~SimProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

bool SimProcess::stop() {
    if (process_.state() == QProcess::NotRunning)
        return process_.exitStatus() == QProcess::NormalExit;
    process_.terminate();
    if (!process_.waitForFinished(10000))
        return false;
    return process_.exitStatus() == QProcess::NormalExit;
}

void SimProcess::kill() {
    process_.kill();
    process_.waitForFinished(5000);
}

namespace {

std::string readLog(const std::string& path, const std::string& direction) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return sim::BytesOfDirection(text.str(), direction);
}

} // namespace

std::string SimProcess::sent() const {
    return readLog(logFile(), "tx");
}

std::string SimProcess::received() const {
    return readLog(logFile(), "rx");
}

} // namespace veldrix::testing
