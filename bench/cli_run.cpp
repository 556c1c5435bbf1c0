/*
 * Gives one program run its own temporary folder, simulator and environment, and times the program
 * from launch to exit. The calls have an order: start writes the memory file and launches the
 * simulator, one of the run methods needs the device that creates, finish stops the simulator and
 * reads its log, and only then does memoryAfter give the final state. The folder links these
 * steps, with memory.txt serving as both the simulator's starting memory and its saved result.
 */
#include "cli_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace veldrix::bench {

namespace {

// Thirty minutes, 1,800,000 ms: the limit after which a program still running is treated as
// failed.
constexpr int kRunMs = 30 * 60 * 1000;

} // namespace

// Leaves `ran` unset, which is how the tables tell this from a case that ran and reported a
// problem.
CaseResult NotRun(const std::string& why) {
    CaseResult result;
    result.note = why;
    return result;
}

// folder_ is taken from dir_, so dir_ must stay declared before it in the class: members are
// initialised in that order.
CliRun::CliRun(const CliCase& bench, const BenchSettings& settings, std::string cliPath)
    : bench_(bench), settings_(settings), cliPath_(std::move(cliPath)),
      folder_(dir_.path().toStdString()) {
    QDir().mkpath(QString::fromStdString(folder_ + "/ports"));
}

std::string CliRun::start(const std::string& memory) {
    if (!WriteFile(file("memory.txt"), memory)) {
        return "cannot write " + file("memory.txt");
    }
    const QStringList args =
        SimulatorArgs({1, file("ports"), bench_.baud, bench_.delayMs, bench_.jitterMs,
                       file("traffic.log"), file("memory.txt")},
                      settings_);
    // The child is a member, so the simulator keeps running after start returns, until finish
    // stops it.
    if (!StartChild(simulator_, QString::fromStdString(settings_.simPath), args)) {
        return "the simulator did not start: " + settings_.simPath;
    }
    return {};
}

QString CliRun::device() const {
    // canonicalFilePath gives an empty string when the link does not exist, so this is of use only
    // after start has succeeded.
    return QFileInfo(QString::fromStdString(file("ports/COM1"))).canonicalFilePath();
}

CaseResult CliRun::run(QStringList args) {
    args << "--device" << device() << "--baud" << QString::number(bench_.baud);
    return runProgram(QString::fromStdString(cliPath_), args, "veldrix-cli");
}

CaseResult CliRun::runRigmem(const std::string& rigmemPath, const std::string& output) {
    return runProgram(QString::fromStdString(rigmemPath),
                      {"-m", "8001", "-r", device(), "-s", QString::number(bench_.baud), "save",
                       QString::fromStdString(output)},
                      "rigmem");
}

CaseResult CliRun::runRigctl(const std::string& rigctlPath, const std::string& script) {
    return runProgram(QString::fromStdString(rigctlPath),
                      {"-m", "8001", "-r", device(), "-s", QString::number(bench_.baud), "-"},
                      "rigctl", script);
}

CaseResult CliRun::runProgram(const QString& program, const QStringList& args, const char* name,
                              const std::string& input) {
    CaseResult result;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these the program cannot reach the desktop of whoever runs the bench.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(variable);
    }
    // Settings and data go to the case's folder, so the user's own files neither affect the run
    // nor are touched through these paths.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(file("config")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(file("data")));
    child.setProcessEnvironment(env);
    if (input.empty()) {
        // Reading gives end of file at once, where an inherited terminal could leave the program
        // waiting.
        child.setStandardInputFile(QProcess::nullDevice());
    } else {
        // From a file: the whole script is there before the clock starts.
        if (!WriteFile(file("input.txt"), input)) {
            return NotRun("cannot write " + file("input.txt"));
        }
        child.setStandardInputFile(QString::fromStdString(file("input.txt")));
    }
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    // Up to 10 s to start; the long wait is entered only if that succeeded.
    const bool ended = child.waitForStarted(10000) && child.waitForFinished(kRunMs);
    // Taken before the output is collected, so that work is not timed.
    result.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const std::string out = child.readAllStandardOutput().toStdString();
    const std::string err = child.readAllStandardError().toStdString();
    if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        // The note alone records the failure, and the time measured so far stays in the result.
        result.note = std::string(name) + ": " + err;
    } else if (const std::size_t error = out.find("error");
               !input.empty() && error != std::string::npos) {
        // A script's errors come among rigctl's results, with an exit status of 0.
        result.note = std::string(name) + ": " + out.substr(error, out.find('\n', error) - error);
    }
    return result;
}

Traffic CliRun::finish(CaseResult& result) {
    // Must come first: the log read below, and the memory read by memoryAfter, are final only
    // after the stop.
    simulator_.stop();
    const Traffic traffic =
        AddLineFigures(result, ReadFile(file("traffic.log")), bench_.baud).traffic;
    // Set even when the program failed; a failed run is told by its note.
    result.ran = true;
    return traffic;
}

std::string CliRun::memoryAfter() const {
    return ReadFile(file("memory.txt"));
}

} // namespace veldrix::bench
