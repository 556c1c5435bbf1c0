// The summary per channel, on records in any order: what each column takes.

#include "monitor/summary.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::monitor {
namespace {

// 2026-12-21T08:00:00.000+01:00
constexpr std::int64_t kEight = 1797836400000;

// Builds a record from fromS seconds after 08:00. The frequency is the same throughout, so rows
// can differ only by channel, time and tag.
Transmission At(std::int64_t fromS, std::int64_t seconds, std::string channels,
                std::string tag = "A") {
    Transmission t;
    t.start = {kEight + fromS * 1000, 3600};
    t.end = {kEight + (fromS + seconds) * 1000, 3600};
    t.ms = seconds * 1000;
    t.channels = std::move(channels);
    t.units = 1465200;
    t.tag = std::move(tag);
    return t;
}

TEST(MonitorSummary, EachColumnTakesItsOwnWhateverTheOrderOfTheRecords) {
    // The records are added in the order given, which is not always the order of time. firstMs is
    // a start and lastMs an end: 120 s plus 10 s gives 130000.
    struct Row {
        const char* name;
        std::vector<Transmission> records; // all on channel 7
        std::int64_t longestMs;
        std::int64_t firstMs; // since 08:00
        std::int64_t lastMs;
        std::string tag;
    };
    // In the last row the newest record is added first. Taking the tag or the last time from the
    // record added last would give OLD and 61000 instead of NEW and 3605000.
    const std::vector<Row> rows = {
        {"the longest in the middle",
         {At(0, 5, "7"), At(60, 30, "7"), At(120, 10, "7")},
         30000,
         0,
         130000,
         "A"},
        {"the longest first", {At(0, 40, "7"), At(60, 30, "7")}, 40000, 0, 90000, "A"},
        {"logs given last day first",
         {At(3600, 5, "7", "NEW"), At(0, 20, "7", "OLD"), At(60, 1, "7", "OLD")},
         20000,
         0,
         3605000,
         "NEW"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Summary summary;
        for (const Transmission& t : row.records) {
            summary.add(t);
        }
        const std::vector<ChannelSummary> channels = summary.rows();
        // An ASSERT, as the checks below read channels[0].
        ASSERT_EQ(channels.size(), 1u);
        EXPECT_EQ(channels[0].longestMs, row.longestMs);
        EXPECT_EQ(channels[0].first.unixMs - kEight, row.firstMs);
        EXPECT_EQ(channels[0].last.unixMs - kEight, row.lastMs);
        EXPECT_EQ(channels[0].tag, row.tag) << "the tag of the latest";
        EXPECT_EQ(channels[0].transmissions, static_cast<int>(row.records.size()));
    }
}

TEST(MonitorSummary, RowsByAirtimeAndTheChannelsThatStayedQuiet) {
    Summary summary;
    // Airtimes are 5, 50, 20 and 20 s. Channels 2 and 4 are equal, which tests how a tie is
    // ordered.
    const std::vector<Transmission> records = {At(0, 5, "1"), At(10, 50, "3/17"), At(70, 20, "2"),
                                               At(100, 20, "4")};
    for (const Transmission& t : records) {
        summary.add(t);
    }
    std::vector<std::string> order;
    for (const ChannelSummary& row : summary.rows(RowOrder::Airtime)) {
        order.push_back(row.channels);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"3/17", "2", "4", "1"}))
        << "equal airtime by channel";
    const std::string table = SummaryTable(summary, RowOrder::Airtime);
    // The leading line break ties each search to the start of a row, and the space after it keeps
    // "1" from matching a longer number.
    EXPECT_LT(table.find("\n3/17 "), table.find("\n1 "));

    // 1, 3 and 17 were heard, the last two through the one record "3/17". 6 is empty. 20 ends with
    // an empty entry and so is no channel, while 21 ends with a frequency and is quiet like 5.
    const std::vector<KnownChannel> table500 = {
        {1, 1465200, "A"}, {3, 1465200, "A"},  {5, 1550050, "Q"},
        {6, 0, ""},        {17, 1465200, "A"}, {20, 1234500, ""},
        {20, 0, ""},       {21, 0, ""},        {21, 1234500, "B"}};
    std::vector<int> quiet;
    for (const KnownChannel& channel : QuietChannels(records, table500)) {
        quiet.push_back(channel.number);
    }
    EXPECT_EQ(quiet, (std::vector<int>{5, 21})) << "an empty channel is not quiet; the last entry "
                                                   "of a channel named twice holds";
    EXPECT_EQ(ChannelNumbers("3/17"), (std::vector<int>{3, 17}));
}

} // namespace
} // namespace veldrix::monitor
