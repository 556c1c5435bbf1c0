#pragma once
// Everything a transfer needs, scripted: a port on a virtual clock answered by the
// simulated scanner (or by nothing, until a test says so), a buffer console, an
// in-memory file system and a window that records calls.

#include "channels/console.h"
#include "channels/run_state.h"
#include "fakes.h"
#include "link/command_channel.h"
#include "platform/files.h"
#include "simulated_scanner.h"
#include "transfer/transfers.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veldrix::testing {

// Files in memory. A file can be created only in a folder that exists.
class MemoryFiles : public Files {
public:
    struct File {
        std::string bytes;
        bool open = false;
    };

    ExistsResult exists(const std::string& path) override { return {files.count(path) > 0, {}}; }
    OpenResult openRead(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end()) {
            return {nullptr, Failure{2, "No such file or directory"}};
        }
        return {std::make_unique<MemoryReader>(it->second.bytes), {}};
    }
    CreateResult create(const std::string& path) override;
    MaybeFailure remove(const std::string& path) override {
        ++removes;
        if (files.erase(path) == 0) {
            return Failure{2, "No such file or directory"};
        }
        return std::nullopt;
    }

    // The CR LF-ended lines of a file (one without its line end is marked); none
    // when it does not exist.
    std::vector<std::string> lines(const std::string& path) const;

    std::set<std::string> folders{"/work"};
    std::map<std::string, File> files;
    int linesBeforeFailure = -1; // >= 0: every writer fails after that many lines
    int removes = 0;
};

class FakeTransferView : public TransferView {
public:
    void setProgressRange(int min, int max) override {
        progress.push_back("range " + std::to_string(min) + ".." + std::to_string(max));
    }
    void setProgressValue(int value) override { progress.push_back(std::to_string(value)); }
    void setFileCommandEnabled(bool on) override { fileCommandEnabled = on; }
    int openValue() const override { return open; }
    bool closing() const override { return isClosing; }

    std::vector<std::string> progress;
    bool fileCommandEnabled = true;
    bool stopRequested() const override { return stopAsked; }

    int open = 1;
    bool isClosing = false;
    bool stopAsked = false;
};

struct TransferRig {
    TransferRig();

    // From now on the simulated scanner answers every line, whole, `delayMs` after it,
    // until the test arms a fault. Its channels start empty, each with its delay on
    // ("C001 F00000000 TF DN LF AF RF N000").
    SimulatedScanner& answerLikeScanner(std::int64_t delayMs = 30);
    // The same with channel n holding 25 MHz + n * 12.5 kHz and the tag "CHn" (its
    // line: RampLine below).
    SimulatedScanner& answerWithARamp(std::int64_t delayMs = 40);
    // The same, but its answers to MA, ST and PM are "M", "S" and "P", each after its
    // own delay, so that the console shows which answer went where.
    void answerByLetter(int maDelay, int stDelay, int pmDelay);

    // Rows 1..n of the table with their frequency and tag.
    struct Row {
        double mhz;
        const char* tag;
    };
    void load(const std::vector<Row>& rows);
    std::vector<std::string> fileLines(const std::string& path) const { return files.lines(path); }

    FakeSerialPort port;
    std::optional<SimulatedScanner> scanner; // none: nothing answers
    VirtualPacer pacer{&port};
    BufferConsole console;
    RunState state;
    CommandChannel channel{port, console, state};
    FakeTransferView view;
    FakeMessageBoxes messages;
    FakeFileDialog dialog;
    MemoryFiles files;
    FakeCursor cursor;
    TransferContext context{state, console, view, channel, messages, dialog, files, pacer, cursor};
};

// Channel n's line on the scanner of answerWithARamp, as a test expects it.
std::string RampLine(int channel);

} // namespace veldrix::testing
