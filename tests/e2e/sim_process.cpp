/*
 * Runs the simulator program as a child and watches it from outside, through its output, its exit
 * status and the traffic log on disk. The log is read anew on each call, so it can still be read
 * after the child has ended.
 */
#include "sim_process.h"

#include "traffic_log.h"

#include <fstream>
#include <sstream>

namespace veldrix::testing {

SimProcess::SimProcess(int port, int baud, QStringList extra, const std::string& memory) {
    if (!memory.empty()) {
        TempDir::write_to(memoryFile(), memory);
    }
    std::vector<std::string> args = {"--port",   std::to_string(port), "--ports-dir", portsDir(),
                                     "--baud",   std::to_string(baud), "--log",       logFile(),
                                     "--memory", memoryFile()};
    for (const QString& arg : extra) {
        args.push_back(arg.toStdString());
    }
    // A start that fails skips the wait and leaves serving_ false for the test to assert.
    serving_ = process_.start(VELDRIX_SIM_PATH, args) && process_.waitForOutput("serving");
}

SimProcess::~SimProcess() {
    process_.stop(5000);
}

bool SimProcess::stop() {
    const int status = process_.stop();
    return status >= 0 && status < 128; // it ended by itself, not by a signal
}

void SimProcess::kill() {
    process_.kill();
}

namespace {

// A log that cannot be opened reaches BytesOfDirection as empty text, not as an error.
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
