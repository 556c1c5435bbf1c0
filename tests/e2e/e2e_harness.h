#pragma once
// The real window, the real serial code and the simulated scanner on a
// pseudo-terminal. Only the modal boxes, the dialogs and the settings are scripted.

#include "fakes.h"
#include "platform/qt/qt_pacer.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/std/std_files.h"
#include "qt_wait.h"
#include "shell/main_window.h"
#include "sim_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <map>
#include <memory>

namespace veldrix::testing {

// The real sleeps, yields and waits, on a clock that runs ten times slower: a simulator held
// up by a busy machine still answers within the program's deadline, so only the
// tests of a silent or garbled scanner, which set the real clock, meet it.
class PatientPacer : public Pacer {
public:
    void sleepMs(int ms) override { real_.sleepMs(ms); }
    void yieldOnce() override { real_.yieldOnce(); }
    void waitForEvents(std::int64_t deadlineMs) override {
        real_.waitForEvents(deadlineMs * slowdown_);
    }
    std::int64_t nowMs() override { return real_.nowMs() / slowdown_; }
    void useRealClock() { slowdown_ = 1; }

private:
    QtPacer real_;
    std::int64_t slowdown_ = 10;
};

// The real port, counting what the window has read from it.
class CountingSerialPort : public QtSerialPort {
public:
    using QtSerialPort::QtSerialPort;
    ReadResult readAll() override {
        ReadResult result = QtSerialPort::readAll();
        read += result.text.size();
        return result;
    }
    std::size_t read = 0;
};

struct E2eHarness {
    // `stored`: settings stored before the start, beside the port, speed and folder.
    explicit E2eHarness(int port, int baud, QStringList simArgs = {},
                        const std::string& memory = {},
                        const std::map<std::string, std::string>& stored = {})
        : sim(port, baud, std::move(simArgs), memory), serial(sim.portsDir()), comPort(port),
          baud(baud) {
        window = std::make_unique<frmUBC780XLT>(
            PlatformServices{serial, settings, dialog, messages, files, pacer, cursor});
        settings.values = {{"Port", std::to_string(port)},
                           {"Bd", baud == 9600 ? "1" : "0"},
                           {"Sort", "0"},
                           {"Path", sim.dir().path().string()}};
        for (const auto& [key, value] : stored) {
            settings.values[key] = value;
        }
        window->StartUp();
        window->show();
    }

    template <class W = QWidget> W* find(const char* name) { return window->findChild<W*>(name); }
    void click(const char* name) { find<QPushButton>(name)->click(); }
    void pressOpen() { find<QPushButton>("chkOpen")->click(); }
    bool connected() { return window->linkState() == LinkState::Connected; }
    const std::string& console() { return window->console().ConsoleText(); }
    // Waits until the simulator has received `bytes` (in total, from its start).
    bool simReceived(const std::string& bytes, int ms = 5000) {
        return waitUntil([&] { return sim.received().find(bytes) != std::string::npos; }, ms);
    }

    SimProcess sim;
    CountingSerialPort serial;
    MemorySettings settings;
    FakeFileDialog dialog;
    FakeMessageBoxes messages;
    StdFiles files;
    PatientPacer pacer;
    FakeCursor cursor;
    int comPort;
    int baud;
    std::unique_ptr<frmUBC780XLT> window;
};

} // namespace veldrix::testing
