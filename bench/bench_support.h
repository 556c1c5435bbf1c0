#pragma once
// What the benchmark's cases share: the simulated scanner as a child process,
// scripted boxes and dialogs, the wait for answers as it used to poll, and the
// processor clock.

#include "platform/busy_cursor.h"
#include "platform/file_dialog.h"
#include "platform/message_boxes.h"
#include "platform/qt/qt_pacer.h"
#include "platform/settings_store.h"

#include <QProcess>
#include <QStringList>
#include <map>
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

// The simulated scanner (or any program that serves a port) as a child process;
// SIGTERM makes the simulator save its memory.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { stop(); }
    // Starts it and waits until it prints `ready` on its standard output.
    bool start(const QString& program, const QStringList& args, const char* ready = "serving");
    void stop();
    // Its standard output after `ready`, once it has ended.
    QByteArray output() { return process_.readAllStandardOutput(); }

private:
    QProcess process_;
};

class AgreeingBoxes : public MessageBoxes {
public:
    void inform(const std::string& text, MessageIcon) override { lastInform = text; }
    bool confirm(const std::string&) override { return true; }
    std::string lastInform;
};

class ChosenFile : public FileDialog {
public:
    explicit ChosenFile(std::string path) : path_(std::move(path)) {}
    FileDialogResult show(const FileDialogRequest&) override { return {false, path_, {}}; }

private:
    std::string path_;
};

class NoCursor : public BusyCursor {
public:
    void showBusy() override {}
    void showNormal() override {}
};

// Settings in memory, so that the user's own are never touched.
class MemoryStore : public SettingsStore {
public:
    std::string read(const std::string& key, const std::string& fallback) override {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    void write(const std::string& key, const std::string& value) override { values[key] = value; }
    std::map<std::string, std::string> values;
};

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
