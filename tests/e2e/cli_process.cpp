/*
 * Runs the command-line program as a child process in a home of its own and collects its exit
 * status and output. The constructor lays out the folders, environment() points the child at them
 * and start() launches it. Then run() feeds it input and waits, while a caller of start() can end
 * it through StopWith().
 */
#include "cli_process.h"

#include "scanner_core.h"

#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/types.h>

namespace veldrix::testing {

namespace fs = std::filesystem;

QStringList At(int port, QStringList words) {
    return words << "--port" << QString::number(port) << "--baud"
                 << "19200";
}

QStringList Args(std::initializer_list<std::string> words, int port) {
    QStringList args;
    for (const std::string& word : words) {
        args << QString::fromStdString(word);
    }
    return At(port, args);
}

std::map<int, long> HeldChannels(const std::string& memoryFile) {
    std::map<int, long> held;
    std::istringstream in(TempDir::read(memoryFile));
    for (std::string line; std::getline(in, line);) {
        // Lines that do not parse and channels at frequency 0 are left out; if a channel comes
        // twice, its last non-zero frequency stays.
        if (auto parsed = sim::ParseChannelLine(line); parsed && parsed->second.frequency != 0) {
            held[parsed->first] = parsed->second.frequency;
        }
    }
    return held;
}

// `process` must still be running: Qt gives id 0 otherwise, and kill() on 0 signals the caller's
// own process group.
CliResult StopWith(QProcess& process, int signal) {
    ::kill(static_cast<pid_t>(process.processId()), signal);
    CliResult result;
    // A child that the signal itself ends counts as a crash, so status stays -1; one that catches
    // it and exits reports its code.
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit) {
        result.status = process.exitCode();
    }
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

CliHome::CliHome(const SimProcess& sim) : home_(sim.dir().file("home")) {
    fs::create_directories(home_ + "/config/VELDRIX");
    fs::create_directories(home_ + "/runtime");
    // Mode 0700, whatever the umask gave: the XDG rules want a runtime folder only its owner can
    // enter.
    fs::permissions(home_ + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory_symlink(sim.portsDir(), home_ + "/config/VELDRIX/ports");
}

QProcessEnvironment CliHome::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing of a display: the program must not need one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(name);
    }
    env.insert("HOME", QString::fromStdString(home_));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home_ + "/config"));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home_ + "/data"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home_ + "/runtime"));
    return env;
}

void CliHome::start(QProcess& process, const QStringList& args) {
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(QString::fromStdString(home_));
    process.start(VELDRIX_CLI_PATH, args);
    process.waitForStarted(10000);
}

CliResult CliHome::run(const QStringList& args, const std::string& input, int timeoutMs) {
    QProcess process;
    start(process, args);
    process.write(input.data(), static_cast<qint64>(input.size()));
    // Gives the child end of file once `input` is written; without it, a program reading to the
    // end would wait until the timeout.
    process.closeWriteChannel();
    CliResult result;
    if (!process.waitForFinished(timeoutMs)) {
        // Status stays -1 here, but what the child wrote before the kill is still collected below.
        process.kill();
        process.waitForFinished(5000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.status = process.exitCode();
    }
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

void CliHome::saveSettings(const std::string& setupSection) {
    // `setupSection` is only the lines under the header.
    TempDir::write_to(settingsFile(), "[Setup]\n" + setupSection);
}

} // namespace veldrix::testing
