/*
 * Builds the program's main window on fakes for the port, settings, dialogs, pacer and cursor,
 * with real files in a temporary folder. A test prepares the fakes, calls start(), works the
 * widgets by name and then reads the results from the fakes.
 */
#pragma once
// The real window over scripted platform fakes.

#include "fakes.h"
#include "platform/std/std_files.h"
#include "shell/main_window.h"
#include "temp_dir.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace veldrix::testing {

// Real files, with a count of the reads.
class CountingFiles : public StdFiles {
public:
    OpenResult openRead(const std::string& path) override {
        // Counted before the open, so an attempt that fails counts too.
        ++reads;
        return StdFiles::openRead(path);
    }
    int reads = 0;
};

struct WindowHarness {
    FakeSerialPort port;
    MemorySettings settings;
    FakeFileDialog dialog;
    FakeMessageBoxes messages;
    CountingFiles files;
    VirtualPacer pacer{&port};
    FakeCursor cursor;
    TempDir dir;
    // Declared last, so it is destroyed before the fakes it was given.
    std::unique_ptr<frmUBC780XLT> window;

    void create() {
        window = std::make_unique<frmUBC780XLT>(
            PlatformServices{port, settings, dialog, messages, files, pacer, cursor});
    }
    void start() {
        create();
        window->StartUp();
    }
    template <class W = QWidget> W* find(const char* name) {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { find<QPushButton>(name)->click(); }
    const std::string& console() { return window->console().ConsoleText(); }
};

} // namespace veldrix::testing
