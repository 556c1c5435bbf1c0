#pragma once
// One case of a program run as a user runs it: a folder of its own, a fresh simulated
// scanner, and the program (veldrix-cli or one of Hamlib's tools) timed from its
// start to its exit.

#include "bench_case.h"
#include "bench_support.h"
#include "bench_timing.h"
#include "delay_relay.h"
#include "ser2net_process.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace veldrix::bench {

// How veldrix-cli reaches the simulator's pseudo-terminal: directly, or through
// ser2net on the loopback (raw or RFC 2217), with a relay adding a round trip.
enum class Route { Direct, Raw, Rfc2217 };

struct CliCase {
    int baud = 9600;
    double delayMs = 20;
    double jitterMs = 10;
    Route route = Route::Direct;
    int addedRoundTripMs = 0; // through ser2net only: the relay's, both ways together
    // Through ser2net only: its own defaults, where the README's configuration turns
    // chardelay off and its accepters' Nagle (tcp(nodelay)).
    bool ser2netDefaults = false;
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
    // What veldrix-cli is given as --device: the simulator's device, or ser2net's port
    // (through the relay) as the case's route has it.
    QString deviceText() const;
    // The round trip veldrix-cli measured on connecting (its trace, from a probe);
    // -1 when it said none.
    int measuredRoundTripMs();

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
    std::unique_ptr<testing::Ser2netProcess> ser2net_;
    std::unique_ptr<testing::DelayRelay> relay_;
};

} // namespace veldrix::bench
