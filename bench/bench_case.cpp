#include "bench_case.h"

#include "bench_checks.h"
#include "channels/console.h"
#include "channels/run_state.h"
#include "channels/scanner.h"
#include "link/command_channel.h"
#include "platform/qt/qt_pacer.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/std/std_files.h"
#include "transfer/transfers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

namespace veldrix::bench {

namespace {

constexpr int kPort = 1;
constexpr int kStartMs = 10000;
constexpr int kDrainMs = 3000; // answers still on the line when a transfer returns

class QuietView : public TransferView {
public:
    void setProgressRange(int, int) override {}
    void setProgressValue(int) override {}
    void setFileCommandEnabled(bool) override {}
    int openValue() const override { return 1; }
    bool closing() const override { return false; }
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

// The simulated scanner as a child process; SIGTERM makes it save its memory.
class Simulator {
public:
    bool start(const QString& program, const QStringList& args) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef __linux__
        // A benchmark stopped half-way takes its simulator with it.
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        process_.start(program, args);
        if (!process_.waitForStarted(kStartMs))
            return false;
        QElapsedTimer clock;
        clock.start();
        QByteArray out;
        while (clock.elapsed() < kStartMs && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(100);
            out += process_.readAllStandardOutput();
            if (out.contains("serving"))
                return true;
        }
        return false;
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(kStartMs)) {
            process_.kill();
            process_.waitForFinished(kStartMs);
        }
    }
    ~Simulator() {
        stop();
    }

private:
    QProcess process_;
};

// Lets the answers still under way reach the simulator's log: every line answered.
void Drain(const std::string& logPath) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kDrainMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const Traffic traffic = ParseTrafficLog(ReadFile(logPath));
        if (traffic.answers >= traffic.exchanges.size())
            return;
    }
}

QString Number(double value) {
    return QString::number(value, 'f', 3);
}

} // namespace

const char* OperationName(Operation operation) {
    return operation == Operation::Upload ? "upload" : "read-back";
}

const char* PacingName(Pacing pacing) {
    return pacing == Pacing::FixedPauses ? "before" : "after";
}

CaseResult RunCase(const BenchCase& bench, const BenchSettings& settings) {
    CaseResult result;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.note = "no temporary folder";
        return result;
    }
    const std::string folder = dir.path().toStdString();
    const std::string ports = folder + "/ports";
    const std::string log = folder + "/traffic.log";
    const std::string memory = folder + "/memory.txt";
    const std::string output =
        folder + (bench.operation == Operation::Upload ? "/report.txt" : "/readback.txt");
    QDir().mkpath(QString::fromStdString(ports));

    RunState state;
    const bool upload = bench.operation == Operation::Upload;
    FillChannelList(state, upload ? settings.channels : scanner::kChannels);
    state.OutputFile = folder + "/report.txt";
    state.WorkDir = folder;
    std::string startMemory;
    if (!upload) {
        // Read-backs find the channels already programmed, whatever an upload would do.
        startMemory = MemoryText(state.Channels, scanner::kChannels);
        if (!WriteFile(memory, startMemory)) {
            result.note = "cannot write " + memory;
            return result;
        }
    }

    Simulator simulator;
    const QStringList args = {
        "--port",      QString::number(kPort),      "--ports-dir", QString::fromStdString(ports),
        "--baud",      QString::number(bench.baud), "--delay-ms",  Number(bench.delayMs),
        "--jitter-ms", Number(bench.jitterMs),      "--seed",      QString::number(settings.seed),
        "--log",       QString::fromStdString(log), "--memory",    QString::fromStdString(memory)};
    if (!simulator.start(QString::fromStdString(settings.simPath), args)) {
        result.note = "the simulator did not start: " + settings.simPath;
        return result;
    }

    AgreeingBoxes boxes;
    {
        QtSerialPort serial(ports);
        if (MaybeFailure failure = serial.open(kPort, bench.baud)) {
            result.note = "cannot open COM1: " + failure->description;
            return result;
        }
        BufferConsole console;
        CommandChannel channel(serial, console, state);
        QuietView view;
        ChosenFile dialog(output);
        StdFiles files;
        QtPacer pacer;
        NoCursor cursor;
        TransferContext context{state,  console, view,  channel, boxes,
                                dialog, files,   pacer, cursor,  bench.pacing};

        QElapsedTimer clock;
        clock.start();
        if (upload)
            UploadChannels(context);
        else
            ReadBackChannels(context);
        result.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (upload && boxes.lastInform != state.OutputFile + " generated")
            result.note = "no report: " + console.ConsoleText();
        Drain(log);
        (void)serial.close();
    }
    simulator.stop();

    const Traffic traffic = ParseTrafficLog(ReadFile(log));
    const double bits =
        10.0 * static_cast<double>(traffic.bytesToScanner + traffic.bytesFromScanner);
    result.wireSeconds = bits / bench.baud;
    result.delaySeconds = static_cast<double>(traffic.answers) * bench.delayMs / 1000.0;
    const std::vector<std::string> lines = FileLines(ReadFile(output));
    if (upload) {
        result.checked = settings.channels;
        result.misattributed = MisattributedUploads(state.Channels, settings.channels, lines,
                                                    ReadFile(memory), traffic);
    } else {
        result.checked = scanner::kChannels;
        result.misattributed = MisattributedReadBacks(lines, startMemory, traffic);
    }
    result.ran = true;
    return result;
}

} // namespace veldrix::bench
