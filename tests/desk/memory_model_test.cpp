// The grid's model as a table of edits: what a cell takes, shows and refuses, and that
// every change is one step that undo takes back.
#include "desk/channel_filter.h"
#include "desk/memory_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace veldrix::desk {
namespace {

using M = MemoryModel;

// Reads through the display role and rowOf, so a test names a channel by its number and compares
// what the grid shows, not what the image stores: 146.525 typed in channel 12 comes back as
// "146.5250".
QString Shown(const MemoryModel& model, int channel, int column) {
    return model.index(M::rowOf(channel), column).data(Qt::DisplayRole).toString();
}

TEST(MemoryModel, EditsAsTypedCellByCell) {
    struct Case {
        const char* name;
        int column;
        const char* typed;
        bool taken;
        const char* shown;  // the cell afterwards
        const char* status; // what the status line is told: the note or the reason
    };
    // A taken value may still carry a note. 155.0063 lies 1.3 kHz above 155.0050 and 3.7 kHz below
    // 155.0100, so it moves down to 155.0050 and the note says so, while 146.525 is already a
    // multiple of 5 kHz and passes in silence. The tag rows sit just over the limit of 16 or well
    // past it: 17 and 19 characters.
    const std::vector<Case> cases = {
        {"a frequency on its grid", M::kFrequency, "146.525", true, "146.5250", ""},
        {"a frequency moved onto the grid", M::kFrequency, "155.0063", true, "155.0050",
         "Channel 12: 155.0063 MHz moved onto the 5 kHz grid: 155.0050"},
        {"a decimal comma", M::kFrequency, "146,52", false, "",
         "Channel 12: \"146,52\" has a decimal comma: type \".\" (146.52)"},
        {"outside the bands", M::kFrequency, "600", false, "",
         "Channel 12: 600.0000 MHz is outside the receiver's bands (25-512, 806-956 without "
         "824-849 and 869-894, 1240-1300 MHz)"},
        {"outside 25-1300 MHz", M::kFrequency, "2400", false, "",
         "Channel 12: 2400 MHz is outside 25-1300 MHz"},
        {"a tag", M::kTag, "FIRE DISP", true, "FIRE DISP", ""},
        {"a tag with a refused character", M::kTag, "FIRE\\EMS", false, "",
         "Channel 12: Tag \"FIRE\\EMS\" holds \"\\\", which displays of this kind often show as "
         "another sign"},
        {"a tag too long", M::kTag, "ABCDEFGHIJKLMNOPQ", false, "",
         "Channel 12: Tag \"ABCDEFGHIJKLMNOPQ\" has 17 characters, 16 at most"},
        {"a tag with markup in it, refused", M::kTag, "<IMG SRC=X>ABCDEFGH", false, "",
         "Channel 12: Tag \"<IMG SRC=X>ABCDEFGH\" has 19 characters, 16 at most"},
        {"a tone", M::kTone, "DCS 023", true, "DCS 023", ""},
        {"a tone the scanner has no code for", M::kTone, "88.4 Hz", false, "",
         "Channel 12: \"88.4 Hz\" is not one of the scanner's 38 CTCSS tones"},
        {"a mode", M::kMode, "NFM", true, "NFM", ""},
        {"a delay time", M::kDelay, "-5", true, "-5", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new model for each row keeps the undo count and the signal counts those of this one
        // edit.
        MemoryModel model;
        // Both spies are attached before setData, because a spy records only what is emitted after
        // it is made.
        QSignalSpy refused(&model, &MemoryModel::refused);
        QSignalSpy noted(&model, &MemoryModel::noted);
        const QModelIndex cell = model.index(M::rowOf(12), row.column);
        EXPECT_EQ(model.setData(cell, QString::fromUtf8(row.typed), Qt::EditRole), row.taken);
        if (row.taken) {
            EXPECT_EQ(Shown(model, 12, row.column), QString::fromUtf8(row.shown));
            EXPECT_EQ(model.undoStack().count(), 1);
            EXPECT_TRUE(model.refusal(12, row.column).isEmpty());
        } else {
            // Refused: the channel as it was, the reason in the status line and the tooltip.
            EXPECT_EQ(model.image().at(12), MemoryChannel{});
            EXPECT_EQ(model.undoStack().count(), 0);
            EXPECT_EQ(model.refusal(12, row.column), QString::fromUtf8(row.status));
            // The tooltip is rich text, so the expected reason is escaped before it is wrapped in
            // a paragraph. Without the escaping, the row with markup in its tag would be drawn as
            // an image element instead of being shown as typed.
            EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(),
                      "<p>" + QString::fromUtf8(row.status).toHtmlEscaped() + "</p>");
        }
        const QSignalSpy& told = row.taken ? noted : refused;
        if (*row.status != '\0') {
            // An assertion that ends the test here, since reading the first entry of an empty spy
            // would go out of range.
            ASSERT_EQ(told.count(), 1);
            EXPECT_EQ(told.at(0).at(1).toString(), QString::fromUtf8(row.status));
        } else {
            // A plain success must be silent on both signals, so the two counts are added.
            EXPECT_EQ(refused.count() + noted.count(), 0);
        }
    }
}

TEST(MemoryModel, ARefusedCellIsMarkedUntilItTakesAValue) {
    MemoryModel model;
    const QModelIndex cell = model.index(M::rowOf(3), M::kFrequency);
    ASSERT_FALSE(model.setData(cell, QStringLiteral("146,52"), Qt::EditRole));
    EXPECT_TRUE(cell.data(Qt::BackgroundRole).isValid());
    ASSERT_TRUE(model.setData(cell, QStringLiteral("146.52"), Qt::EditRole));
    // Once the value is taken, the cell's tooltip falls back to that of its column header, which
    // shows that no reason is left behind on the cell.
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(),
              model.headerData(M::kFrequency, Qt::Horizontal, Qt::ToolTipRole).toString());
    EXPECT_TRUE(model.refusal(3, M::kFrequency).isEmpty());
}

TEST(MemoryModel, FlagsAreCheckBoxesAndTrunkAndRecordReadOnly) {
    MemoryModel model;
    const QModelIndex lockout = model.index(M::rowOf(7), M::kLockout);
    EXPECT_TRUE(model.flags(lockout) & Qt::ItemIsUserCheckable);
    // A check box is set through the check-state role, and the value lands in the channel's
    // lockout field.
    ASSERT_TRUE(model.setData(lockout, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.image().at(7).lockout);
    EXPECT_EQ(lockout.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(lockout.data(Qt::AccessibleTextRole).toString(), QStringLiteral("on"));
    for (int column : {M::kTrunk, M::kRecord, M::kBank, M::kStep}) {
        SCOPED_TRACE(column);
        const QModelIndex cell = model.index(M::rowOf(7), column);
        EXPECT_FALSE(model.flags(cell) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable));
        // Flags only guide a view, and code can still call setData directly, so both roles are
        // tried on each of the four columns and must be refused there too.
        EXPECT_FALSE(model.setData(cell, Qt::Checked, Qt::CheckStateRole));
        EXPECT_FALSE(model.setData(cell, QStringLiteral("on"), Qt::EditRole));
    }
    // The one step is the lockout set above; the eight refused calls added none.
    EXPECT_EQ(model.undoStack().count(), 1);
}

TEST(MemoryModel, EveryChangeIsUndoneAndRedoneAsOneStep) {
    MemoryModel model;
    model.setData(model.index(M::rowOf(1), M::kFrequency), QStringLiteral("146.52"), Qt::EditRole);
    model.setData(model.index(M::rowOf(1), M::kTag), QStringLiteral("CALL"), Qt::EditRole);
    // One call with two channels is one step: channel 1 is emptied and channel 2 takes what
    // channel 1 held, which is read before the change runs.
    model.change(QStringLiteral("moving"), {{1, {}}, {2, model.image().at(1)}});
    // The same value again is no step.
    model.setData(model.index(M::rowOf(2), M::kTag), QStringLiteral("CALL"), Qt::EditRole);
    // Frequency, tag and move make three; the repeated tag on channel 2 adds nothing.
    ASSERT_EQ(model.undoStack().count(), 3);
    EXPECT_EQ(model.undoStack().undoText(), QStringLiteral("moving"));
    // A copy, so that it still holds the moved state while the undo steps below change the model's
    // image.
    const MemoryImage after = model.image();
    QUndoStack& undo = model.undoStack();
    undo.undo();
    // One undo brings channel 1 back and empties channel 2 together.
    EXPECT_EQ(Shown(model, 1, M::kTag), QStringLiteral("CALL"));
    EXPECT_EQ(Shown(model, 2, M::kFrequency), QString());
    undo.undo();
    EXPECT_EQ(Shown(model, 1, M::kTag), QString());
    // The text belongs to the step that would be undone next, here the first edit.
    EXPECT_EQ(undo.undoText(), QStringLiteral("channel 1's frequency"));
    undo.undo();
    EXPECT_EQ(model.image(), MemoryImage{});
    EXPECT_TRUE(undo.isClean());
    undo.redo();
    undo.redo();
    undo.redo();
    EXPECT_EQ(model.image(), after);
    // A reset replaces the image and drops the history, so the three redone steps can no longer be
    // taken back.
    model.reset(MemoryImage{});
    EXPECT_EQ(undo.count(), 0);
}

TEST(ChannelFilter, SortingAndABankShownNeverRenumberChannels) {
    MemoryModel model;
    const std::vector<std::pair<int, const char*>> frequencies = {
        {1, "460.1"}, {2, "146.52"}, {3, "155.5"}, {120, "118.7"}};
    for (const auto& [channel, typed] : frequencies) {
        model.setData(model.index(M::rowOf(channel), M::kFrequency), QString::fromLatin1(typed),
                      Qt::EditRole);
    }
    ChannelFilter view;
    view.setSourceModel(&model);
    view.sort(M::kFrequency, Qt::AscendingOrder);
    // The view's vertical header is asked for the channel number, which must follow the channel
    // wherever sorting puts its row.
    const auto channelAt = [&](int row) {
        return view.headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
    };
    EXPECT_EQ(channelAt(0), QStringLiteral("120"));
    EXPECT_EQ(channelAt(1), QStringLiteral("2"));
    EXPECT_EQ(channelAt(2), QStringLiteral("3"));
    EXPECT_EQ(channelAt(3), QStringLiteral("1"));
    EXPECT_EQ(channelAt(4), QStringLiteral("4")); // the empty ones after, in channel order
    EXPECT_EQ(view.index(0, M::kFrequency).data().toString(), QStringLiteral("118.7000"));
    // Banks count from 0 here: bank 2 starts at 2 x 50 + 1 = 101 and ends at 150. Of the four
    // programmed channels only 120 is in it, so it comes first, and the empty channels follow from
    // 101.
    view.showBank(2);
    EXPECT_EQ(view.rowCount(), 50);
    EXPECT_EQ(channelAt(0), QStringLiteral("120"));
    EXPECT_EQ(channelAt(1), QStringLiteral("101"));
    // An edit through the sorted view lands on its channel.
    view.setData(view.index(0, M::kTag), QStringLiteral("TOWER"), Qt::EditRole);
    // Row 0 of the view is channel 120, so the tag must be found there and not on channel 1.
    EXPECT_EQ(model.image().at(120).tag, "TOWER");
}

} // namespace
} // namespace veldrix::desk
