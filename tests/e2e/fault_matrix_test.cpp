// What the user finds after each fault of the line, the scanner or the files:
// no crash, no hang, a clear message, the list intact, the files kept, the window
// in a consistent state, and the port closed whenever the device is gone.
#include "e2e_harness.h"
#include "fault_rig.h"
#include "flood_peer.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

TEST(FaultMatrix, DeviceVanishesDuringTheProbe) {
    Fault f(1, 19200, {"--silent", "--vanish-after", "1"});
    f.h.pressOpen();
    // Either the probe saw nothing, or the loss was noticed first: never Connected.
    EXPECT_TRUE(f.noticedTheLoss());
    f.expectClosed();
    f.expectListAndWindowIntact();
    EXPECT_FALSE(f.h.console().empty() && f.h.messages.shown.empty());
}

TEST(FaultMatrix, DeviceVanishesWhileConnectedAndIdle) {
    Fault f(2);
    f.h.pressOpen();
    ASSERT_TRUE(f.h.connected());
    f.h.sim.kill();
    EXPECT_TRUE(f.noticedTheLoss());
    f.expectClosed();
    EXPECT_NE(f.h.console().find("RADIO DISCONNECTED"), std::string::npos) << f.h.console();
    f.expectListAndWindowIntact();
}

TEST(FaultMatrix, DeviceVanishesDuringAnUpload) {
    // VR, then two channels of MA, ST and PM; the third channel's MA is the last.
    Fault f(3, 19200, {"--vanish-after", "8"});
    f.h.pressOpen();
    ASSERT_TRUE(f.h.connected());
    const std::string oldReport = f.h.sim.dir().write("Output.txt", "CH001 1.0000 >old\r\n");
    f.h.click("cmdProgram");
    EXPECT_TRUE(f.noticedTheLoss());
    f.expectClosed();
    f.expectListAndWindowIntact();
    EXPECT_NE(f.h.console().find("gone"), std::string::npos) << f.h.console();
    EXPECT_FALSE(std::filesystem::exists(oldReport)); // deleted at the start, not rewritten
    for (const auto& shown : f.h.messages.shown) {
        EXPECT_EQ(shown.text.find("generated"), std::string::npos);
    }
}

TEST(FaultMatrix, DeviceVanishesDuringAReadBack) {
    Fault f(4, 19200, {"--vanish-after", "6"});
    f.h.pressOpen();
    ASSERT_TRUE(f.h.connected());
    const std::string saved = f.h.sim.dir().file("saved.txt");
    f.h.dialog.choose(saved);
    f.h.click("cmdSave");
    EXPECT_TRUE(f.noticedTheLoss());
    f.expectClosed();
    f.expectListAndWindowIntact();
    // The channels read before the loss are in the file, each on its own line.
    const std::string text = TempDir::read(saved);
    EXPECT_EQ(text.rfind("CH001 0.0000 >C001 F00000000", 0), 0u) << text;
    EXPECT_NE(f.h.console().find("gone"), std::string::npos) << f.h.console();
    // Nothing after the loss: the channels not read are not passed off as empty, and no
    // line holds the program's own word of the loss as if the scanner had said it.
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 6) << text;
    EXPECT_EQ(text.find("RADIO"), std::string::npos) << text;
}

TEST(FaultMatrix, GarbageInsteadOfTheProbesAnswer) {
    Fault f(5, 19200, {"--garbage", "--seed", "7"});
    f.h.pacer.useRealClock(); // the deadline is what this tests
    f.h.pressOpen();
    ASSERT_EQ(f.h.messages.shown.size(), 1u) << f.h.console();
    EXPECT_EQ(f.h.messages.shown[0].kind, "exclamation");
    f.expectClosed();
    f.expectListAndWindowIntact();
}

TEST(FaultMatrix, GarbageAnswersDuringAnUploadLandInTheReportWithoutBreakingIt) {
    Fault f(6, 19200, {"--garbage", "--faults-after", "1", "--fault-every", "3", "--seed", "3"});
    f.h.pressOpen();
    ASSERT_TRUE(f.h.connected());
    f.h.click("cmdProgram");
    const std::string text = TempDir::read(f.report());
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) {
        ++lines;
    }
    EXPECT_EQ(lines, 10u);
    for (char c : text) {
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\r' || c == '\n');
    }
    f.expectListAndWindowIntact();
    EXPECT_TRUE(f.h.connected());
}

TEST(FaultMatrix, LateAndPiecemealAnswersAreStillTheirChannels) {
    struct Row {
        const char* name;
        int port;
        int baud;
        QStringList args;
    };
    const std::vector<Row> rows = {
        {"answers in pieces at 9600 baud", 7, 9600, {}},
        {"answers 150 ms late", 8, 19200, {"--late-ms", "150"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fault f(row.port, row.baud, row.args);
        f.h.pressOpen();
        ASSERT_TRUE(f.h.connected());
        f.h.click("cmdProgram");
        const std::string text = TempDir::read(f.report());
        EXPECT_EQ(text.rfind("CH001 146.5200 >OK\r\nCH002 155.0050 >OK\r\n", 0), 0u) << text;
        EXPECT_NE(text.find("CH010 145.7125 >OK\r\n"), std::string::npos) << text;
        f.expectListAndWindowIntact();
    }
}

TEST(FaultMatrix, ScannerStopsAnsweringDuringAnUpload) {
    Fault f(9, 19200, {"--silent", "--faults-after", "4"});
    f.h.pacer.useRealClock(); // the deadline is what this tests
    f.h.pressOpen();
    ASSERT_TRUE(f.h.connected());
    f.h.click("cmdProgram");
    EXPECT_NE(f.h.console().find("RADIO NOT ANSWERING"), std::string::npos) << f.h.console();
    EXPECT_FALSE(std::filesystem::exists(f.report()));
    f.expectListAndWindowIntact();
    EXPECT_TRUE(f.h.connected()); // the line itself is fine
}

TEST(FaultMatrix, ScannerStopsAnsweringDuringAReadBack) {
    Fault f(10, 19200, {"--silent", "--faults-after", "3"});
    f.h.pacer.useRealClock(); // the deadline is what this tests
    f.h.pressOpen();
    ASSERT_TRUE(f.h.connected());
    const std::string saved = f.h.sim.dir().file("saved.txt");
    f.h.dialog.choose(saved);
    f.h.click("cmdSave");
    EXPECT_NE(f.h.console().find("RADIO NOT ANSWERING"), std::string::npos) << f.h.console();
    const std::string text = TempDir::read(saved);
    EXPECT_EQ(text.rfind("CH001 0.0000 >C001", 0), 0u) << text;
    EXPECT_NE(text.find("CH002 0.0000 >C002"), std::string::npos) << text;
    f.expectListAndWindowIntact();
}

TEST(FaultMatrix, WindowClosedDuringATransfer) {
    struct Row {
        const char* name;
        int port;
        bool upload;
    };
    for (const Row& row : {Row{"upload", 11, true}, Row{"read-back", 12, false}}) {
        SCOPED_TRACE(row.name);
        Fault f(row.port, 9600);
        f.h.pressOpen();
        ASSERT_TRUE(f.h.connected());
        const std::string saved = f.h.sim.dir().file("saved.txt");
        f.h.dialog.choose(saved);
        QTimer::singleShot(150, f.h.window.get(), [&] { f.h.window->close(); });
        f.h.click(row.upload ? "cmdProgram" : "cmdSave");
        EXPECT_FALSE(f.h.serial.isOpen());
        EXPECT_EQ(f.h.settings.writes.size(), 6u);
        EXPECT_FALSE(f.h.window->isVisible());
        // Nothing more went out after the close.
        const std::string sentAtClose = f.h.sim.received();
        waitUntil([] { return false; }, 200);
        EXPECT_EQ(f.h.sim.received(), sentAtClose);
        if (row.upload) {
            EXPECT_FALSE(std::filesystem::exists(f.report()));
        } else {
            EXPECT_LT(TempDir::read(saved).size(), 500u * 20u);
        }
    }
}

TEST(FaultMatrix, FilesThatGoOrCannotBeWritten) {
    // The list file vanishes between the dialog and the read.
    {
        Fault f(13);
        f.h.dialog.choose(f.h.sim.dir().file("gone.txt"));
        f.h.click("cmdRead");
        EXPECT_EQ(f.h.console(), "File not found");
        f.expectListAndWindowIntact();
    }
    // The report cannot be written (a folder stands where it should go).
    {
        Fault f(14);
        std::filesystem::create_directory(f.report());
        f.h.pressOpen();
        ASSERT_TRUE(f.h.connected());
        f.h.click("cmdProgram");
        EXPECT_EQ(f.h.console().rfind("ERR:  ", 0), 0u) << f.h.console();
        EXPECT_TRUE(std::filesystem::is_directory(f.report()));
        f.expectListAndWindowIntact();
        for (const auto& shown : f.h.messages.shown) {
            EXPECT_EQ(shown.text.find("generated"), std::string::npos);
        }
    }
    // The read-back target is a folder: said at once, nothing polled.
    {
        Fault f(15);
        f.h.pressOpen();
        ASSERT_TRUE(f.h.connected());
        const std::string before = f.h.sim.received();
        f.h.dialog.choose(f.h.sim.dir().path().string());
        f.h.click("cmdSave");
        EXPECT_EQ(f.h.console().rfind("ERR:  ", 0), 0u) << f.h.console();
        EXPECT_EQ(f.h.sim.received(), before);
        EXPECT_TRUE(std::filesystem::is_directory(f.h.sim.dir().path()));
        f.expectListAndWindowIntact();
    }
}

// A scanner that never stops talking, at the line rate: the console's text keeps
// every byte in order, the box shows it, and the panel still answers a click.
TEST(FaultMatrix, AScannerThatNeverStopsTalking) {
    FloodPeer peer(16, 19200);
    ASSERT_TRUE(peer.ready());
    QtSerialPort serial(peer.portsDir());
    MemorySettings settings;
    settings.values = {{"Port", "16"}, {"Bd", "0"}, {"Sort", "0"}};
    FakeFileDialog dialog;
    FakeMessageBoxes messages;
    StdFiles files;
    PatientPacer pacer;
    FakeCursor cursor;
    frmUBC780XLT window({serial, settings, dialog, messages, files, pacer, cursor});
    window.StartUp();
    window.show();
    window.findChild<QPushButton*>("chkOpen")->click();
    ASSERT_EQ(window.linkState(), LinkState::Connected) << window.console().ConsoleText();
    const std::string& console = window.console().ConsoleText();

    peer.flood(600); // some 3 s of it
    EXPECT_TRUE(waitUntil([&] {
        return !peer.flooding() && peer.sent().ends_with("OK 000600\r") && console == peer.sent();
    })) << console.size()
        << " of " << peer.sent().size() << " bytes";
    EXPECT_EQ(console, peer.sent());
    // Answers ended by a lone CR share one line in the box, a blank apart, shown
    // in pieces; the last CR waits for what follows it.
    window.console().flush();
    QString expected =
        QString::fromLatin1(peer.sent().data(), static_cast<qsizetype>(peer.sent().size() - 1));
    expected.replace(QChar('\r'), QChar(' '));
    QString whole;
    const QTextDocument* shown = window.findChild<QPlainTextEdit*>("txtInput")->document();
    for (QTextBlock b = shown->begin(); b.isValid(); b = b.next()) {
        EXPECT_LE(static_cast<std::size_t>(b.length() - 1), ConsoleBox::kLongestShownLine);
        whole += b.text();
    }
    EXPECT_EQ(whole, expected);

    // A click in the middle of the flood is answered; the console, cleared by it,
    // then holds exactly the rest of what came.
    const std::size_t before = peer.sent().size();
    peer.flood(600);
    ASSERT_TRUE(waitUntil([&] { return peer.linesSent() > 900; }));
    window.findChild<QPushButton*>("cmdKey0")->click();
    EXPECT_TRUE(waitUntil([&] { return peer.heard().find("KEY00\r\n") != std::string::npos; }));
    EXPECT_TRUE(waitUntil([&] {
        return !peer.flooding() && peer.sent().ends_with("OK 001200\r") &&
               peer.sent().ends_with(console);
    }));
    const std::string all = peer.sent();
    EXPECT_TRUE(all.ends_with(console));
    EXPECT_LT(console.size(), all.size() - before) << "the click cleared it";
    EXPECT_GT(console.size(), 0u);
    EXPECT_EQ(window.linkState(), LinkState::Connected);
    window.close();
}

// The window over the real settings store, kept in a private folder.
struct StoreRow {
    const char* name;
    std::function<void(const std::filesystem::path& folder)> spoil;
};

TEST(FaultMatrix, SettingsThatCannotBeReadOrWritten) {
    const std::vector<StoreRow> rows = {
        {"corrupt file",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directories(folder / "VELDRIX");
             TempDir::write_to((folder / "VELDRIX" / "VELDRIX.conf").string(),
                               std::string("\x00\xff[Set\x01up\n==\n[[[\xfe", 17));
         }},
        {"unreadable file (a folder in its place)",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directories(folder / "VELDRIX" / "VELDRIX.conf");
         }},
        {"folder cannot be written (a file in its place)",
         [](const std::filesystem::path& folder) {
             TempDir::write_to((folder / "VELDRIX").string(), "not a folder");
         }},
    };
    for (const StoreRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir folder;
        row.spoil(folder.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder.path().string()));
        {
            StoreRig rig;
            frmUBC780XLT window(rig.platform());
            window.StartUp();
            EXPECT_EQ(window.comPortText(), "1");
            EXPECT_TRUE(window.sortedChecked());
            window.close(); // writes what it can and says so on the terminal
        }
        // A second run starts all the same.
        StoreRig again;
        frmUBC780XLT window(again.platform());
        window.StartUp();
        EXPECT_FALSE(window.comPortText().empty());
    }
}

} // namespace
} // namespace veldrix::testing
