#pragma once
// What the benchmark's cases share: the simulated scanner as a child process,
// scripted boxes and dialogs, the wait for answers as it used to poll, and the
// processor clock.

#include "bench_case.h"
#include "child_process.h"
#include "fakes.h"
#include "platform/qt/qt_pacer.h"

#include <QStringList>
#include <string>

namespace veldrix::bench {

std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes);

// User and system time of this process so far, in seconds.
double ProcessCpuSeconds();
// Runs the event loop for `ms` with nothing of its own to do; the share of a
// core the process used meanwhile, in percent.
double IdleCpuPercent(int ms);
// Lets the answers still under way reach the simulator's log: every line answered.
void Drain(const std::string& logPath);

// The simulated scanner (or any program that serves a port) as a child process, and
// the platform's scripted stand-ins: the tests' own.
using testing::ChildProcess;
using testing::FakeCursor;
using testing::FakeFileDialog;
using testing::FakeMessageBoxes;
using testing::MemorySettings;

// One simulated scanner of a case: its port, linked in `portsDir`, its speed and reply
// delays, and the files of its traffic log and its memory.
struct SimulatorLine {
    int port = 1;
    std::string portsDir;
    int baud = 9600;
    double delayMs = 20;
    double jitterMs = 10;
    std::string log;
    std::string memory;
};
// The simulator's arguments for `line`, with the settings' seed and way of replying.
QStringList SimulatorArgs(const SimulatorLine& line, const BenchSettings& settings);

// Starts `child` and waits until it prints `ready` on its standard output; SIGTERM
// makes the simulator save its memory.
bool StartChild(ChildProcess& child, const QString& program, const QStringList& args,
                const char* ready = "serving");
// The text of the last box shown, "" for none.
std::string LastBox(const FakeMessageBoxes& boxes);

// The wait for answers as it was before it blocked for events: sleep 1 ms and
// yield, in turn. Only the benchmark keeps it, as the comparison.
class PollingPacer : public QtPacer {
public:
    void waitForEvents(std::int64_t) override {
        sleepMs(1);
        yieldOnce();
    }
};

} // namespace veldrix::bench
