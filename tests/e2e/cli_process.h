#pragma once
// veldrix-cli as a child process against a simulated scanner: a private home with
// the window's settings folder (its ports folder is the simulator's) and data folder,
// and no display at all.

#include "holds.h"
#include "sim_process.h"

#include <QProcess>
#include <QStringList>
#include <initializer_list>
#include <map>
#include <string>

namespace veldrix::testing {

// `words`, then the simulator's port `port` at 19200 baud.
QStringList At(int port, QStringList words);
// The same, of plain strings.
QStringList Args(std::initializer_list<std::string> words, int port);

// The channels a simulator's memory file holds with a frequency (in 100 Hz).
std::map<int, long> HeldChannels(const std::string& memoryFile);

struct CliResult {
    int status = -1; // the exit status; -1 when it did not end by itself in time
    std::string out;
    std::string err;
};

// Sends `signal` to a program that start() started and waits for it to end: its exit
// status (-1 when it did not end by itself in time) and what it wrote.
CliResult StopWith(QProcess& process, int signal);

class CliHome {
public:
    explicit CliHome(const SimProcess& sim);

    // Runs veldrix-cli with `args` and `input` on its standard input.
    CliResult run(const QStringList& args, const std::string& input = {}, int timeoutMs = 90000);
    // Starts it and returns at once; the caller waits for it, or stops it with StopWith.
    void start(QProcess& process, const QStringList& args);

    // The window's settings file, as the window writes it.
    void saveSettings(const std::string& setupSection);
    std::string settingsFile() const { return home_ + "/config/VELDRIX/VELDRIX.conf"; }
    std::string backups() const { return home_ + "/data/VELDRIX/backups"; }
    const std::string& home() const { return home_; }

private:
    QProcessEnvironment environment() const;
    std::string home_;
};

} // namespace veldrix::testing
