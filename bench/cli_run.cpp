/*
 * Gives a benchmark case its own temporary folder, simulator and, if the route asks for it, a
 * ser2net and a delaying relay, then times a program against them. The calls have an order: start
 * brings up the chain from the simulator outwards, a run method launches the program and waits for
 * its exit, and finish takes the chain down and reads the traffic log. The files in the folder
 * link the steps, memory.txt being both what the simulator starts from and what memoryAfter
 * returns.
 */
#include "cli_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace veldrix::bench {

namespace {

constexpr int kRunMs = 30 * 60 * 1000;

} // namespace

// Sets only the note; `ran` is set by finish, which a case that failed to start does not reach.
CaseResult NotRun(const std::string& why) {
    CaseResult result;
    result.note = why;
    return result;
}

// `folder_` is taken from `dir_`, so `dir_` has to stay declared before it: members are
// initialised in declaration order.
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
    if (!StartChild(simulator_, QString::fromStdString(settings_.simPath), args)) {
        return "the simulator did not start: " + settings_.simPath;
    }
    // With `ser2net_` left null, deviceText and measuredRoundTripMs take the route as direct; an
    // added round trip is not applied.
    if (bench_.route == Route::Direct) {
        return {};
    }
    if (testing::Ser2netProgram().empty()) {
        return testing::MissingSer2netText();
    }
    // The options of the README's configuration for the scanner's machine.
    const std::string options =
        bench_.ser2netDefaults ? "" : "        chardelay: false\n        kickolduser: false\n";
    // device() resolves a link that the simulator provides, so the simulator has to be up by now.
    ser2net_ = std::make_unique<testing::Ser2netProcess>(device().toStdString(), bench_.baud,
                                                         folder_, options, !bench_.ser2netDefaults);
    if (!ser2net_->serving()) {
        return "ser2net did not serve " + device().toStdString();
    }
    if (bench_.addedRoundTripMs > 0) {
        const int port = bench_.route == Route::Raw ? ser2net_->rawPort() : ser2net_->rfc2217Port();
        // Half the delay for each direction, in whole milliseconds: 40 gives 20 each way.
        relay_ = std::make_unique<testing::DelayRelay>(port, bench_.addedRoundTripMs / 2);
        if (!relay_->serving()) {
            return "the delaying relay did not start";
        }
    }
    return {};
}

QString CliRun::deviceText() const {
    if (!ser2net_) {
        return device();
    }
    // The relay's port wins where there is one. The scheme still follows the route, since the
    // relay passes on to the ser2net port of that same route.
    const int port = relay_                       ? relay_->port()
                     : bench_.route == Route::Raw ? ser2net_->rawPort()
                                                  : ser2net_->rfc2217Port();
    return QString::fromStdString(bench_.route == Route::Raw ? "tcp" : "rfc2217") +
           "://127.0.0.1:" + QString::number(port);
}

// Runs a probe with the link's debug log switched on and reads the figure from its standard error:
// "round trip 23 ms" gives 23. A direct route gives 0 without a probe; a probe that does not end
// within a minute gives -1.
int CliRun::measuredRoundTripMs() {
    if (!ser2net_) {
        return 0;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LOGGING_RULES", "veldrix.link.debug=true");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(file("config")));
    child.setProcessEnvironment(env);
    child.start(QString::fromStdString(cliPath_),
                {"probe", "--device", deviceText(), "--baud", QString::number(bench_.baud)});
    if (!child.waitForFinished(60000)) {
        return -1;
    }
    const QString trace = QString::fromUtf8(child.readAllStandardError());
    const QString mark = "round trip ";
    const qsizetype at = trace.indexOf(mark);
    if (at < 0) {
        return -1;
    }
    return trace.mid(at + mark.size()).section(' ', 0, 0).toInt();
}

// canonicalFilePath is empty for a path that does not exist, so this is of use only once the
// simulator is running.
QString CliRun::device() const {
    return QFileInfo(QString::fromStdString(file("ports/COM1"))).canonicalFilePath();
}

CaseResult CliRun::run(QStringList args) {
    args << "--device" << deviceText() << "--baud" << QString::number(bench_.baud);
    return runProgram(QString::fromStdString(cliPath_), args, "veldrix-cli");
}

// Uses device(), not deviceText(): the case's ser2net and relay play no part here.
CaseResult CliRun::runRigmem(const std::string& rigmemPath, const std::string& output) {
    return runProgram(QString::fromStdString(rigmemPath),
                      {"-m", "8001", "-r", device(), "-s", QString::number(bench_.baud), "save",
                       QString::fromStdString(output)},
                      "rigmem");
}

// `script` should not be empty: runProgram would then connect the null device and skip its search
// for errors in the output.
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
    // Removed so that the child does not pick up the desktop session or the Qt platform the
    // benchmark itself runs under.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(variable);
    }
    // Settings and data go to the case's folder, which keeps the user's own out of the measurement
    // and lets BackupCase find the backup.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(file("config")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(file("data")));
    child.setProcessEnvironment(env);
    if (input.empty()) {
        child.setStandardInputFile(QProcess::nullDevice());
    } else {
        // From a file: the whole script is there before the clock starts.
        if (!WriteFile(file("input.txt"), input)) {
            return NotRun("cannot write " + file("input.txt"));
        }
        child.setStandardInputFile(QString::fromStdString(file("input.txt")));
    }
    QElapsedTimer clock;
    // Started before the launch and read before the output is collected, so the time covers
    // process start to exit.
    clock.start();
    child.start(program, args);
    const bool ended = child.waitForStarted(10000) && child.waitForFinished(kRunMs);
    result.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const std::string out = child.readAllStandardOutput().toStdString();
    const std::string err = child.readAllStandardError().toStdString();
    if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        // The error is cut at the end of its line. Without a line break find returns npos, and
        // substr then takes the rest of the text.
        result.note = std::string(name) + ": " + err;
    } else if (const std::size_t error = out.find("error");
               !input.empty() && error != std::string::npos) {
        // A script's errors come among rigctl's results, with an exit status of 0.
        result.note = std::string(name) + ": " + out.substr(error, out.find('\n', error) - error);
    }
    return result;
}

Traffic CliRun::finish(CaseResult& result) {
    // From the outside in, each part stopping before the one it is connected to. The log is read
    // after the simulator has stopped.
    relay_.reset();
    ser2net_.reset();
    simulator_.stop();
    const Traffic traffic =
        AddLineFigures(result, ReadFile(file("traffic.log")), bench_.baud).traffic;
    // Set even when the program failed; its error is then in the note.
    result.ran = true;
    return traffic;
}

std::string CliRun::memoryAfter() const {
    return ReadFile(file("memory.txt"));
}

} // namespace veldrix::bench
