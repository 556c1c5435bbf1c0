// A file of a million bad rows is said in a few lines and read in a small space: the
// first of each kind of problem kept, the rest counted, in the CSV lists and the
// backup table alike.

#include "channels/backup_form.h"
#include "channels/channel_lists.h"
#include "channels/of_a_kind.h"
#include "heap_watch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

TEST(OfAKind, ReasonsDifferingInNumbersAndQuotedPartsAreOneKind) {
    struct Row {
        const char* a;
        const char* b;
        bool same;
    };
    // Two reasons are of one kind when they differ just in numbers or quoted text. The third row
    // shares the number 7 but not the wording, so it has to stay two kinds.
    const std::vector<Row> rows = {
        {"Location 7 is also on line 2", "Location 12 is also on line 300", true},
        {"Frequency \"abc\" is not a number", "Frequency \"146,5\" is not a number", true},
        {"Location 7 is also on line 2", "Frequency \"7\" is not a number", false},
        {"Location 0 is outside 1-500", "Location 501 is outside 1-500", true},
        {"a quoted field is not closed", "a quoted field is not closed", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " / " + row.b);
        EXPECT_EQ(ReasonKind(row.a) == ReasonKind(row.b), row.same);
    }

    OfAKind kinds;
    int kept = 0;
    for (int line = 1; line <= 120; ++line) {
        kept += kinds.keep(line, "Location " + std::to_string(line) + " is outside 1-500") ? 1 : 0;
        kept += kinds.keep(line, "Frequency \"x\" is not a number") ? 1 : 0;
    }
    kept += kinds.keep(200, "a quoted field is not closed") ? 1 : 0;
    // Two kinds fill their limit and the unclosed quote adds one more, while count() covers all
    // 241 reasons, kept or not. The third kind went over no limit, so more() does not list it.
    EXPECT_EQ(kept, 2 * static_cast<int>(kShownOfAKind) + 1);
    EXPECT_EQ(kinds.count(), 241u);
    const std::vector<MoreOfAKind> more = kinds.more();
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].count, 70u);
    EXPECT_EQ(more[0].line, 51);
    EXPECT_EQ(more[0].reason, "Location 51 is outside 1-500");
    EXPECT_EQ(more[1].reason, "Frequency \"x\" is not a number");

    // Past its most kinds, every new kind counts as one.
    OfAKind many;
    // The kinds are told apart by runs of letters, because differing digits would make them all
    // one kind. The pair of run lengths is different for each of the 300 values of i.
    for (int i = 0; i < 300; ++i) {
        many.keep(i, "kind " + std::string(static_cast<std::size_t>(i % 26 + 1), 'a') +
                         std::string(static_cast<std::size_t>(i / 26 + 1), 'b'));
    }
    EXPECT_EQ(many.count(), 300u);
    EXPECT_LE(many.more().size(), 1u);
}

std::string Rows(int count, const std::string& row) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += row;
    }
    return text;
}

constexpr int kMany = 200000;
// Far below what the rows would take if they were held: each a record of its own.
constexpr std::size_t kSmall = std::size_t{4} << 20;

TEST(OfAKind, ACsvListOfAMillionKindsOfBadRowsIsReadInASmallSpace) {
    const std::string csv = "Location,Name,Frequency\r\n1,A,146.52\r\n" +
                            Rows(kMany, "1,A,146.52\r\n") + Rows(60, "2,B,hello\r\n") +
                            Rows(kMany, "0,C,146.52\r\n");
    struct Row {
        const char* name;
        UnfitRows unfit;
        int bad;
        int skipped;
    };
    // Skipping concerns the rows with Location 0 alone: they move from the bad rows to the skipped
    // ones. The duplicates and the bad frequencies stay bad, so the list is refused in both cases.
    for (const Row& row : {Row{"refused", UnfitRows::Refuse, 2 * kMany + 60, 0},
                           Row{"--skip-unfit", UnfitRows::Skip, kMany + 60, kMany}}) {
        SCOPED_TRACE(row.name);
        // The watch is made after the CSV text, so that the text itself does not count towards the
        // peak.
        const testing::HeapWatch heap;
        const ChannelList list =
            ReadChannelList(csv, ListFormat::Chirp, ListRules{NameRule::Refuse, row.unfit});
        EXPECT_LT(heap.peakAbove(), kSmall);
        EXPECT_EQ(list.badRows, row.bad);
        EXPECT_EQ(list.skippedRows, row.skipped);
        EXPECT_TRUE(list.refused());
        // The reasons written out and those merely counted must add up to the bad rows, or some
        // row was dropped without a word.
        std::uint64_t said = list.problems.size();
        for (const MoreOfAKind& more : list.moreProblems) {
            said += more.count;
        }
        EXPECT_EQ(said, static_cast<std::uint64_t>(row.bad));
        ASSERT_FALSE(list.moreProblems.empty());
        EXPECT_EQ(list.moreProblems[0].line, 3 + static_cast<int>(kShownOfAKind));
        EXPECT_EQ(list.moreProblems[0].reason, "Location 1 is also on line 2");
        EXPECT_EQ(list.skipped.size(), std::min<std::size_t>(row.skipped, kShownOfAKind));
        // These are the problems that skipping would have removed: the rows with Location 0 when
        // refusing, and none once they are skipped.
        EXPECT_EQ(list.unfitProblems(), row.unfit == UnfitRows::Skip ? 0 : kMany);
    }
}

TEST(OfAKind, ABackupTableOfAMillionRowsIsReadInASmallSpace) {
    std::string table = "VELDRIX backup,1,program,0.1.0,time,2026-12-21T03:15:00+01:00,port,"
                        "/dev/ttyUSB0,baud,9600,scanner,VR1.00,channels," +
                        std::to_string(kMany) +
                        "\r\nChannel,Frequency,Tag,Trunk,Delay,Lockout,Attenuator,Record,Tone,"
                        "Channel line,Tag line\r\n";
    for (int i = 0; i < kMany; ++i) {
        // The channel numbers go round 1 to 500, so the first 500 rows are taken and the other
        // 199500 repeat a channel. The ten commas give the eleven cells of the header.
        table += std::to_string(i % 500 + 1) + ",,,,,,,,,,\r\n";
    }
    // The end line must be there and give the same number of rows as the first line, for the table
    // not to be taken as cut short.
    table += "VELDRIX backup end," + std::to_string(kMany) + "\r\n";
    const testing::HeapWatch heap;
    const BackupContents backup = ReadBackup(table);
    EXPECT_LT(heap.peakAbove(), kSmall);
    EXPECT_EQ(backup.channels.size(), 500u);
    EXPECT_EQ(backup.problemCount, static_cast<std::uint64_t>(kMany - 500));
    EXPECT_LE(backup.problems.size(), kShownOfAKind);
    // The repeats differ in their numbers alone, so they form one kind, and its count with the
    // problems kept makes up all 199500.
    ASSERT_EQ(backup.moreProblems.size(), 1u);
    EXPECT_EQ(backup.problems.size() + backup.moreProblems[0].count, kMany - 500u);
    EXPECT_FALSE(backup.cut);
}

} // namespace
} // namespace veldrix
