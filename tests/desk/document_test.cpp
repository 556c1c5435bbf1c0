// The Desk's files through its services: what opens, what is asked, what is written,
// and that a file the user had is never replaced by less than a whole one.
#include "desk/document.h"
#include "desk_fixtures.h"
#include "fakes.h"
#include "platform/std/std_files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace veldrix::desk {
namespace {

using testing::FakeClipboard;
using testing::FakeFileDialog;
using testing::FakeQuestions;
using testing::FaultyFiles;
using testing::TempDir;

// The name is joined to the test data directory with a slash, so pass a bare file name such as
// "backup_table.csv".
std::string Data(const char* name) {
    return std::string(VELDRIX_TEST_DATA) + "/" + name;
}

// Stands in for the dialog that asks where a list should go. Answers are taken from the front of
// choices, one per question, and an empty queue answers nullopt, as a user who closes the dialog
// would. The choice is returned without running question.problem on it. Questions are kept as
// copies because the tests call their preview and problem functions after importList has returned,
// so those functions must not lean on anything local to that call.
class ChosenTarget : public DeskDialogs {
public:
    std::optional<Placement> askTarget(const TargetQuestion& question) override {
        asked.push_back(question);
        if (choices.empty()) {
            return std::nullopt;
        }
        const Placement choice = choices.front();
        choices.pop_front();
        return choice;
    }
    std::deque<Placement> choices;
    std::vector<TargetQuestion> asked;
};

// One Document with its services faked around a real temporary directory. The order of the members
// matters: C++ builds them from top to bottom, files wraps disk, services is made from the fakes
// above it, and document is made from model and services. Its two callbacks write to notes and
// said, which therefore stand before it too.
struct Rig {
    TempDir dir;
    StdFiles disk;
    // Passes file work on to disk, with faults that a test sets per path. Tests that read a result
    // back use disk or TempDir, which a set fault does not touch.
    FaultyFiles files{disk};
    FakeFileDialog fileDialog;
    FakeQuestions questions;
    FakeClipboard clipboard;
    ChosenTarget dialogs;
    // The clock is a fixed string, so a test can compare the time in a saved file's header
    // exactly.
    DeskServices services{files,     fileDialog,
                          questions, clipboard,
                          dialogs,   [] { return std::string("2027-01-05T10:00:00+00:00"); },
                          "0.1.0",   dir.path().string()};
    MemoryModel model;
    Notes notes;
    QStringList said;
    Document document{model, services, [this](const Notes& n) { notes = n; },
                      [this](const QString& text) { said << text; }};

    // Queues the file dialog's next answer; it saves nothing itself. Each Document save that opens
    // the dialog uses up one answer, so call this before each of them. In these tests filter 1
    // gives a backup table and filter 2 gives CHIRP's CSV.
    void saveAs(const std::string& path, int filter) {
        fileDialog.results.push_back({false, path, {}, filter});
    }
    // Gives an empty string when nothing was asked, so a comparison fails with a readable message
    // where back() on an empty vector would be undefined.
    std::string lastQuestion() const {
        return questions.asked.empty() ? std::string() : questions.asked.back().text;
    }
};

TEST(Document, OpensAListWithItsNotesAndSavesItOnlyUnderANewName) {
    Rig rig;
    rig.questions.answers = {"Open"}; // two rows left out
    ASSERT_TRUE(rig.document.openPath(Data("chirp_21_columns.csv")));
    EXPECT_EQ(rig.lastQuestion(), "chirp_21_columns.csv: 2 rows are left out.");
    EXPECT_EQ(rig.model.image().at(2).tag, "EMS");
    EXPECT_EQ(rig.notes.title, QStringLiteral("chirp_21_columns.csv"));
    // One of the two rows left out: location 0 lies just below the first channel.
    EXPECT_EQ(rig.notes.lines.front(),
              QStringLiteral("chirp_21_columns.csv line 2: Location 0 is outside 1-500"));
    EXPECT_EQ(rig.document.name(), QStringLiteral("chirp_21_columns.csv"));
    // Filling the model from a file does not count as an edit.
    EXPECT_FALSE(rig.document.modified());

    // CHIRP's file holds more than the Desk writes: Save asks for a backup table's name.
    const std::string saved = rig.dir.file("county.csv");
    rig.saveAs(saved, 1);
    ASSERT_TRUE(rig.document.save());
    ASSERT_EQ(rig.fileDialog.requests.size(), 1U);
    EXPECT_EQ(rig.fileDialog.requests[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(rig.fileDialog.requests[0].filterIndex, 1);
    // Reading the file back through the list opener shows that Save wrote a complete backup table
    // and not just some text.
    const OpenedList back = OpenListFile(rig.disk, saved, "county.csv");
    EXPECT_TRUE(back.wholeBackup);
    EXPECT_EQ(back.header.time, "2027-01-05T10:00:00+00:00");
    // The document has taken the new path, which is what lets the next Save do without a dialog.
    EXPECT_EQ(rig.document.path(), saved);
    // Now a file of its own: Save writes it again without a dialog.
    rig.model.change(QStringLiteral("edit"), {{9, Held(1465250, "NEW")}});
    EXPECT_TRUE(rig.document.modified());
    ASSERT_TRUE(rig.document.save());
    // Still the one request from the first Save: the second wrote straight to the known path.
    EXPECT_EQ(rig.fileDialog.requests.size(), 1U);
    EXPECT_NE(TempDir::read(saved).find("NEW"), std::string::npos);
}

TEST(Document, ARefusedFileOrACancelledQuestionLeavesTheMemoryAsItWas) {
    Rig rig;
    rig.model.change(QStringLiteral("edit"), {{1, Held(1465250, "KEEP")}});
    // Marks the present state as the saved one. Channel 1 holds KEEP, yet the undo stack reports
    // no unsaved change that could bring in a question of its own.
    rig.model.undoStack().setClean();
    // The first line is a good frequency and the second is not. One bad line refuses the whole
    // file, so the good one is not loaded either.
    const std::string bad = rig.dir.write("bad.txt", "146.52\r\n146,53\r\n");
    EXPECT_FALSE(rig.document.openPath(bad));
    EXPECT_EQ(rig.lastQuestion(),
              "bad.txt cannot be opened: bad.txt line 2: Invalid decimal separator: \"146,53\"");
    // The reason shown in the question is also left in the notes, where it can be read after the
    // box is closed.
    EXPECT_EQ(rig.notes.lines,
              QStringList{QStringLiteral("bad.txt line 2: Invalid decimal separator: \"146,53\"")});
    rig.questions.answers = {"Cancel"};
    // A name outside ASCII is a tag made to fit.
    const std::string fit =
        rig.dir.write("fit.csv", "Location,Name,Frequency\r\n1,Z\xC3\xBCrich,146.52\r\n");
    EXPECT_FALSE(rig.document.openPath(fit));
    EXPECT_EQ(rig.lastQuestion(), "fit.csv: 1 tag is made to fit the scanner's tag rules.");
    // Both files carry a first entry that could have landed in channel 1, so KEEP there shows that
    // neither the refusal nor the cancelled question let any of it through.
    EXPECT_EQ(rig.model.image().at(1).tag, "KEEP");
    EXPECT_EQ(rig.document.name(), QStringLiteral("Untitled"));
}

// A dialog that fails is not treated as one the user closed: the code and text of the failure are
// shown, and no undo step is made.
TEST(Document, ADialogThatFailsIsSaidAndNothingIsDone) {
    Rig rig;
    rig.fileDialog.results.push_back({false, {}, Failure{5, "Input/output error"}, 0});
    EXPECT_FALSE(rig.document.importList(1));
    EXPECT_EQ(rig.lastQuestion(),
              "The file dialog failed (5 Input/output error): nothing was done.");
    EXPECT_EQ(rig.model.undoStack().count(), 0);
}

// Goes through each answer to the question about unsaved changes. goesOn is what mayDiscard
// returns, saved is whether the file then exists. The empty answer stands for a question closed
// without a choice, which must count as Cancel.
TEST(Document, UnsavedChangesAreNeverLostWithoutAQuestion) {
    struct Case {
        const char* answer;
        bool goesOn;
        bool saved;
    };
    for (const Case& row : {Case{"Cancel", false, false}, Case{"Discard Changes", true, false},
                            Case{"Save", true, true}, Case{"", false, false}}) {
        SCOPED_TRACE(row.answer);
        // A new rig per row brings a new temporary directory, so a file saved in one row cannot
        // satisfy the check in another.
        Rig rig;
        rig.model.change(QStringLiteral("edit"), {{1, Held(1465250, "X")}});
        if (*row.answer != '\0') {
            rig.questions.answers = {row.answer};
        }
        const std::string path = rig.dir.file("mine.csv");
        // Queued for every row, though just the Save row should use it. A row that saved without
        // being told to would leave the file behind and fail the last check.
        rig.saveAs(path, 1);
        EXPECT_EQ(rig.document.mayDiscard("closing"), row.goesOn);
        ASSERT_EQ(rig.questions.asked.size(), 1U);
        EXPECT_EQ(rig.questions.asked[0].text, "Untitled has changes that are not saved.");
        // The word passed to mayDiscard ends up in the question, so it has to read well after
        // "before".
        EXPECT_EQ(rig.questions.asked[0].detail, "Save them before closing?");
        EXPECT_EQ(rig.questions.asked[0].buttons,
                  (std::vector<std::string>{"Save", "Discard Changes", "Cancel"}));
        EXPECT_EQ(std::filesystem::exists(path), row.saved);
    }
    Rig clean;
    EXPECT_TRUE(clean.document.mayDiscard("closing"));
    EXPECT_TRUE(clean.questions.asked.empty());
}

TEST(Document, ImportsAListIntoBankCAsOneStep) {
    Rig rig;
    // Channel 108 is the first one past the seven the list will take, so it shows whether the
    // import spills over its end.
    rig.model.change(QStringLiteral("edit"), {{108, Held(1465250, "STAYS")}});
    rig.fileDialog.choose(Data("chirp_21_columns.csv"));
    rig.questions.answers = {"Import"};
    // Banks count from 0 and hold 50 channels, so bank 2 starts at 2 * 50 + 1 = 101.
    rig.dialogs.choices = {Placement{Placement::Kind::IntoBank, 0, 2}};
    ASSERT_TRUE(rig.document.importList(5));
    ASSERT_EQ(rig.dialogs.asked.size(), 1U);
    const TargetQuestion& asked = rig.dialogs.asked[0];
    EXPECT_EQ(asked.ownChoice, "At their own channels 1-7");
    EXPECT_EQ(asked.preview(Placement{Placement::Kind::IntoBank, 0, 2}), "Into channels 101-107");
    // Seven channels from 495 would end at 495 + 7 - 1 = 501, one past the last channel.
    EXPECT_EQ(asked.problem(Placement{Placement::Kind::FromChannel, 495, 0}),
              "the list spans 7 channels (1-7): from channel 495 it would pass channel 500");
    // The list's spacing is kept: its channel 2 lands at 101 + (2 - 1) = 102.
    EXPECT_EQ(rig.model.image().at(102).tag, "EMS");
    EXPECT_TRUE(rig.model.image().at(102).lockout);
    EXPECT_EQ(rig.model.image().at(108).tag, "STAYS");
    EXPECT_EQ(rig.said.back(),
              QStringLiteral("Imported chirp_21_columns.csv into channels 101-107"));
    // A single undo takes back the whole import. The edit of channel 108 was a step of its own and
    // stays.
    rig.model.undoStack().undo();
    EXPECT_EQ(rig.model.image().at(102), MemoryChannel{});
    EXPECT_EQ(rig.model.image().at(108).tag, "STAYS");
}

TEST(Document, AListInItsFilesOrderGoesFromTheCurrentChannel) {
    Rig rig;
    rig.fileDialog.choose(Data("list_spreadsheet_in_order.csv"));
    rig.questions.answers = {"Import"}; // a duplicate and a row without a frequency
    rig.dialogs.choices = {Placement{Placement::Kind::FromChannel, 240, 0}};
    ASSERT_TRUE(rig.document.importList(240));
    EXPECT_EQ(rig.lastQuestion(), "list_spreadsheet_in_order.csv: 2 rows are left out.");
    const TargetQuestion& asked = rig.dialogs.asked.at(0);
    EXPECT_EQ(asked.ownChoice, "At channels 1-2");
    // The channel passed to importList comes back as the dialog's first suggestion.
    EXPECT_EQ(asked.initial.kind, Placement::Kind::FromChannel);
    EXPECT_EQ(asked.initial.channel, 240);
    // The second row that was kept goes one past the starting channel, 240 + 1; 4335000 units are
    // 433.5000 MHz.
    EXPECT_EQ(rig.model.image().at(241).tag, "ANRUF 70");
    EXPECT_EQ(rig.model.image().at(241).units, 4335000);
}

TEST(Document, SavingWhereTheFormHasNoPlaceForAPartAsksFirst) {
    Rig rig;
    MemoryChannel held = Held(4601000, "PD");
    held.attenuator = true;
    held.delay = ChannelDelay{true, DelayTime::Plus2};
    rig.model.change(QStringLiteral("edit"), {{1, held}});
    const std::string path = rig.dir.file("radio.csv");
    // The file name comes from the dialog, so the dialog is answered first and the question about
    // the lost parts, which names radio.csv, follows.
    rig.saveAs(path, 2);
    rig.questions.answers = {"Cancel"};
    EXPECT_FALSE(rig.document.saveAs());
    EXPECT_EQ(rig.lastQuestion(),
              "radio.csv: CHIRP's CSV has no place for the delay of 1 channel and the attenuator "
              "of 1 channel.");
    EXPECT_EQ(rig.questions.asked.back().buttons,
              (std::vector<std::string>{"Save Without Them", "Cancel"}));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Cancelling leaves the edit unsaved, so it can still be saved in another form.
    EXPECT_TRUE(rig.document.modified());
    // The cancelled save used up the first queued answer, so a second one is needed.
    rig.saveAs(path, 2);
    rig.questions.answers = {"Save Without Them"};
    ASSERT_TRUE(rig.document.saveAs());
    // 4601000 units are written as megahertz with six decimals.
    EXPECT_NE(TempDir::read(path).find("1,PD,460.100000"), std::string::npos);
}

TEST(Document, AFailedSaveLeavesTheFileAsItWasAndSaysSo) {
    Rig rig;
    const std::string path = rig.dir.write("mine.csv", "what the user had\r\n");
    rig.model.change(QStringLiteral("edit"), {{1, Held(1465250, "X")}});
    // Zero makes the very first write to this path fail, before any byte could replace what the
    // user had.
    rig.files.faults[path].writesBeforeFailure = 0;
    rig.saveAs(path, 1);
    EXPECT_FALSE(rig.document.saveAs());
    EXPECT_EQ(rig.lastQuestion(),
              "mine.csv was not saved (28 No space left on device): the file is as it was.");
    EXPECT_EQ(TempDir::read(path), "what the user had\r\n");
    // A failed save must not adopt the path or mark the edits as saved, or closing would lose them
    // without a question.
    EXPECT_TRUE(rig.document.modified());
    EXPECT_EQ(rig.document.name(), QStringLiteral("Untitled"));
}

TEST(Document, AScannersBackupIsNeverSavedOver) {
    Rig rig;
    // A copy in the temporary directory, so that even a save over it would leave the shared test
    // data alone.
    const std::string backup =
        rig.dir.write("2026-12-21_031500.csv", TempDir::read(Data("backup_table.csv")));
    ASSERT_TRUE(rig.document.openPath(backup)); // its tags as the scanner answered them

    rig.model.change(QStringLiteral("edit"), {{9, Held(1465250, "NEW")}});
    const std::string elsewhere = rig.dir.file("edited.csv");
    rig.saveAs(elsewhere, 1);
    ASSERT_TRUE(rig.document.save());
    // The document was opened from a path, yet Save asks for a name. A file the Desk saved itself
    // is written again without asking.
    ASSERT_EQ(rig.fileDialog.requests.size(), 1U);
    // No name is suggested, so accepting the dialog as it opens cannot pick the backup.
    EXPECT_TRUE(rig.fileDialog.requests[0].fileName.empty());
    EXPECT_EQ(TempDir::read(backup), TempDir::read(Data("backup_table.csv")));
}

} // namespace
} // namespace veldrix::desk
