#include "bench_flood.h"

#include "bench_support.h"
#include "bench_timing.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/std/std_files.h"
#include "shell/main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace veldrix::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClickEveryMs = 250;

// A running FNV-1a hash, so that checking the console costs no copy of the flood.
struct Digest {
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t size = 0;
    void add(std::string_view bytes) {
        for (char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        size += bytes.size();
    }
    bool operator==(const Digest& other) const { return hash == other.hash && size == other.size; }
};

// The real port, keeping a digest of what the window read since its last line
// went out (what the console must hold), and when each line left.
class TappedPort : public QtSerialPort {
public:
    using QtSerialPort::QtSerialPort;
    ReadResult readAll() override {
        ReadResult result = QtSerialPort::readAll();
        sinceLastWrite.add(result.text);
        read += result.text.size();
        return result;
    }
    MaybeFailure write(std::string_view bytes) override {
        // The console was cleared just before: what it holds from now on starts here.
        sinceLastWrite = Digest{};
        writes.push_back(Clock::now());
        return QtSerialPort::write(bytes);
    }
    Digest sinceLastWrite;
    std::size_t read = 0;
    std::vector<Clock::time_point> writes;
};

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

FloodResult RunFlood(const FloodCase& flood, const std::string& self) {
    FloodResult result;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string ports = folder + "/ports";
    QDir().mkpath(QString::fromStdString(ports));

    ChildProcess peer;
    QStringList args = {"--flood-peer", QString::fromStdString(ports), "--baud",
                        QString::number(flood.baud)};
    if (flood.baud > 0) {
        args << "--seconds" << QString::number(flood.seconds);
    } else {
        args << "--bytes" << QString::number(flood.bytes);
    }
    if (!StartChild(peer, QString::fromStdString(self), args)) {
        result.note = "the flood did not start";
        return result;
    }

    MemorySettings store;
    store.values = {
        {"Port", "1"}, {"Bd", flood.baud == 9600 ? "1" : "0"}, {"Sort", "0"}, {"Path", folder}};
    TappedPort serial(ports);
    FakeFileDialog dialog;
    dialog.choose(folder + "/unused.txt");
    FakeMessageBoxes boxes;
    StdFiles files;
    QtPacer pacer;
    FakeCursor cursor;
    frmUBC780XLT window({serial, store, dialog, boxes, files, pacer, cursor});
    if (flood.waiting != Waiting::Events) {
        window.console().setRefreshMs(0);
    }
    window.StartUp();
    window.show();
    (void)IdleCpuPercent(300);
    const double before = ResidentMb();

    QPushButton* send = window.findChild<QPushButton*>("cmdSend");
    window.findChild<QPushButton*>("chkOpen")->click();
    if (window.linkState() != LinkState::Connected) {
        result.note = "not connected: " + window.console().ConsoleText();
        return result;
    }
    // Clicks come from outside the window's thread, as the user's do.
    std::atomic<bool> clicking{true};
    std::vector<Clock::time_point> posted;
    // At full speed nothing clears the console, so that it holds the whole flood.
    std::thread clicker([&] {
        while (clicking && flood.baud > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kClickEveryMs));
            if (!clicking) {
                break;
            }
            posted.push_back(Clock::now());
            QMetaObject::invokeMethod(
                send, [send] { send->click(); }, Qt::QueuedConnection);
        }
    });

    const double cpu = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    // Until the peer has sent everything and the window has read it.
    QEventLoop loop;
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (!serial.isOpen() || ::access((ports + "/COM1").c_str(), F_OK) != 0) {
            loop.quit();
        }
    });
    done.start(100);
    loop.exec();
    done.stop();
    result.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    result.cpuPercent = 100.0 * (ProcessCpuSeconds() - cpu) / result.seconds;
    // The last clicks stop before the last look at the console.
    clicking = false;
    clicker.join();
    (void)IdleCpuPercent(200);
    window.console().flush();

    result.growthMb = ResidentMb() - before;
    result.bytes = serial.read;
    Digest shown;
    shown.add(window.console().ConsoleText());
    result.exact = shown == serial.sinceLastWrite;
    std::vector<double> latencies;
    // The first line is the probe; each click after it sends one.
    for (std::size_t k = 0; k < posted.size() && k + 1 < serial.writes.size(); ++k) {
        latencies.push_back(Ms(serial.writes[k + 1] - posted[k]));
    }
    result.clicks = static_cast<int>(latencies.size());
    result.clickMedianMs = Median(latencies);
    for (double ms : latencies) {
        result.clickMaxMs = std::max(result.clickMaxMs, ms);
    }
    if (posted.size() != latencies.size()) {
        result.note = std::to_string(posted.size() - latencies.size()) + " clicks unanswered";
    }
    window.close();
    peer.stop();
    result.ran = true;
    return result;
}

} // namespace veldrix::bench
