/*
 * Runs one benchmark case from start to finish in a temporary folder: it prepares the channel list
 * and the memory file, starts a simulator on a port folder, makes the transfer, and turns the
 * traffic log and the output file into figures and error counts. RunCase is the entry; it hands
 * the transfer itself to RunRigmem, RunHeadless or RunInWindow, which return a TransferRun. The
 * runners and the checks meet in files: the log, the output and the simulator's memory. The
 * simulator has to be up before a runner opens the port and stopped before those files are read.
 */
#include "bench_case.h"

#include "bench_checks.h"
#include "bench_run.h"
#include "bench_support.h"
#include "bench_timing.h"
#include "channels/console.h"
#include "channels/scanner.h"
#include "link/command_channel.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/std/std_files.h"
#include "transfer/transfers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace veldrix::bench {

namespace {

// Stands in for the window in a headless run. Progress and button changes are dropped, and the two
// questions get constant answers, so nothing about the view changes or interrupts a transfer.
class QuietView : public TransferView {
public:
    void setProgressRange(int, int) override {}
    void setProgressValue(int) override {}
    void setFileCommandEnabled(bool) override {}
    int openValue() const override { return 1; }
    bool closing() const override { return false; }
};

} // namespace

const char* OperationName(Operation operation) {
    switch (operation) {
    case Operation::Upload:
        return "upload";
    case Operation::ReadBack:
        return "read-back";
    case Operation::RigmemSave:
        return "Hamlib rigmem save";
    }
    // Reached only by a value outside the enum. With no default in the switch, a compiler can warn
    // when a new operation has no name here.
    return "?";
}

std::string TransferLabel(Operation operation, int channels) {
    if (operation == Operation::RigmemSave) {
        return std::string(OperationName(operation)) + ", " + std::to_string(channels) +
               " channels";
    }
    return std::string(OperationName(operation)) + " " + std::to_string(channels);
}

// Hamlib's rigmem saving every channel into `paths.output`; timed from its start to its
// end, its opening exchanges included, as a user waits for it.
TransferRun RunRigmem(const BenchCase& bench, const BenchSettings& settings,
                      const CasePaths& paths) {
    TransferRun run;
    // Marks where the log ends before rigmem starts, so that RunCase times only the lines rigmem
    // caused.
    run.logStart = ReadFile(paths.log).size();
    QProcess rigmem;
    // Errors from rigmem appear on the benchmark's own error stream, while its standard output
    // stays in the QProcess.
    rigmem.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    rigmem.start(QString::fromStdString(settings.rigmemPath),
                 {"-m", "8001", "-r", QString::fromStdString(paths.ports + "/COM1"), "-s",
                  QString::number(bench.baud), "save", QString::fromStdString(paths.output)});
    // Returning here leaves `ran` as it was, so RunCase reports the note and skips every check.
    // The limit is 10 seconds.
    if (!rigmem.waitForStarted(10000)) {
        run.note = "rigmem did not start: " + settings.rigmemPath;
        return run;
    }
    // -1 means no time limit: a slow line can make a save of all channels long.
    const bool ended = rigmem.waitForFinished(-1);
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // A failed save is noted but still counts as run: its output is checked all the same, and
    // channels it never wrote show up as misattributed.
    if (!ended || rigmem.exitStatus() != QProcess::NormalExit || rigmem.exitCode() != 0) {
        run.note = "rigmem failed, exit " + std::to_string(rigmem.exitCode());
    }
    // Comes after the clock has been read, so this step is not in the measured time.
    Drain(paths.log);
    run.ran = true;
    return run;
}

const char* WaitingName(Waiting waiting) {
    switch (waiting) {
    case Waiting::FixedPauses:
        return "before";
    case Waiting::Polling:
        return "polling";
    case Waiting::Events:
        return "after";
    }
    return "?";
}

// Every value other than Headless is named "window".
const char* WhereName(Where where) {
    return where == Where::Headless ? "headless" : "window";
}

const char* RepliesName(Replies replies) {
    return replies == Replies::OneAfterAnother ? "one after another" : "overlapping";
}

// Performs an upload or a read-back in this process, with a real serial port but fakes for the
// dialogs, message boxes and cursor. It works on a copy of `list`, and hands the copy's channels
// back in `run.table` because the upload check compares against the rows as the transfer left
// them.
TransferRun RunHeadless(const BenchCase& bench, const BenchSettings& settings,
                        const CasePaths& paths, const RunState& list) {
    TransferRun run;
    RunState state = list;
    // For an upload this is the same path as `paths.output`, where RunCase later looks for the
    // report.
    state.OutputFile = paths.folder + "/Output.txt";
    state.WorkDir = paths.folder;
    FakeMessageBoxes boxes;
    QtSerialPort serial(paths.ports);
    if (MaybeFailure failure = serial.open(kPort, bench.baud)) {
        run.note = "cannot open COM1: " + failure->description;
        return run;
    }
    BufferConsole console;
    CommandChannel channel(serial, console, state);
    QuietView view;
    FakeFileDialog dialog;
    // The file choice is made in advance, as nobody is there to answer a dialog.
    dialog.choose(paths.output);
    StdFiles files;
    QtPacer events;
    PollingPacer polling;
    // The cast gives both branches the common type Pacer; the two pacer classes would not
    // otherwise combine in one conditional. FixedPauses also gets the event pacer, and differs
    // from Events through `pacing` below.
    Pacer& pacer = bench.waiting == Waiting::Polling ? static_cast<Pacer&>(polling) : events;
    FakeCursor cursor;
    const Pacing pacing =
        bench.waiting == Waiting::FixedPauses ? Pacing::FixedPauses : Pacing::AwaitAnswers;
    TransferContext context{state,  console, view,  channel, boxes,
                            dialog, files,   pacer, cursor,  pacing};

    (void)IdleCpuPercent(1000); // what connecting set going (repaints, timers) ends
    // Measured before the transfer's clock and processor baseline are taken, so quiet time counts
    // in neither.
    run.idleCpuPercent = IdleCpuPercent(settings.idleMs);
    const double cpu = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    if (bench.operation == Operation::Upload) {
        UploadChannels(context);
    } else {
        ReadBackChannels(context);
    }
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    run.cpuSeconds = ProcessCpuSeconds() - cpu;
    // The last message box is the sign that an upload finished. Without it the console text goes
    // into the note, and the run is still checked.
    if (bench.operation == Operation::Upload && LastBox(boxes) != state.OutputFile + " generated") {
        run.note = "no report: " + console.ConsoleText();
    }
    Drain(paths.log);
    (void)serial.close();
    run.table = state.Channels;
    run.ran = true;
    return run;
}

CaseResult RunCase(const BenchCase& bench, const BenchSettings& settings) {
    CaseResult result;
    // Removes the folder with everything in it when it goes out of scope, so each file must be
    // read before RunCase returns. Declared before the simulator, it is destroyed after it.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.note = "no temporary folder";
        return result;
    }
    CasePaths paths;
    paths.folder = dir.path().toStdString();
    paths.ports = paths.folder + "/ports";
    paths.log = paths.folder + "/traffic.log";
    const std::string memory = paths.folder + "/memory.txt";
    const bool upload = bench.operation == Operation::Upload;
    const bool hamlib = bench.operation == Operation::RigmemSave;
    paths.output = paths.folder + (upload   ? "/Output.txt"
                                   : hamlib ? "/rigmem.csv"
                                            : "/readback.txt");
    // Checked before any process is started; the case then comes back with `ran` false and a
    // reason.
    if (hamlib && settings.rigmemPath.empty()) {
        result.note = "Hamlib's rigmem is not installed (libhamlib-utils)";
        return result;
    }
    QDir().mkpath(QString::fromStdString(paths.ports));

    RunState list;
    FillChannelList(list, upload ? settings.channels : scanner::kChannels);
    std::string startMemory;
    if (!upload) {
        // Read-backs find the channels already programmed, whatever an upload would do.
        startMemory = MemoryText(list.Channels, scanner::kChannels);
        // Written before the simulator starts, since it is given this path. An upload writes no
        // such file beforehand.
        if (!WriteFile(memory, startMemory)) {
            result.note = "cannot write " + memory;
            return result;
        }
    }

    ChildProcess simulator;
    const QStringList args = SimulatorArgs(
        {kPort, paths.ports, bench.baud, bench.delayMs, bench.jitterMs, paths.log, memory},
        settings);
    if (!StartChild(simulator, QString::fromStdString(settings.simPath), args)) {
        result.note = "the simulator did not start: " + settings.simPath;
        return result;
    }
    // Hamlib is tested first, so `where` has no effect on a rigmem case.
    const TransferRun run = hamlib ? RunRigmem(bench, settings, paths)
                            : bench.where == Where::Window
                                ? RunInWindow(bench, settings, paths, list)
                                : RunHeadless(bench, settings, paths, list);
    // Stopped before the log and memory files are read, so that neither can change during the
    // checks.
    simulator.stop();
    result.note = run.note;
    if (!run.ran) {
        return result;
    }
    result.seconds = run.seconds;
    result.cpuSeconds = run.cpuSeconds;
    result.idleCpuPercent = run.idleCpuPercent;

    const std::string log = ReadFile(paths.log);
    // The min keeps substr from throwing when the log is shorter than logStart. With 1200
    // characters and a logStart of 300, the last 900 are timed. The view points into `log`, which
    // must outlive it.
    const std::string_view transfer =
        std::string_view(log).substr(std::min(run.logStart, log.size()));
    const LineTiming timing = AddLineFigures(result, transfer, bench.baud).timing;
    result.turnaroundMs = Median(timing.turnaroundsMs);
    for (double ms : timing.turnaroundsMs) {
        // Milliseconds to seconds: turnarounds of 4 and 6 ms add up to 0.010 s.
        result.turnaroundSeconds += ms / 1000.0;
    }
    result.simulatorLateSeconds = timing.simulatorLateSeconds;

    // Takes the whole log, not just the timed part: the checks look commands up by their text and
    // use the last match.
    const Traffic traffic = ParseTrafficLog(log);
    const std::vector<std::string> lines = FileLines(ReadFile(paths.output));
    if (hamlib) {
        result.checked = scanner::kChannels;
        result.misattributed = MisattributedRigmemRows(ReadFile(paths.output), startMemory);
    } else if (upload) {
        result.checked = settings.channels;
        result.misattributed =
            MisattributedUploads(run.table, settings.channels, lines, ReadFile(memory), traffic);
    } else {
        result.checked = scanner::kChannels;
        result.misattributed = MisattributedReadBacks(lines, startMemory, traffic);
    }
    // Means the case was measured, not that it went well: `misattributed` may be above 0 and
    // `note` filled.
    result.ran = true;
    return result;
}

} // namespace veldrix::bench
