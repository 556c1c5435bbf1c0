// The Scanner menu's operations through the Desk's window, its connection on a scripted
// port and the simulated scanner's core, on the virtual clock: Read takes a whole
// backup and shows it, Compare marks what differs, Write programs only what differs
// after a backup and verifies it, a restore puts a backup back; Cancel, a scanner gone
// and a refused question each end with what was done and what was not.
#include "desk/desk_window.h"
#include "desk/scanner_operations.h"
#include "desk_fixtures.h"
#include "fakes.h"
#include "memory/backup_folder.h"
#include "platform/std/std_files.h"
#include "port_on.h"
#include "simulated_scanner.h"
#include "temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace veldrix::desk {
namespace {

using testing::Delivery;
using M = MemoryModel;

// Answers the backup question with the choice a test has set and keeps each question for checking
// afterwards. While no choice is set it returns an empty optional.
class ChosenBackup : public BackupChooser {
public:
    std::optional<BackupChoice> chooseBackup(const BackupsQuestion& question) override {
        asked.push_back(question);
        return choice;
    }
    std::optional<BackupChoice> choice;
    std::vector<BackupsQuestion> asked;
};

// The channel number a programming or reading line names, 0 for none.
int ChannelOfLine(const std::string& line) {
    // A number counts only when three digits follow the head directly: "TA C 020" gives 20, while
    // "MA" alone gives 0. The length is tested first, so the digit check never runs past the end
    // of the line, and stoi sees nothing but digits.
    for (const char* head : {"PM", "MA", "TA C "}) {
        if (line.rfind(head, 0) == 0) {
            const std::string rest = line.substr(std::string(head).size());
            return rest.size() >= 3 && std::all_of(rest.begin(), rest.begin() + 3, ::isdigit)
                       ? std::stoi(rest.substr(0, 3))
                       : 0;
        }
    }
    return 0;
}

// The order of the members matters. They are built from top to bottom, and later ones are given
// earlier ones: files wraps disk, the window takes services, and ops takes link, window, services,
// chooser and folder. Moving one above what it uses would hand over an object that does not exist
// yet; destruction runs the other way round.
struct Rig {
    testing::TempDir dir;
    StdFiles disk;
    testing::FaultyFiles files{disk}; // no faults unless a test names some
    testing::FakeFileDialog fileDialog;
    testing::FakeQuestions questions;
    testing::FakeClipboard clipboard;
    NoTarget dialogs;
    DeskServices services{files,     fileDialog,
                          questions, clipboard,
                          dialogs,   [] { return std::string("2027-01-05T10:00:00+00:00"); },
                          "0.1.0",   dir.path().string()};
    DeskWindow window{services, Connection{3, std::nullopt, std::nullopt}};

    testing::FakeSerialPort port;
    testing::VirtualPacer pacer{&port};
    testing::SimulatedScanner scanner{port};
    testing::MemorySettings kept;
    testing::MemorySettings windowSettings;
    // Whatever port is asked for, the link gets a new PortOn over the rig's one fake port, so a
    // test finds the written lines in port.lines. The last function reports that no other program
    // holds the port.
    DeskLink link{
        LinkServices{pacer, kept, windowSettings, dir.path().string(),
                     [this](const std::optional<net::DeviceText>&, std::function<bool()>) {
                         return std::make_unique<testing::PortOn>(port);
                     },
                     [](const std::string&) { return std::optional<PortHolder>(); }}};
    ChosenBackup chooser;
    std::string folder = (dir.path() / "backups").string();
    // Goes up by one each time the clock below is read, so two backups taken in one test get
    // different times.
    int second = 0;
    ScannerOperations ops{link, window, services,
                          OperationServices{chooser, folder,
                                            [this] {
                                                std::tm t{};
                                                // Years count from 1900 and months from 0, so 127
                                                // and the untouched month give 5 January 2027. The
                                                // first call says 10:00:00, the next 10:00:01.
                                                t.tm_year = 127;
                                                t.tm_mday = 5;
                                                t.tm_hour = 10;
                                                t.tm_sec = second++;
                                                return t;
                                            },
                                            [] { return 0L; },
                                            [this] {
                                                ConnectionWanted wanted;
                                                wanted.port = 3;
                                                return link.connectTo(wanted);
                                            }}};

    // Four channels are held, with frequencies in steps of 100 Hz: 1465200 is 146.52 MHz. The
    // tests rely on these numbers, on channel 250 having no tag, and on the other channels being
    // empty.
    Rig() {
        scanner.delayMs = 2;
        scanner.hold(3, 1465200, "TOWER");
        scanner.hold(17, 1550050, "FIRE");
        scanner.hold(250, 4625625);
        scanner.hold(400, 8515125, "EMS");
    }
    // Lists through the same files object the operations use, and gives back paths, so a test can
    // count the backups or look for one in a message.
    std::vector<std::string> backups() {
        std::vector<std::string> paths;
        for (const BackupEntry& entry : ListBackups(files, folder).backups) {
            paths.push_back(entry.path);
        }
        return paths;
    }
    // The channels the lines written since `from` change: PM with a frequency, TA with a
    // tag, and a setting (lockout, delay, attenuator, mode) of the channel selected last.
    std::set<int> programmed(std::size_t from) {
        // A set, because one channel may take several lines and should be named once.
        std::set<int> channels;
        int selected = 0;
        for (std::size_t i = from; i < port.lines.size(); ++i) {
            const std::string& line = port.lines[i];
            // Selecting a channel changes nothing in it, but the settings that follow carry no
            // number and belong to it. A caller's starting point should therefore come before the
            // selection, or a setting would be put down to channel 0.
            if (line.rfind("MA", 0) == 0) {
                selected = ChannelOfLine(line);
                continue;
            }
            // The length tells a change from a question. "PM003" has five characters and only
            // asks; anything longer carries a frequency. In the same way "TA C 003" has eight, and
            // a longer line carries a tag.
            const bool pm = line.rfind("PM", 0) == 0 && line.size() > 5;
            const bool ta = line.rfind("TA C ", 0) == 0 && line.size() > 8;
            // Commands without a value are compared whole. The delay and the mode are matched by
            // how they start, since a value may follow; the space after RM keeps the bare question
            // out.
            const bool setting = line == "LON" || line == "LOF" || line.rfind("DLN", 0) == 0 ||
                                 line == "DLF" || line == "ATN" || line == "ATF" ||
                                 line.rfind("RM ", 0) == 0;
            if (pm || ta) {
                channels.insert(ChannelOfLine(line));
            } else if (setting) {
                channels.insert(selected);
            }
        }
        return channels;
    }
    // Replaces the whole channel in one undo step. To alter a single field, a test first copies
    // the channel from the image; passing a default MemoryChannel empties it.
    void edit(int channel, MemoryChannel after) {
        window.model().change("edit", {{channel, after}});
    }
};

TEST(ScannerOperations, ReadTakesAWholeBackupIntoTheFolderAndShowsItInTheGrid) {
    Rig rig;
    // The actions are already enabled before the rig has made any connection.
    for (QAction* action : rig.window.scannerActions()) {
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
    ASSERT_TRUE(rig.ops.read());
    const std::vector<std::string> backups = rig.backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(rig.ops.last().text, "Read the scanner's 500 channels into " + backups[0] + ".");
    const MemoryImage& image = rig.window.model().image();
    EXPECT_EQ(image.at(3).units, 1465200);
    EXPECT_EQ(image.at(3).tag, "TOWER");
    EXPECT_EQ(image.at(400).tag, "EMS");
    EXPECT_EQ(image.programmedCount(), 4);
    // What was just read is already on disk as the backup, so the grid does not count as edited.
    EXPECT_FALSE(rig.window.document().modified());
    EXPECT_NE(rig.window.windowTitle().toStdString().find(
                  std::filesystem::path(backups[0]).filename().string()),
              std::string::npos);
    EXPECT_TRUE(rig.questions.asked.empty());                // nothing unsaved, nothing failed
    EXPECT_EQ(rig.link.state(), DeskLink::State::Connected); // the port back with the watch
    EXPECT_FALSE(rig.ops.bar().isVisible());
}

TEST(ScannerOperations, WriteBacksUpFirstProgramsOnlyTheThreeEditedChannelsAndVerifies) {
    Rig rig;
    ASSERT_TRUE(rig.ops.read());
    // The three edits need different commands: a tag with a lockout, a frequency, and a delay. The
    // scanner's core is checked below for each of them.
    MemoryChannel tower = rig.window.model().image().at(3);
    tower.tag = "TOWER 2";
    tower.lockout = true;
    rig.edit(3, tower);
    MemoryChannel fire = rig.window.model().image().at(17);
    fire.units = 1550100;
    rig.edit(17, fire);
    MemoryChannel frs = rig.window.model().image().at(250);
    frs.delay.on = true;
    rig.edit(250, frs);
    rig.questions.answers = {"Write"};
    std::size_t fromQuestion = 0;
    rig.questions.onAsk = [&](const Question& q) {
        // Runs while the question is being asked, which marks the border between the lines of the
        // backup and those of the programming. The summary is asked through the same hook, so the
        // first button is checked to keep it from overwriting the mark.
        if (q.buttons.front() == "Write") {
            fromQuestion = rig.port.lines.size();
        }
    };

    ASSERT_TRUE(rig.ops.write()) << rig.ops.last().text;
    ASSERT_EQ(rig.questions.asked.size(), 2u); // the question, then the summary
    const Question& asked = rig.questions.asked[0];
    EXPECT_EQ(asked.text, "Programs channels 3, 17, 250; a backup was taken first.");
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Write", "Cancel"}));
    // The index of the button that Escape stands for, here Cancel, so dismissing the question
    // programs nothing.
    EXPECT_EQ(asked.escape, 1);
    // Before the question, nothing but the reads of the backup.
    ASSERT_GT(fromQuestion, 0u);
    // Counting from the very first line must give three channels as well, which shows that the
    // lines before the question changed no other channel.
    EXPECT_TRUE(rig.programmed(0).size() == 3 && rig.programmed(fromQuestion).size() == 3);
    EXPECT_EQ(rig.programmed(fromQuestion), (std::set<int>{3, 17, 250}));
    EXPECT_EQ(rig.scanner.core.channel(3).tag, "TOWER 2");
    EXPECT_TRUE(rig.scanner.core.channel(3).lockout);
    EXPECT_EQ(rig.scanner.core.channel(17).frequency, 1550100);
    EXPECT_TRUE(rig.scanner.core.channel(250).delay);
    // Channel 400 was not edited and keeps its tag.
    EXPECT_EQ(rig.scanner.core.channel(400).tag, "EMS");
    EXPECT_TRUE(rig.ops.last().ok);
    EXPECT_EQ(rig.ops.last().text.rfind("Wrote channels 3, 17, 250 and verified them", 0), 0u)
        << rig.ops.last().text;
    EXPECT_EQ(rig.backups().size(), 2u); // the read's, and the write's before it programmed
}

TEST(ScannerOperations, WriteCancelledAtItsQuestionProgramsNothingAndKeepsTheBackup) {
    Rig rig;
    ASSERT_TRUE(rig.ops.read());
    MemoryChannel tower = rig.window.model().image().at(3);
    tower.lockout = true;
    rig.edit(3, tower);
    rig.questions.answers = {"Cancel"};
    EXPECT_FALSE(rig.ops.write());
    // Counted from the first line, so it covers the read, the backup and what came after the
    // answer.
    EXPECT_TRUE(rig.programmed(0).empty());
    EXPECT_FALSE(rig.scanner.core.channel(3).lockout);
    // The write takes its backup before it asks, so Cancel leaves two: that one and the read's.
    EXPECT_EQ(rig.backups().size(), 2u);
    EXPECT_NE(rig.ops.last().text.find("Nothing was programmed"), std::string::npos);
}

TEST(ScannerOperations, CancelDuringAReadStopsAfterTheChannelUnderWayAndLeavesTheGrid) {
    Rig rig;
    MemoryChannel mine;
    mine.units = 1234500;
    // The grid is filled by a reset and not by an edit, so there is nothing unsaved and the read
    // starts without a question.
    rig.window.model().reset([&] {
        MemoryImage image;
        image.set(9, mine);
        return image;
    }());
    // Has to be arranged beforehand, because read does not return until it is over. The click
    // comes at 400 ms of virtual time, while channels are still being read.
    rig.pacer.atMs(400, [&] { rig.ops.bar().cancelButton()->click(); });
    EXPECT_FALSE(rig.ops.read());
    const Told& told = rig.ops.last();
    EXPECT_EQ(told.text, "The backup is not complete: the grid is left as it was.");
    ASSERT_GE(told.lines.size(), 2u);
    EXPECT_EQ(told.lines[0], "Cancelled after the channel under way.");
    // What had been read by then is not thrown away; the last line says where it is kept.
    EXPECT_NE(told.lines.back().find(", is kept in "), std::string::npos) << told.lines.back();
    EXPECT_EQ(rig.window.model().image().at(9), mine);
    EXPECT_EQ(rig.window.model().image().programmedCount(), 1);
    // Stopped early: far fewer than 500 channels were asked for.
    EXPECT_LT(std::count_if(rig.port.lines.begin(), rig.port.lines.end(),
                            [](const std::string& l) { return l.rfind("MA", 0) == 0; }),
              500);
    // Cancelling ends the read but not the connection.
    EXPECT_EQ(rig.link.state(), DeskLink::State::Connected);
}

TEST(ScannerOperations, TheScannerGoneDuringAWriteIsToldWithWhatWasProgrammedAndWhatNot) {
    Rig rig;
    ASSERT_TRUE(rig.ops.read());
    for (int channel : {3, 17, 250}) {
        MemoryChannel c = rig.window.model().image().at(channel);
        c.lockout = true;
        rig.edit(channel, c);
    }
    rig.questions.answers = {"Write"};
    // The fault is set only when the question comes up, so the backup before it runs undisturbed.
    // Its line count starts from what the scanner has heard by then, which puts the loss in the
    // middle of the programming.
    rig.questions.onAsk = [&](const Question& q) {
        if (q.buttons.front() == "Write") {
            // The device goes while the second channel is being programmed.
            rig.scanner.fault =
                testing::AfterLines(rig.scanner.heard + 4, Delivery::VanishUnanswered());
        }
    };
    EXPECT_FALSE(rig.ops.write());
    const Told& told = rig.ops.last();
    EXPECT_FALSE(told.ok);
    EXPECT_EQ(told.text, "The scanner went away while it was being programmed.");
    // The lines are joined so that the checks below look for each statement wherever it stands.
    const std::string all = [&] {
        std::string text;
        for (const std::string& line : told.lines) {
            text += line + "\n";
        }
        return text;
    }();
    EXPECT_NE(all.find("Programmed: channels 3, 17."), std::string::npos) << all;
    EXPECT_NE(all.find("Not programmed, or not wholly: channel 250."), std::string::npos) << all;
    EXPECT_NE(all.find("Nothing was verified."), std::string::npos) << all;
    // The message also names the backup, which is what the user needs to put the channels back.
    EXPECT_NE(all.find(rig.backups().front()), std::string::npos) << all;
}

TEST(ScannerOperations, CompareMarksEveryCellThatDiffersAndCountsThem) {
    Rig rig;
    ASSERT_TRUE(rig.ops.read());
    // Changes the scanner's side directly after the read, so the grid still holds the older state
    // of channel 17.
    rig.scanner.core.setChannel(17, [&] {
        auto c = rig.scanner.core.channel(17);
        c.tag = "POLICE";
        c.lockout = true;
        return c;
    }());
    auto gone = rig.scanner.core.channel(3);
    MemoryChannel empty;
    rig.edit(3, empty); // empty in the grid, held on the scanner
    ASSERT_TRUE(rig.ops.compare());
    M& model = rig.window.model();
    EXPECT_FALSE(model.mark(17, M::kTag).isEmpty());
    EXPECT_FALSE(model.mark(17, M::kLockout).isEmpty());
    EXPECT_TRUE(model.mark(17, M::kFrequency).isEmpty());
    EXPECT_FALSE(model.mark(3, M::kFrequency).isEmpty());
    // Channel 17 differs in tag and lockout. Channel 3 is empty in the grid and counts once, by
    // its frequency, although its tag is gone too: 2 + 1 = 3 cells in 2 channels.
    EXPECT_EQ(rig.ops.differingCells(), 3);
    EXPECT_EQ(model.markedCells(), 3);
    EXPECT_EQ(rig.ops.last().text,
              "3 cells of 2 channels differ from the scanner, marked in the grid.");
    EXPECT_TRUE(rig.programmed(0).empty()); // a comparison only reads
    (void)gone;
    // A channel changed is no longer marked: what the scanner holds is not known against it.
    MemoryChannel renamed = rig.window.model().image().at(17);
    renamed.tag = "POLICE";
    rig.edit(17, renamed);
    // The new tag is the very one the scanner holds, but the mark goes because the channel was
    // edited, not because the two were compared again. Marks on other channels stay.
    EXPECT_TRUE(model.mark(17, M::kTag).isEmpty());
    EXPECT_FALSE(model.mark(3, M::kFrequency).isEmpty());
}

TEST(ScannerOperations, ADiskFullDuringTheBackupIsToldAndNothingIsProgrammed) {
    Rig rig;
    ASSERT_TRUE(rig.ops.read());
    MemoryChannel tower = rig.window.model().image().at(3);
    tower.lockout = true;
    rig.edit(3, tower);
    // Set after the first read, so that read's backup is whole and the failure falls on the one
    // the write takes.
    rig.files.faults[""].writesBeforeFailure = 40; // the backup's file takes 40 lines
    EXPECT_FALSE(rig.ops.write());
    const Told& told = rig.ops.last();
    EXPECT_EQ(told.text, "The backup is not complete: nothing was programmed.");
    std::string all;
    for (const std::string& line : told.lines) {
        all += line + "\n";
    }
    EXPECT_NE(all.find("No space left on device"), std::string::npos) << all;
    EXPECT_TRUE(rig.programmed(0).empty());
    EXPECT_FALSE(rig.scanner.core.channel(3).lockout);
    // The single message with OK shows that the write stopped before its own question was ever
    // asked.
    EXPECT_TRUE(rig.questions.asked.size() == 1 &&
                rig.questions.asked[0].buttons == std::vector<std::string>{"OK"});
}

TEST(ScannerOperations, TheBarSaysChannelsDoneAndTheTimeLeft) {
    struct Case {
        int done;
        int total;
        std::int64_t elapsedMs;
        std::string said;
    };
    // The time left is the elapsed time multiplied by the channels to go and divided by those
    // done. After 1 of 500 in 200 ms that is 200 x 499 = 99800 ms, said as 1:40. With none done
    // there is no rate to divide by, so no time is given.
    for (const Case& c : std::vector<Case>{
             {0, 500, 0, "Programming: 0 of 500 channels"},
             {1, 500, 200, "Programming: 1 of 500 channels, 1:40 left"},
             {250, 500, 30000, "Programming: 250 of 500 channels, 0:30 left"},
             {500, 500, 60000, "Programming: 500 of 500 channels, 0:00 left"},
         }) {
        EXPECT_EQ(BarWords("Programming", c.done, c.total, c.elapsedMs), c.said);
    }
}

TEST(ScannerOperations, AnEmptiedChannelIsSaidNotProgrammedAndNothingElseIsSent) {
    Rig rig;
    ASSERT_TRUE(rig.ops.read());
    rig.edit(400, MemoryChannel{});
    // Finding nothing to program still counts as success.
    EXPECT_TRUE(rig.ops.write());
    EXPECT_TRUE(rig.programmed(0).empty());
    const Told& told = rig.ops.last();
    EXPECT_EQ(told.text,
              "The scanner holds every channel as the grid shows it: nothing was programmed.");
    ASSERT_FALSE(told.lines.empty());
    EXPECT_NE(told.lines[0].find("channel 400 is empty in the grid but not on the scanner"),
              std::string::npos)
        << told.lines[0];
    // A write does not clear a channel that was emptied in the grid; it only says so, and the
    // scanner keeps what it had.
    EXPECT_EQ(rig.scanner.core.channel(400).tag, "EMS");
}

TEST(ScannerOperations, RestorePutsABackupBackAfterItsQuestionAndABackupOfItsOwn) {
    Rig rig;
    ASSERT_TRUE(rig.ops.read());
    const std::string yesterday = rig.backups().front();
    // The scanner moves away from the backup in both directions: channel 3 loses its content and
    // channel 99 gains some. A restore has to set both right.
    rig.scanner.core.setChannel(3, {});
    rig.scanner.hold(99, 1200000, "NEW");
    rig.chooser.choice = BackupChoice{BackupChoice::Action::Restore, yesterday};
    rig.questions.answers = {"Restore"};
    rig.ops.backups(true);
    ASSERT_EQ(rig.chooser.asked.size(), 1u);
    // The chooser is shown before the restore takes its own backup, so it lists one; the second
    // exists by the end of the test.
    EXPECT_EQ(rig.chooser.asked[0].listed.backups.size(), 1u);
    ASSERT_GE(rig.questions.asked.size(), 2u);
    const Question& asked = rig.questions.asked[0];
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Restore", "Cancel"}));
    // The channels named are those the backup holds. Channel 99 is not among them, because it is
    // cleared and not programmed.
    EXPECT_NE(asked.text.find("clears the scanner and programs channels 3, 17, 250, 400; a "
                              "backup is taken first."),
              std::string::npos)
        << asked.text;
    EXPECT_TRUE(rig.ops.last().ok) << rig.ops.last().text;
    EXPECT_EQ(rig.scanner.core.channel(3).tag, "TOWER");
    EXPECT_EQ(rig.scanner.core.channel(3).frequency, 1465200);
    // A frequency of 0 means empty. Programming the backup's four channels alone would have left
    // channel 99 as it was; the clear removes it.
    EXPECT_EQ(rig.scanner.core.channel(99).frequency, 0);
    EXPECT_EQ(rig.backups().size(), 2u);
}

TEST(ScannerOperations, UnsavedEditsAreAskedAboutBeforeAReadAndKeptOnCancel) {
    Rig rig;
    MemoryChannel mine;
    mine.units = 1234500;
    // Made as an edit and not by a reset, so the document has something unsaved to ask about.
    rig.edit(9, mine);
    rig.questions.answers = {"Cancel"};
    EXPECT_FALSE(rig.ops.read());
    ASSERT_EQ(rig.questions.asked.size(), 1u);
    EXPECT_EQ(rig.questions.asked[0].detail, "Save them before reading the scanner?");
    EXPECT_TRUE(rig.port.lines.empty()); // not even connected
    EXPECT_EQ(rig.window.model().image().at(9), mine);
}

TEST(ScannerOperations, ABackupFolderThatCannotBeMadeIsSaidBeforeTheScannerIsAsked) {
    Rig rig;
    std::filesystem::create_directories(rig.dir.path());
    {
        // Opening the stream creates an empty file, and the inner block closes it before the read
        // begins. A folder of that name can then no longer be made.
        std::ofstream blocker(rig.folder); // a file where the folder should be
    }
    EXPECT_FALSE(rig.ops.read());
    // The comparison is tied to the start of the text and leaves the rest of the message open.
    EXPECT_EQ(rig.ops.last().text.rfind("No backup can be made in " + rig.folder, 0), 0u)
        << rig.ops.last().text;
    EXPECT_TRUE(rig.port.lines.empty());
}

} // namespace
} // namespace veldrix::desk
