// A transfer through the real window: the program as the user runs it, with
// only the modal boxes, the file dialog and the settings scripted.
#include "bench_run.h"
#include "bench_support.h"
#include "channels/text_forms.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/std/std_files.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>

namespace veldrix::bench {

namespace {

// The list the window loads at start, row for row the table the headless case sends.
std::string ListText(const RunState& list) {
    std::string text;
    for (int i = 1; i <= list.ChannelCount; ++i) {
        text += FifteenDigits(list.Channels(i).FreqMHz);
        text += "\r\n";
    }
    return text;
}

} // namespace

TransferRun RunInWindow(const BenchCase& bench, const BenchSettings& settings,
                        const CasePaths& paths, const RunState& list) {
    TransferRun run;
    const bool upload = bench.operation == Operation::Upload;
    MemorySettings store;
    store.values = {{"Port", std::to_string(kPort)},
                    {"Bd", bench.baud == 9600 ? "1" : "0"},
                    {"Sort", "0"},
                    {"Path", paths.folder}};
    if (upload) {
        const std::string listFile = paths.folder + "/list.txt";
        if (!WriteFile(listFile, ListText(list))) {
            run.note = "cannot write " + listFile;
            return run;
        }
        store.values["File"] = listFile;
    }
    QtSerialPort serial(paths.ports);
    FakeFileDialog dialog;
    dialog.choose(paths.output);
    FakeMessageBoxes boxes;
    StdFiles files;
    QtPacer events;
    PollingPacer polling;
    Pacer& pacer = bench.waiting == Waiting::Polling ? static_cast<Pacer&>(polling) : events;
    FakeCursor cursor;
    frmUBC780XLT window({serial, store, dialog, boxes, files, pacer, cursor});
    if (bench.waiting == Waiting::Polling) {
        window.console().setRefreshMs(0);
    }
    window.StartUp();
    if (upload && window.state().ChannelCount != list.ChannelCount) {
        run.note = "the window loaded " + std::to_string(window.state().ChannelCount) + " rows";
        return run;
    }
    if (QScreen* screen = window.screen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    window.show();
    (void)IdleCpuPercent(300); // shown and painted

    window.findChild<QPushButton*>("chkOpen")->click();
    if (window.linkState() != LinkState::Connected) {
        run.note = "not connected: " + window.console().ConsoleText();
        return run;
    }
    (void)IdleCpuPercent(1000); // what connecting set going (repaints, timers) ends
    run.idleCpuPercent = IdleCpuPercent(settings.idleMs);
    // Connected by waiting for the answer: a fixed pause of 50 ms misses a scanner
    // that takes longer; the transfer is what is timed.
    if (bench.waiting == Waiting::FixedPauses) {
        window.setPacing(Pacing::FixedPauses);
    }

    run.logStart = ReadFile(paths.log).size();
    const double cpu = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    window.findChild<QPushButton*>(upload ? "cmdProgram" : "cmdSave")->click();
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    run.cpuSeconds = ProcessCpuSeconds() - cpu;
    if (upload && LastBox(boxes) != window.state().OutputFile + " generated") {
        run.note = "no report: " + window.console().ConsoleText();
    }
    if (!upload && window.console().ConsoleText().rfind("C500", 0) != 0) {
        run.note = "the console ends with \"" + window.console().ConsoleText() + "\"";
    }
    Drain(paths.log);
    run.table = window.state().Channels;
    window.close();
    run.ran = true;
    return run;
}

} // namespace veldrix::bench
