#pragma once
// One row of the fault matrix: the real window with a list of ten channels loaded,
// over the simulated scanner, and what every row checks afterwards.

#include "e2e_harness.h"
#include "platform/qt/qt_settings_store.h"

#include <QListWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::testing {

inline const char* const kList = "146.52\r\n155.005\r\n162.55\r\n118.35\r\n121.5\r\n"
                                 "433.075\r\n446.00625\r\n145.6\r\n145.625\r\n145.7125\r\n";

// The window's platform for the rows about its settings: the real store, in the
// folder that QSettings::setPath names, and the real files; the rest scripted.
struct StoreRig {
    QtSettingsStore store;
    FakeSerialPort port;
    FakeFileDialog dialog;
    FakeMessageBoxes messages;
    StdFiles files;
    VirtualPacer pacer{&port};
    FakeCursor cursor;

    PlatformServices platform() { return {port, store, dialog, messages, files, pacer, cursor}; }
};

struct Fault {
    explicit Fault(int port, int baud = 19200, QStringList simArgs = {})
        : h(port, baud, std::move(simArgs)) {
        list = h.sim.dir().write("list.txt", kList);
        h.dialog.choose(list);
        h.click("cmdRead");
    }

    std::vector<std::string> listLines() {
        std::vector<std::string> lines;
        auto* lst = h.find<QListWidget>("lst780");
        for (int i = 0; i < lst->count(); ++i) {
            lines.push_back(lst->item(i)->text().toStdString());
        }
        return lines;
    }
    std::string report() { return h.sim.dir().file("Output.txt"); }
    // The loss of the device is heard of from the event loop, a moment later.
    bool noticedTheLoss() {
        return waitUntil(
            [&] { return !h.serial.isOpen() && !h.find<QPushButton>("chkOpen")->isChecked(); });
    }

    // Closed: the port shut, OPEN released, the panel locked, the port controls free.
    void expectClosed() {
        EXPECT_EQ(h.window->linkState(), LinkState::Closed);
        EXPECT_FALSE(h.serial.isOpen());
        EXPECT_FALSE(h.find<QPushButton>("chkOpen")->isChecked());
        EXPECT_FALSE(h.find("fraCommand")->isEnabled());
        EXPECT_FALSE(h.find("cmdProgram")->isEnabled());
        EXPECT_TRUE(h.find("txtComPort")->isEnabled());
        EXPECT_TRUE(h.find("optBds0")->isEnabled());
    }
    // Whatever the fault, the list and the controls that are always there stay.
    void expectListAndWindowIntact() {
        EXPECT_EQ(listLines().size(), 10u);
        EXPECT_EQ(listLines().front(), "CH001 146.5200");
        EXPECT_TRUE(h.find("cmdRead")->isEnabled());
        EXPECT_EQ(h.cursor.busy, 0);
        EXPECT_FALSE(h.window->state().Capturing);
    }

    E2eHarness h;
    std::string list;
};

} // namespace veldrix::testing
