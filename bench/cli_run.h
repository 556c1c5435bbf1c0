#pragma once
// One case of a program run as a user runs it: a folder of its own, a fresh simulated
// scanner, and the program (veldrix-cli or one of Hamlib's tools) timed from its
// start to its exit.

#include "bench_case.h"
#include "bench_support.h"
#include "bench_timing.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace veldrix::bench {

struct CliCase {
    int baud = 9600;
    double delayMs = 20;
    double jitterMs = 10;
};

// A case that could not be set up, and why.
CaseResult NotRun(const std::string& why);

class CliRun {
public:
    CliRun(const CliCase& bench, const BenchSettings& settings, std::string cliPath);

    std::string file(const std::string& name) const { return folder_ + "/" + name; }

    // Starts the simulator holding `memory`; empty when it serves, else why not.
    std::string start(const std::string& memory);

    // The simulator's device, its link resolved.
    QString device() const;

    // veldrix-cli on the simulator's device at the case's speed.
    CaseResult run(QStringList args);
    // Hamlib's rigmem saving every channel into `output`.
    CaseResult runRigmem(const std::string& rigmemPath, const std::string& output);
    // Hamlib's rigctl working through the commands in `script`, read from its
    // standard input. rigctl ends with 0 whatever a command met: an error it prints
    // among its results is noted.
    CaseResult runRigctl(const std::string& rigctlPath, const std::string& script);

    // Stops the simulator (it saves its memory) and adds the line's figures.
    Traffic finish(CaseResult& result);

    std::string memoryAfter() const;

private:
    // `input`: the program's standard input (none when empty).
    CaseResult runProgram(const QString& program, const QStringList& args, const char* name,
                          const std::string& input = {});

    CliCase bench_;
    BenchSettings settings_;
    std::string cliPath_;
    QTemporaryDir dir_;
    std::string folder_;
    ChildProcess simulator_;
};

} // namespace veldrix::bench
