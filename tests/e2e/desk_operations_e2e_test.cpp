// VELDRIX Desk's scanner operations with their real parts (the window, the connection on
// the real serial port, the event loop's waits) against the simulated scanner on a
// pseudo-terminal: a read, three channels edited and written (only those programmed, a
// backup first, verified); Cancel during a read; the scanner gone during a write; and
// unsaved edits asked about on close.
#include "desk/connection_link.h"
#include "desk/desk_window.h"
#include "desk/scanner_operations.h"
#include "fakes.h"
#include "memory/backup_folder.h"
#include "platform/qt/device_port.h"
#include "platform/qt/qt_pacer.h"
#include "platform/std/std_files.h"
#include "sim_process.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace veldrix::testing {
namespace {

// Runs the Desk's read, write, compare and restore against a simulated scanner and checks them
// from both ends: what the Desk tells the user, and what the scanner received and saved. DeskRig
// joins the window, the link and ScannerOperations, with scripted answers in place of the dialogs.
// An operation returns only when it is finished and asks its questions on the way, so answers,
// hooks and timers must be set before it is called. Programmed() turns the simulator's log into
// the set of channels that were changed, which tells a write from a mere read.
constexpr int kPort = 18;
// The scanner's faster speed: each full read of 500 channels with every part is about
// 25 s of wire time at it.
constexpr int kBaud = 19200;

class ChosenTarget : public desk::DeskDialogs {
public:
    std::optional<Placement> askTarget(const desk::TargetQuestion&) override { return target; }
    std::optional<Placement> target; // Cancel when none
};

class ChosenBackup : public desk::BackupChooser {
public:
    // Notes how many backups were on offer at that moment, then gives the prepared answer, which
    // stays set for later calls.
    std::optional<desk::BackupChoice> chooseBackup(const desk::BackupsQuestion& q) override {
        listed = q.listed.backups.size();
        return choice;
    }
    std::optional<desk::BackupChoice> choice; // Close when none
    std::size_t listed = 0;
};

std::tm Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

// The channel a line names after its command ("PM003 ...", "MA017", "TA C 250 ..."), 0 for none.
int ChannelOf(const std::string& line, std::size_t at) {
    // The length is tested first, so the iterators never pass the end of a short line. All three
    // characters must be digits, which also keeps stoi from throwing: "PM003" read at 2 gives 3, a
    // bare "PM" gives 0.
    if (line.size() < at + 3 || !std::all_of(line.begin() + at, line.begin() + at + 3, ::isdigit)) {
        return 0;
    }
    return std::stoi(line.substr(at, 3));
}

// The channels the lines of `received` change: PM with a frequency, TA with a tag, a
// setting of the channel selected last.
std::set<int> Programmed(const std::string& received) {
    // Commands that only ask are left out: "PM003", "TA C 003" and "MA017" give an empty set,
    // while "MA017" followed by "LON" gives 17. Each call starts with no channel selected, so in a
    // log cut in two a setting counts for its channel only if its MA is in the same part.
    std::set<int> channels;
    std::istringstream lines(received);
    std::string line;
    int selected = 0;
    while (std::getline(lines, line, '\r')) {
        // Commands end in a carriage return, and a line feed after it would otherwise begin the
        // next line. If nothing but line feeds is left, npos erases the whole line.
        line.erase(0, line.find_first_not_of('\n'));
        if (line.rfind("MA", 0) == 0) {
            // The lock, delay and attenuator commands carry no channel of their own, so the
            // selection is remembered for them. Selecting changes nothing and is not counted.
            selected = ChannelOf(line, 2);
        } else if (line.rfind("PM", 0) == 0 && line.size() > 5) {
            // "PM003" has exactly five characters and only asks for the frequency; anything longer
            // sets it. The tag command below works alike with its eight characters.
            channels.insert(ChannelOf(line, 2));
        } else if (line.rfind("TA C ", 0) == 0 && line.size() > 8) {
            channels.insert(ChannelOf(line, 5));
        } else if (line == "LON" || line == "LOF" || line.rfind("DLN", 0) == 0 || line == "DLF" ||
                   line == "ATN" || line == "ATF" || line.rfind("RM ", 0) == 0) {
            // A setting sent before any selection puts 0 in the set, so it makes a comparison fail
            // instead of passing unseen.
            channels.insert(selected);
        }
    }
    return channels;
}

// The Desk as main() makes it, on the simulator's ports folder.
struct DeskRig {
    // The link and the operations are declared last because they use the members above them, and
    // so they are also destroyed first.
    explicit DeskRig(const SimProcess& sim)
        : portsFolder(sim.portsDir()), folder(sim.dir().file("backups")),
          link({pacer,
                kept,
                windowSettings,
                portsFolder,
                [this](const std::optional<net::DeviceText>& device, std::function<bool()> stop) {
                    return PortForDevice(device, portsFolder, std::move(stop));
                },
                {}}),
          ops(link, window, services,
              {chooser, folder, Now, [] { return 0L; },
               [this] {
                   // Stands in for the connection dialog, so a test may start an operation without
                   // connecting first; the port and speed are fixed.
                   ConnectionWanted wanted;
                   wanted.port = kPort;
                   wanted.baud = kBaud;
                   return link.connectTo(wanted);
               }}) {
        window.show();
    }
    // Lists the folder afresh on each call, so the result is what is on the disk now.
    std::vector<std::string> backups() {
        std::vector<std::string> paths;
        for (const BackupEntry& entry : ListBackups(files, folder).backups) {
            paths.push_back(entry.path);
        }
        return paths;
    }
    // Changes a copy and hands it to the model as one edit, so the model learns of the change;
    // altering its image directly would go round it.
    void edit(int channel, const std::function<void(MemoryChannel&)>& change) {
        MemoryChannel c = window.model().image().at(channel);
        change(c);
        window.model().change("edit", {{channel, c}});
    }

    std::string portsFolder;
    std::string folder;
    QtPacer pacer;
    MemorySettings kept;
    MemorySettings windowSettings;
    StdFiles files;
    FakeFileDialog fileDialog;
    FakeQuestions questions;
    FakeClipboard clipboard;
    ChosenTarget dialogs;
    ChosenBackup chooser;
    desk::DeskServices services{files,     fileDialog,
                                questions, clipboard,
                                dialogs,   [] { return std::string("2027-01-05T10:00:00+00:00"); },
                                "0.1.0",   portsFolder};
    desk::DeskWindow window{services, desk::Connection{kPort, std::nullopt, kBaud}};
    desk::DeskLink link;
    desk::ScannerOperations ops;
};

// Frequencies count in steps of 100 Hz: F01465250 is 146.5250 MHz. Channel 250 has no tag. No test
// edits channel 400, which makes it the witness that a write leaves other channels alone.
const char* kMemory = "C003 F01465250 TF DF LF AF RF N000\nTA C 003 WX NOAA\n"
                      "C017 F01550000 TF DF LF AF RF N000\nTA C 017 FIRE\n"
                      "C250 F04625625 TF DF LF AF RF N000\n"
                      "C400 F08515125 TF DF LF AF RF N000\nTA C 400 EMS\n";

TEST(DeskOperationsE2e, ReadEditThreeChannelsAndWriteProgramsOnlyThoseAfterABackupAndVerifies) {
    SimProcess sim(kPort, kBaud, {"--delay-ms", "1"}, kMemory);
    ASSERT_TRUE(sim.serving());
    DeskRig rig(sim);
    ASSERT_TRUE(rig.ops.read()) << rig.ops.last().text;
    EXPECT_EQ(rig.window.model().image().at(17).tag, "FIRE");
    EXPECT_EQ(rig.window.model().image().programmedCount(), 4);

    // A tag, a lockout and a frequency, one on each channel, so the write has to notice three
    // different kinds of change.
    rig.edit(3, [](MemoryChannel& c) { c.tag = "NOAA WX"; });
    rig.edit(17, [](MemoryChannel& c) { c.lockout = true; });
    rig.edit(250, [](MemoryChannel& c) { c.units = 4625750; });
    rig.questions.answers = {"Write"};
    std::size_t heardBefore = 0;
    rig.questions.onAsk = [&](const Question& q) {
        // The log's length at this question parts it in two: the read and the backup before, the
        // programming after. Looking for the Write button keeps other questions from moving the
        // mark.
        if (!q.buttons.empty() && q.buttons.front() == "Write") {
            heardBefore = sim.received().size();
        }
    };
    ASSERT_TRUE(rig.ops.write()) << rig.ops.last().text;
    // Zero would mean that the question never came, and the check on the first part would then
    // pass on an empty text.
    ASSERT_GT(heardBefore, 0u);
    EXPECT_TRUE(Programmed(sim.received().substr(0, heardBefore)).empty());
    EXPECT_EQ(Programmed(sim.received().substr(heardBefore)), (std::set<int>{3, 17, 250}));
    EXPECT_EQ(rig.questions.asked.front().text,
              "Programs channels 3, 17, 250; a backup was taken first.");
    EXPECT_EQ(rig.ops.last().text.rfind("Wrote channels 3, 17, 250 and verified them", 0), 0u)
        << rig.ops.last().text;
    // One backup comes from the read and one from the write.
    EXPECT_EQ(rig.backups().size(), 2u);

    rig.link.disconnect();
    // The memory file is read only after the simulator has stopped, so that it holds the final
    // state.
    ASSERT_TRUE(sim.stop());
    std::ifstream saved(sim.memoryFile());
    const std::string memory((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_NE(memory.find("TA C 003 NOAA WX"), std::string::npos) << memory;
    // The third flag was LF in the starting memory; LN is the lockout set above.
    EXPECT_NE(memory.find("C017 F01550000 TF DF LN"), std::string::npos) << memory;
    EXPECT_NE(memory.find("C250 F04625750"), std::string::npos) << memory;
    EXPECT_NE(memory.find("TA C 400 EMS"), std::string::npos) << memory;
}

// What the user does, no terminal: reads the scanner, names a channel and locks
// one out, imports a CHIRP list into bank C, writes only what changed (a backup first,
// verified), and puts the scanner back as the first backup found it.
TEST(DeskOperationsE2e, ReadNameLockOutImportIntoBankCWriteAndRestoreTheFirstBackup) {
    SimProcess sim(kPort, kBaud, {"--delay-ms", "1"}, kMemory);
    ASSERT_TRUE(sim.serving());
    DeskRig rig(sim);
    ASSERT_TRUE(rig.ops.read()) << rig.ops.last().text;
    // Only the read's backup exists yet, so front() is surely the one taken before the edits.
    const std::string first = rig.backups().front();
    rig.edit(17, [](MemoryChannel& c) { c.tag = "FIRE DISPATCH"; });
    rig.edit(250, [](MemoryChannel& c) { c.lockout = true; });
    const std::string list = sim.dir().file("county.csv");
    {
        // The inner block closes the stream, so the whole list is on the disk before the import
        // reads it.
        std::ofstream csv(list, std::ios::binary);
        csv << "Location,Name,Frequency,Tone,rToneFreq,cToneFreq,DtcsCode,Mode,Skip\r\n"
               "1,PD NORTH,460.025000,,88.5,88.5,023,FM,\r\n"
               "2,PD SOUTH,460.100000,,88.5,88.5,023,FM,S\r\n"
               "3,HIGHWAYS,453.012500,,88.5,88.5,023,FM,\r\n";
    }
    rig.fileDialog.choose(list);
    // Bank C begins at channel 101, so the three rows of the list land on 101, 102 and 103.
    rig.dialogs.target = Placement{Placement::Kind::IntoBank, 1, 2};
    ASSERT_TRUE(rig.window.document().importList(1));
    EXPECT_EQ(rig.window.model().image().at(101).tag, "PD NORTH");
    EXPECT_TRUE(rig.window.model().image().at(102).lockout); // CHIRP's Skip S

    rig.questions.answers = {"Write"};
    std::size_t heardBefore = 0;
    rig.questions.onAsk = [&](const Question& q) {
        if (!q.buttons.empty() && q.buttons.front() == "Write") {
            heardBefore = sim.received().size();
        }
    };
    ASSERT_TRUE(rig.ops.write()) << rig.ops.last().text;
    EXPECT_EQ(rig.questions.asked.front().text,
              "Programs channels 17, 101-103, 250; a backup was taken first.");
    // The question shortens a run to 101-103; the log must show each of its channels.
    EXPECT_EQ(Programmed(sim.received().substr(heardBefore)),
              (std::set<int>{17, 101, 102, 103, 250}));
    ASSERT_EQ(rig.backups().size(), 2u);

    rig.chooser.choice = desk::BackupChoice{desk::BackupChoice::Action::Restore, first};
    rig.questions.answers = {"Restore"};
    rig.questions.onAsk = nullptr;
    rig.ops.backups(true);
    // Counted when the chooser was asked, so a backup taken after that is not in the number.
    EXPECT_EQ(rig.chooser.listed, 2u);
    EXPECT_TRUE(rig.ops.last().ok) << rig.ops.last().text;
    // The message names the four channels programmed in the backup, 3 and 400 included, although
    // neither was edited.
    EXPECT_EQ(rig.ops.last().text.rfind("Restored channels 3, 17, 250, 400 and verified them", 0),
              0u)
        << rig.ops.last().text;
    rig.link.disconnect();
    ASSERT_TRUE(sim.stop());
    std::ifstream saved(sim.memoryFile());
    const std::string memory((std::istreambuf_iterator<char>(saved)), {});
    // The line end is part of the search: without it "FIRE DISPATCH" would match too and a restore
    // that did nothing would pass.
    EXPECT_NE(memory.find("TA C 017 FIRE\n"), std::string::npos) << memory;
    EXPECT_NE(memory.find("C250 F04625625 TF DF LF"), std::string::npos) << memory;
    // Channel 101 was empty in the first backup, so putting the scanner back means clearing the
    // imported channel, not only rewriting the old ones.
    EXPECT_EQ(memory.find("C101 F04600250"), std::string::npos) << memory;
}

TEST(DeskOperationsE2e, CancelDuringAReadStopsAfterTheChannelUnderWayAndKeepsWhatWasRead) {
    SimProcess sim(kPort, kBaud, {"--delay-ms", "1"}, kMemory);
    ASSERT_TRUE(sim.serving());
    DeskRig rig(sim);
    // Connecting first lets the timer below measure reading time alone, without the time a
    // connection takes.
    ASSERT_TRUE(rig.link.connectTo({kPort, std::nullopt, kBaud}));
    // read() blocks this function but keeps the event loop running, which is how the click gets
    // through. At 1.5 s a full read of about 25 s is still far from its end.
    QTimer::singleShot(1500, &rig.window, [&] { rig.ops.bar().cancelButton()->click(); });
    EXPECT_FALSE(rig.ops.read());
    const desk::Told& told = rig.ops.last();
    EXPECT_EQ(told.text, "The backup is not complete: the grid is left as it was.");
    // With fewer than two lines, front() and back() would be the same line and the checks below
    // would not be separate.
    ASSERT_GE(told.lines.size(), 2u);
    EXPECT_EQ(told.lines.front(), "Cancelled after the channel under way.");
    EXPECT_NE(told.lines.back().find(", is kept in "), std::string::npos) << told.lines.back();
    // What was read goes to the partial backup only; the grid never takes half a scanner.
    EXPECT_EQ(rig.window.model().image().programmedCount(), 0);
    const std::vector<std::string> backups = rig.backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(backups[0].find("partial"), std::string::npos) << backups[0];
    // Cancel ends the read and not the connection, so the user can start again at once.
    EXPECT_EQ(rig.link.state(), desk::DeskLink::State::Connected);
}

TEST(DeskOperationsE2e, TheScannerGoneDuringAWriteIsToldWithWhatWasAndWasNotProgrammed) {
    auto sim = std::make_unique<SimProcess>(kPort, kBaud, QStringList{"--delay-ms", "1"}, kMemory);
    ASSERT_TRUE(sim->serving());
    DeskRig rig(*sim);
    // The grid is a list of 60 channels of its own: the write's backup is its only read.
    for (int channel = 1; channel <= 60; ++channel) {
        // Each channel gets a frequency of its own, from 1460050 (146.0050 MHz) on channel 1 to
        // 1463000 (146.3000 MHz) on channel 60.
        rig.edit(channel, [channel](MemoryChannel& c) {
            c.units = 1460000 + channel * 50;
            c.lockout = true;
        });
    }
    rig.questions.answers = {"Write"};
    rig.questions.onAsk = [&](const Question& q) {
        if (!q.buttons.empty() && q.buttons.front() == "Write") {
            // Started by the question, which comes after the backup, so the scanner goes while
            // channels are being programmed. The window as context drops the timer if the window
            // goes first.
            QTimer::singleShot(500, &rig.window, [&] { sim->kill(); });
        }
    };
    EXPECT_FALSE(rig.ops.write());
    const desk::Told& told = rig.ops.last();
    EXPECT_EQ(told.text, "The scanner went away while it was being programmed.");
    std::string all;
    for (const std::string& line : told.lines) {
        all += line + "\n";
    }
    EXPECT_NE(all.find("Not programmed, or not wholly: channels "), std::string::npos) << all;
    EXPECT_NE(all.find("Nothing was verified."), std::string::npos) << all;
    // No read came before this write, so the one backup in the folder is its own, and the user
    // must be told where it lies.
    EXPECT_NE(all.find(rig.backups().front()), std::string::npos) << all;
}

TEST(DeskOperationsE2e, UnsavedEditsAreAskedAboutOnCloseAndCancelKeepsTheWindow) {
    SimProcess sim(kPort, kBaud, {"--delay-ms", "1"}, kMemory);
    ASSERT_TRUE(sim.serving());
    DeskRig rig(sim);
    ASSERT_TRUE(rig.ops.compare()) << rig.ops.last().text; // connected, the grid marked
    // The frequency is the one the scanner already has on channel 3, so of these two values only
    // the lockout differs from it.
    rig.edit(3, [](MemoryChannel& c) {
        c.units = 1465250;
        c.lockout = true;
    });
    rig.questions.answers = {"Cancel"};
    // close() returns false when the window refuses to close, which is what Cancel must bring
    // about.
    EXPECT_FALSE(rig.window.close());
    EXPECT_TRUE(rig.window.isVisible());
    ASSERT_FALSE(rig.questions.asked.empty());
    EXPECT_EQ(rig.questions.asked.back().buttons,
              (std::vector<std::string>{"Save", "Discard Changes", "Cancel"}));
    // Cancel must keep the edit as well as the window.
    EXPECT_TRUE(rig.window.model().image().at(3).lockout);
    EXPECT_TRUE(Programmed(sim.received()).empty()); // closing never writes the scanner
}

} // namespace
} // namespace veldrix::testing
