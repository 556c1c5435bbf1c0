/*
 * Checks rounding frequencies to the 5 kHz and 12.5 kHz grids and sorting the channel table by
 * frequency. Rounding picks the nearer of two candidates, one from each grid, and stores the
 * frequency with the tag of its grid. Sorting then moves frequency and tag together, while the
 * reply stays with its row number. Table rows count from 1, and the helpers here build such a
 * table and turn it into text for comparison.
 */
#include "channels/grid.h"
#include "channels/text_forms.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

TEST(RoundToGrid, NearerGridPointAndItsTag) {
    struct Case {
        const char* name;
        double read;
        std::string stored; // four-decimal form
        std::string tag;
    };
    // For 146.5234 both grids offer 146.5250, and the tie goes to 5 kHz. Near 433.075 the
    // candidates print alike but differ in the last bit of the double: 5 kHz lies slightly lower
    // and wins for readings below, 12.5 kHz slightly higher and wins for readings above. The tag
    // therefore depends on unrounded differences; comparing rounded distances would turn those
    // rows into ties.
    const std::vector<Case> cases = {
        {"equal distance goes to 5 kHz", 146.5234, "146.5250", "5K"},
        {"5 kHz nearer", 155.0063, "155.0050", "5K"},
        {"on the 12.5 kHz grid", 146.5125, "146.5125", "12.5K"},
        {"halfway on 5 kHz goes lower", 146.5225, "146.5200", "5K"},
        {"halfway on 12.5 kHz goes lower", 446.00625, "446.0050", "5K"},
        {"just below a round frequency", 869.9999, "870.0000", "5K"},
        {"lowest frequency", 25.0, "25.0000", "5K"},
        {"highest frequency", 1300.0, "1300.0000", "5K"},
        {"last bit favours 5 kHz below 433.075", 433.0748, "433.0750", "5K"},
        {"last bit favours 12.5 kHz above 433.075", 433.0752, "433.0750", "12.5K"},
        {"last bit favours 12.5 kHz above 460.075", 460.0751, "460.0750", "12.5K"},
        {"on 460.075 itself", 460.0750, "460.0750", "5K"},
        {"last bit favours 12.5 kHz above 200.1", 200.1001, "200.1000", "12.5K"},
        {"on 200.1 itself", 200.1000, "200.1000", "5K"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const GridPoint point = RoundToGrid(row.read);
        EXPECT_EQ(FourDecimal(point.mhz), row.stored);
        EXPECT_EQ(std::string(point.tag), row.tag);
    }
}

TEST(GridCandidate, ProductsOfTheWholeStepCount) {
    // 86615 x 0.005 and 34646 x 0.0125 both stand for 433.075 but differ in the last bit.
    const double on5k = 86615.0 * 0.005;
    const double on12k5 = 34646.0 * 0.0125;
    // The checks below mean something only if the two products really are different doubles, so
    // this stops the test if they are not.
    ASSERT_LT(on5k, on12k5);
    // Compared bit for bit on purpose: the candidate has to be the whole step count times the
    // step, as another way of computing it could end in a different last bit and change the tag.
    EXPECT_EQ(GridCandidate(433.0748, 0.005), on5k);
    EXPECT_EQ(GridCandidate(433.0748, 0.0125), on12k5);
    EXPECT_EQ(RoundToGrid(433.0748).mhz, on5k);
    EXPECT_EQ(RoundToGrid(433.0752).mhz, on12k5);
    // Exactly halfway goes to the lower point.
    EXPECT_EQ(GridCandidate(146.5225, 0.005), 29304.0 * 0.005);
    // 446.00625 is 35680.5 steps of 0.0125, and the half is dropped.
    EXPECT_EQ(GridCandidate(446.00625, 0.0125), 35680.0 * 0.0125);
}

// The reply text of row n: "r" and n.
std::string ReplyOf(int row) {
    return std::string("r").append(std::to_string(row));
}

// Rows 1..n filled with `mhz`, replies "r1".."rn".
ChannelTable Table(const std::vector<double>& mhz) {
    ChannelTable table;
    for (std::size_t i = 0; i < mhz.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        table(row).FreqMHz = mhz[i];
        table(row).Reply = ReplyOf(row);
    }
    return table;
}

// Joins number, frequency and tag of the first rows, so one comparison covers order and content.
std::vector<std::string> Lines(const ChannelTable& table, int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
        lines.push_back(ListLine(i, table(i).FreqMHz) + " " + table(i).StepTag);
    }
    return lines;
}

TEST(StepRound, RoundsEveryRowAndLeavesRepliesAlone) {
    // The fifth row lies beyond the count of 4 passed on, to show that rounding stops there.
    ChannelTable table = Table({155.0063, 146.5234, 146.5125, 145.0, 99.0});
    StepRound(table, 4);
    EXPECT_EQ(Lines(table, 4),
              (std::vector<std::string>{"CH001 155.0050 5K", "CH002 146.5250 5K",
                                        "CH003 146.5125 12.5K", "CH004 145.0000 5K"}));
    EXPECT_EQ(table(5).FreqMHz, 99.0) << "rows past the count are not touched";
    EXPECT_EQ(table(5).StepTag, "");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(table(i).Reply, ReplyOf(i));
    }
}

TEST(ShellSort, WorkedExamplePassByPass) {
    ChannelTable table = Table({155.0063, 146.5234, 146.5125, 145.0});
    StepRound(table, 4);
    std::vector<SortPass> passes;
    // The observer is called after a pass and its data copied, so the passes can be compared once
    // the sort is done.
    ShellSort(table, 4, [&](const SortPass& pass) { passes.push_back(pass); });

    struct Expected {
        int gap, limit, exchanges, last;
    };
    // With gap 2, rows 1 and 3 change places, then 2 and 4: 146.5125, 145, 155.005, 146.525. A
    // second pass finds nothing, so the gap drops to 1. There rows 1 and 2 change, then 3 and 4,
    // which gives ascending order, and one more empty pass ends the sort. The limit is the last
    // row that has a partner: 4 - 2 = 2, then 4 - 1 = 3.
    const std::vector<Expected> expected = {{2, 2, 2, 2}, {2, 2, 0, 0}, {1, 3, 2, 3}, {1, 3, 0, 0}};
    ASSERT_EQ(passes.size(), expected.size());
    for (std::size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE("pass " + std::to_string(i + 1));
        EXPECT_EQ(passes[i].gap, expected[i].gap);
        EXPECT_EQ(passes[i].limit, expected[i].limit);
        EXPECT_EQ(passes[i].exchanges, expected[i].exchanges);
        EXPECT_EQ(passes[i].last, expected[i].last);
    }
    EXPECT_EQ(Lines(table, 4),
              (std::vector<std::string>{"CH001 145.0000 5K", "CH002 146.5125 12.5K",
                                        "CH003 146.5250 5K", "CH004 155.0050 5K"}));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(table(i).Reply, ReplyOf(i)) << "a reply stays with its row";
    }
}

TEST(ShellSort, OrdersAndPasses) {
    struct Case {
        const char* name;
        std::vector<double> mhz;
        std::vector<std::string> tags; // set before the sort; empty for none
        std::vector<double> sorted;
        std::vector<std::string> sortedTags;
        int passes;
    };
    // A gap ends with a pass without exchanges, so sorted input takes one pass per gap: five rows
    // start at gap 2, then 1. For 150, 146, 150, 146 the pass at gap 2 changes nothing, and gap 1
    // needs two passes with exchanges and one without, 4 in total. Equal frequencies must stay
    // put, which the tags A, B, C make visible.
    const std::vector<Case> cases = {
        {"already ascending: one pass per gap",
         {25, 100, 146.5, 400, 1300},
         {},
         {25, 100, 146.5, 400, 1300},
         {},
         2},
        {"same frequency twice", {150, 146, 150, 146}, {}, {146, 146, 150, 150}, {}, 4},
        {"equal frequencies are never exchanged",
         {146, 146, 146},
         {"A", "B", "C"},
         {146, 146, 146},
         {"A", "B", "C"},
         1},
        {"tags travel with frequencies",
         {300, 200, 100},
         {"3", "2", "1"},
         {100, 200, 300},
         {"1", "2", "3"},
         3},
        {"one channel: nothing to do", {146.5}, {}, {146.5}, {}, 0},
        {"no channel", {}, {}, {}, {}, 0},
        {"descending", {9, 8, 7, 6, 5, 4, 3, 2, 1}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, -1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ChannelTable table = Table(row.mhz);
        for (std::size_t i = 0; i < row.tags.size(); ++i) {
            table(static_cast<int>(i) + 1).StepTag = row.tags[i];
        }
        const int n = static_cast<int>(row.mhz.size());
        int passes = 0;
        ShellSort(table, n, [&](const SortPass&) { ++passes; });
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(table(i).FreqMHz, row.sorted[static_cast<std::size_t>(i) - 1]);
            if (!row.sortedTags.empty()) {
                EXPECT_EQ(table(i).StepTag, row.sortedTags[static_cast<std::size_t>(i) - 1]);
            }
            EXPECT_EQ(table(i).Reply, ReplyOf(i));
        }
        // A negative count marks a case where just the resulting order matters.
        if (row.passes >= 0) {
            EXPECT_EQ(passes, row.passes);
        }
    }
}

TEST(ShellSort, WithoutObserverSortsTheSame) {
    ChannelTable table = Table({155.005, 146.525, 146.5125, 145.0});
    // The observer may be left out.
    ShellSort(table, 4);
    EXPECT_EQ(table(1).FreqMHz, 145.0);
    EXPECT_EQ(table(2).FreqMHz, 146.5125);
    EXPECT_EQ(table(3).FreqMHz, 146.525);
    EXPECT_EQ(table(4).FreqMHz, 155.005);
}

} // namespace
} // namespace veldrix
