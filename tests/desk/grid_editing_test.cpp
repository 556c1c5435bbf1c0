// The Edit menu's work on the model: a spreadsheet's rows pasted, channels moved within
// and across banks, each one step of the undo stack, each refusal said.
#include "desk/grid_editing.h"
#include "fakes.h"

#include <gtest/gtest.h>

namespace veldrix::desk {
namespace {

using testing::FakeClipboard;

// The model and clipboard stand before editing, which is built from them. Messages are collected
// in said, while notes holds just the lines of the latest report.
struct Rig {
    MemoryModel model;
    FakeClipboard clipboard;
    QStringList said;
    QStringList notes;
    GridEditing editing{model, clipboard, [this](const QString& text) { said << text; },
                        [this](const QString&, const QStringList& lines) { notes = lines; }};

    // Goes through model.change, so every put is an undo step of its own. A later undo takes back
    // the operation under test and leaves what was put here.
    void put(int channel, long units, std::string tag = {}) {
        MemoryChannel held;
        held.units = units;
        held.tag = std::move(tag);
        model.change(QStringLiteral("setting up"), {{channel, held}});
    }
};

// Answers the target dialog with one placement, checking it as the dialog would.
class ChosenTarget : public DeskDialogs {
public:
    explicit ChosenTarget(std::optional<Placement> choice) : choice_(choice) {}
    // The choice is returned even when question.problem objects to it. That lets a test check both
    // the text the dialog would show and that moveTo refuses by itself.
    std::optional<Placement> askTarget(const TargetQuestion& question) override {
        asked = question;
        if (choice_) {
            problem = question.problem(*choice_);
        }
        return choice_;
    }
    TargetQuestion asked;
    std::string problem;

private:
    std::optional<Placement> choice_;
};

TEST(GridEditing, PastesASpreadsheetsRowsFromTheCurrentChannel) {
    Rig rig;
    rig.put(11, 4460000, "OLD");
    // The first row names the columns, so they need not stand in the grid's order. An empty
    // Lockout cell leaves the channel unlocked.
    rig.clipboard.held = "Tag\tFrequency\tLockout\r\nFIRE\t154.43\ton\r\nEMS\t155.0063\t\r\n";
    EXPECT_EQ(rig.editing.paste(10), (std::vector<int>{10, 11}));
    EXPECT_EQ(rig.model.image().at(10).tag, "FIRE");
    EXPECT_TRUE(rig.model.image().at(10).lockout);
    // 155.0063 MHz is 1.3 kHz above 155.0050 and 3.7 kHz below 155.0100, so it moves down to
    // 1550050 units.
    EXPECT_EQ(rig.model.image().at(11).units, 1550050);
    EXPECT_EQ(rig.model.image().at(11).tag, "EMS");
    EXPECT_EQ(rig.said.back(), QStringLiteral("Pasted 2 rows into channels 10-11; see the notes"));
    // Rows are counted with the heading as row 1, so the second channel's data is row 3.
    EXPECT_EQ(rig.notes, QStringList{QStringLiteral(
                             "row 3: 155.0063 MHz moved onto the 5 kHz grid: 155.0050")});
    // One undo brings back both channels, the one that was overwritten and the one that was empty.
    rig.model.undoStack().undo();
    EXPECT_EQ(rig.model.image().at(11).tag, "OLD");
    EXPECT_EQ(rig.model.image().at(10), MemoryChannel{});
}

TEST(GridEditing, APasteWithABadCellOrPastTheLastChannelChangesNothing) {
    struct Case {
        const char* name;
        const char* text;
        int at;
        const char* said;
    };
    // In the first case both values are bad: the message gives the first and points to the notes
    // for the rest. In the second, three rows from 499 would end at 501.
    const std::vector<Case> cases = {
        {"decimal commas", "Frequency\n146,52\n155,5\n", 1,
         "Nothing pasted: row 2: \"146,52\" has a decimal comma: type \".\" (146.52) (and more, "
         "see the notes)"},
        {"past channel 500", "146.52\n146.53\n146.54\n", 499,
         "Nothing pasted: 3 rows from channel 499 would pass channel 500"},
        {"no rows", "", 1, "Nothing pasted: nothing to paste: the text holds no row"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.clipboard.held = row.text;
        EXPECT_TRUE(rig.editing.paste(row.at).empty());
        EXPECT_EQ(rig.said.back(), QString::fromUtf8(row.said));
        // A refused paste must not leave an empty step that the user would have to undo.
        EXPECT_EQ(rig.model.undoStack().count(), 0);
        EXPECT_EQ(rig.model.image(), MemoryImage{});
    }
}

TEST(GridEditing, CopyAndCutGiveTheRowsTextThatPastesBack) {
    Rig rig;
    rig.put(3, 1465250, "A");
    rig.put(4, 1465300, "B");
    // Given out of order on purpose: the text is written in channel order, so A still comes before
    // B when it is pasted.
    rig.editing.cut({4, 3});
    EXPECT_EQ(rig.model.image().at(3), MemoryChannel{});
    // The copied text has a Channel column, yet the rows go to the channel asked for and not back
    // to 3 and 4.
    EXPECT_EQ(rig.editing.paste(201), (std::vector<int>{201, 202}));
    EXPECT_EQ(rig.model.image().at(201).tag, "A");
    EXPECT_EQ(rig.model.image().at(202).units, 1465300);
    rig.editing.copy({201});
    EXPECT_EQ(rig.clipboard.held.substr(0, rig.clipboard.held.find('\n')),
              "Channel\tBank\tFrequency\tStep\tMode\tTag\tLockout\tDelay\tAttenuator\tTone\tTrunk\t"
              "Record");
}

TEST(GridEditing, MovesWithinAndAcrossBanksLoseNothing) {
    Rig rig;
    rig.put(1, 1465250, "ONE");
    rig.put(2, 1465300, "TWO");
    rig.put(101, 4460000, "C1");
    // Down by one: channel 3 (empty) takes channel 2's place... channel 1 and 2 move to 2-3.
    EXPECT_EQ(rig.editing.moveBy({1, 2}, +1), (std::vector<int>{2, 3}));
    // The empty channel 3 changed places with the block, so the gap is now at channel 1.
    EXPECT_EQ(rig.model.image().at(1), MemoryChannel{});
    EXPECT_EQ(rig.model.image().at(3).tag, "TWO");
    EXPECT_TRUE(rig.editing.moveBy({1}, -1).empty());
    EXPECT_EQ(rig.said.back(), QStringLiteral("Not moved: channel 1 is the first"));

    ChosenTarget intoC(Placement{Placement::Kind::IntoBank, 0, 2});
    // 2 and 3 go to 101 and 102, and what those held goes to 2 and 3. It is an exchange, so no
    // channel is overwritten.
    EXPECT_EQ(rig.editing.moveTo({2, 3}, intoC, 2), (std::vector<int>{101, 102}));
    EXPECT_EQ(rig.model.image().at(101).tag, "ONE");
    EXPECT_EQ(rig.model.image().at(102).tag, "TWO");
    EXPECT_EQ(rig.model.image().at(2).tag, "C1"); // what was at 101 took a place they left
    EXPECT_EQ(rig.said.back(),
              QStringLiteral("Moved channels 2-3 to channels 101-102; what was there took their "
                             "places"));
    rig.model.undoStack().undo();
    EXPECT_EQ(rig.model.image().at(101).tag, "C1");

    // Bank 9 is the last and starts at 9 * 50 + 1 = 451. It has room for 50 channels, so 51 would
    // end at 501.
    ChosenTarget pastTheBank(Placement{Placement::Kind::IntoBank, 0, 9});
    std::vector<int> many;
    for (int channel = 1; channel <= 51; ++channel) {
        many.push_back(channel);
    }
    EXPECT_TRUE(rig.editing.moveTo(many, pastTheBank, 1).empty());
    EXPECT_EQ(pastTheBank.problem, "channels 1-51 from channel 451 would pass channel 500");
}

TEST(GridEditing, FindsByFrequencyOrTagFromTheCurrentChannel) {
    Rig rig;
    rig.put(5, 1550050, "POLICE");
    rig.put(300, 1465250, "FIRE");
    // The frequency searched for is moved onto the 5 kHz grid as a pasted one is, so 155.0063
    // finds the channel that holds 155.0050.
    EXPECT_EQ(rig.editing.find(QStringLiteral("155.0063"), 1), 5);
    EXPECT_EQ(rig.said.back(), QStringLiteral("Channel 5: 155.0050 POLICE"));
    // Tags are matched without regard to case.
    EXPECT_EQ(rig.editing.find(QStringLiteral("fire"), 5), 300);
    EXPECT_EQ(rig.editing.find(QStringLiteral("446"), 5), std::nullopt);
    EXPECT_EQ(rig.said.back(), QStringLiteral("No channel holds \"446\""));
}

} // namespace
} // namespace veldrix::desk
