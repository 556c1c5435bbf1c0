/*
 * Gives the benchmark's cases their common groundwork: whole files read and written, the
 * simulator's arguments, child processes waited for until they are ready, and processor time.
 * IdleCpuPercent and Drain run Qt events while they wait, so a window that is open goes on
 * working. Drain follows another process through its log, which it reads again on each pass.
 */
#include "bench_support.h"

#include "bench_checks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace veldrix::bench {

namespace {
constexpr int kStartMs = 10000;
constexpr int kDrainMs = 3000; // answers still on the line when a transfer returns
} // namespace

// A file that cannot be opened reads as "", the same as an empty one. Binary mode keeps every
// byte, so a log's size can serve as an offset into it, as RunInWindow's logStart does.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// Delays go out with three decimals and a point in any locale: 20 becomes "20.000".
QStringList SimulatorArgs(const SimulatorLine& line, const BenchSettings& settings) {
    auto number = [](double value) { return QString::number(value, 'f', 3); };
    QStringList args = {"--port",      QString::number(line.port),
                        "--ports-dir", QString::fromStdString(line.portsDir),
                        "--baud",      QString::number(line.baud),
                        "--delay-ms",  number(line.delayMs),
                        "--jitter-ms", number(line.jitterMs),
                        "--seed",      QString::number(settings.seed),
                        "--log",       QString::fromStdString(line.log),
                        "--memory",    QString::fromStdString(line.memory)};
    if (settings.replies == Replies::Overlapping) {
        args << "--overlap-replies";
    }
    return args;
}

// Counts all threads of this process but not its children, so the simulator's own work stays out.
// Callers use the difference of two readings.
double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double IdleCpuPercent(int ms) {
    QElapsedTimer clock;
    const double cpu = ProcessCpuSeconds();
    clock.start();
    // A loop of its own: quitting the application would close the window too.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // Divides by the time measured, not by `ms`, since the loop may end late: 0.05 s of processor
    // time in 1 s gives 5. Several busy threads can exceed 100.
    return wall > 0 ? 100.0 * (ProcessCpuSeconds() - cpu) / wall : 0.0;
}

// Gives up without a word after kDrainMs, so a command that is never answered cannot hang the
// benchmark.
void Drain(const std::string& logPath) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kDrainMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const Traffic traffic = ParseTrafficLog(ReadFile(logPath));
        if (traffic.answers >= traffic.exchanges.size()) {
            return;
        }
    }
}

bool StartChild(ChildProcess& child, const QString& program, const QStringList& args,
                const char* ready) {
    std::vector<std::string> words;
    for (const QString& arg : args) {
        words.push_back(arg.toStdString());
    }
    // A failed start skips the wait; false therefore means either no start or no `ready` within
    // kStartMs.
    return child.start(program.toStdString(), words) && child.waitForOutput(ready, kStartMs);
}

std::string LastBox(const FakeMessageBoxes& boxes) {
    return boxes.shown.empty() ? std::string() : boxes.shown.back().text;
}

} // namespace veldrix::bench
