#pragma once
// The real system behind veldrix-cli's environment: the terminal, the signals, the
// serial devices Qt knows, the folders.

#include "cli/environment.h"
#include "platform/settings_store.h"

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace veldrix::cli {

// A write to a closed pipe fails (EPIPE) and is reported like any other failure,
// instead of ending the program with SIGPIPE before it can say what was done. A
// standard stream closed by the caller is held by a descriptor on which writes fail
// (EBADF), so that no file opened later takes its number and gets the results. Called
// before anything else is opened.
void WritesFailInsteadOfEnding();

class SystemTerminal : public Terminal {
public:
    bool inputIsTerminal() const override;
    bool errorIsTerminal() const override;
    // Standard output is a terminal: results are shown there with control characters
    // escaped, and go to a file or a pipe byte for byte.
    bool outputIsTerminal() const;
    std::optional<std::string> readLine() override;
};

// Counts SIGINT, SIGTERM, SIGQUIT and SIGHUP (a terminal or an SSH session gone) from the
// moment it is made; a hang-up counts once, however often it comes. A signal also
// wakes the event loop, so a wait that sleeps until something happens notices it
// at once.
class SignalStop : public StopSignal {
public:
    SignalStop();
    ~SignalStop() override;
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

    int count() const override;
    int signal() const override;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The settings as the window left them, read only: a write goes nowhere. Passed over
// (`passedOver` says why: its file is no regular file) nothing is read either.
class ReadOnlySettings : public SettingsStore {
public:
    explicit ReadOnlySettings(SettingsStore& store, std::string passedOver = {})
        : store_(store), passedOver_(std::move(passedOver)) {}
    std::string read(const std::string& key, const std::string& fallback) override {
        return passedOver_.empty() ? store_.read(key, fallback) : fallback;
    }
    void write(const std::string&, const std::string&) override {}
    std::string passedOver() const override { return passedOver_; }

private:
    SettingsStore& store_;
    std::string passedOver_;
};

// Why the window's settings file is not to be read: a pipe would hang the reader.
// Empty when it may be.
std::string WindowSettingsPassedOver();

std::vector<SerialDevice> SystemSerialDevices();

// ~/.local/share/VELDRIX/backups (under $XDG_DATA_HOME when set).
std::string BackupFolder();
// ~/.local/share/VELDRIX/tag-changes.csv: the tags that tag replaced.
std::string TagLogPath();

// Local time's offset east of UTC now, in seconds.
long UtcOffsetNow();

} // namespace veldrix::cli
