#pragma once
// The simulated scanner as a child process, serving a private ports folder, with its
// traffic log and its memory file there too.

#include "child_process.h"
#include "temp_dir.h"

#include <QStringList>
#include <string>

namespace veldrix::testing {

class SimProcess {
public:
    // Starts the simulator on COM `port` with extra arguments and, when given, the
    // channel lines of its memory to start from; waits until it serves.
    SimProcess(int port, int baud, QStringList extra = {}, const std::string& memory = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool serving() const { return serving_; }
    std::string portsDir() const { return dir_.file("ports"); }
    std::string logFile() const { return dir_.file("traffic.log"); }
    std::string memoryFile() const { return dir_.file("memory.txt"); }
    // Everything the simulator received, in order (from its log).
    std::string received() const;
    // Everything it sent back.
    std::string sent() const;
    // Ends the simulator (it saves its memory); true when it ended by itself cleanly.
    bool stop();
    // Kills it without saving: the device vanishes.
    void kill();
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    ChildProcess process_;
    bool serving_ = false;
};

} // namespace veldrix::testing
