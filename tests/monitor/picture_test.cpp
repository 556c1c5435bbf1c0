// The activity picture as laid out, before it is drawn: its rows, bars and ticks.

#include "monitor/activity_picture.h"
#include "monitor/activity_svg.h"
#include "xml_check.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::monitor {
namespace {

// 2026-12-21T08:00:00.000+01:00
constexpr std::int64_t kEight = 1797836400000;
// Seconds east of UTC, so kEight is 07:00 UTC. Labels and headings are expected in this local
// time.
constexpr int kOffset = 3600;

// Builds a record that starts fromS seconds after 08:00; a negative value starts before it. The
// length goes into both end and ms, so the two agree. units counts steps of 100 Hz: 1465200 shows
// as 146.5200.
Transmission At(std::int64_t fromS, std::int64_t seconds, std::string channels, long units,
                std::string tag = {}, int level = 100) {
    Transmission t;
    t.start = {kEight + fromS * 1000, kOffset};
    t.end = {kEight + (fromS + seconds) * 1000, kOffset};
    t.ms = seconds * 1000;
    t.channels = std::move(channels);
    t.units = units;
    t.tag = std::move(tag);
    t.level = level;
    return t;
}

// Channel 1: three short ones (15 s); channel 2: one long one (30 s); channel 3: two
// long ones (60 s); a frequency of no channel, once (10 s).
std::vector<Transmission> Day() {
    // Chosen so that each wrong measure gives other bars: channel 1 has the most transmissions,
    // channels 2 and 3 share the longest one, and only airtime puts channel 3 alone in front. The
    // last record ends at 610 s, which is the length of the axis used below.
    return {At(0, 5, "1", 1465200, "A"),   At(100, 30, "2", 1544300, "B"),
            At(200, 5, "1", 1465200, "A"), At(300, 30, "3", 4600000, "C"),
            At(400, 5, "1", 1465200, "A"), At(500, 30, "3", 4600000, "C"),
            At(600, 10, "", 1625500)};
}

// What a test expects of one row of the picture, from top to bottom. bar is in pixels, and a quiet
// row has a bar of 0.
struct Shown {
    std::string name;
    std::string frequency;
    double bar;
    bool quiet;
};

// Compares rows by position, so their order is checked too. The ASSERT leaves only this function
// when the counts differ; the calling test goes on.
void ExpectRows(const ActivityPicture& picture, const std::vector<Shown>& rows) {
    ASSERT_EQ(picture.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(picture.rows[i].name, rows[i].name);
        EXPECT_EQ(picture.rows[i].frequency, rows[i].frequency);
        EXPECT_DOUBLE_EQ(picture.rows[i].barWidth, rows[i].bar);
        EXPECT_EQ(picture.rows[i].quiet, rows[i].quiet);
        // Rows follow each other without gaps: row i begins i row heights below the top, quiet
        // rows included.
        EXPECT_DOUBLE_EQ(picture.rows[i].top,
                         picture.top + picture.rowHeight * static_cast<double>(i));
    }
}

// Bars by airtime, the busiest at full width (160 pixels): not by the number of
// transmissions, nor by the longest one.
TEST(MonitorPicture, RowsNameChannelTagAndFrequencyAndBarsGoByAirtime) {
    struct Row {
        const char* name;
        PictureOptions options;
        std::vector<Shown> rows;
        std::string heading;
    };
    PictureOptions byAirtime;
    byAirtime.order = RowOrder::Airtime;
    // A channel table adds rows for channels that were not heard. 5 and 17 are quiet, and 17 has
    // no tag, so its name is the number alone. 4 has frequency 0, which means an empty channel and
    // gets no row. 18 is listed twice, and its last entry, an empty one, counts.
    PictureOptions withTable;
    withTable.channels = {
        {1, 1465200, "A"},         {2, 1544300, "B"}, {3, 4600000, "C"},     {4, 0, ""},
        {5, 1550050, "QUIET ONE"}, {17, 1234500, ""}, {18, 1234500, "GONE"}, {18, 0, ""}};
    PictureOptions tableByAirtime = withTable;
    tableByAirtime.order = RowOrder::Airtime;
    // Widths are 160 times the row's airtime over the 60 s of channel 3: 15 s gives 40, 30 s gives
    // 80, and 10 s gives 160/6, about 26.7. By airtime the quiet rows come last, behind even the
    // row of no channel, and keep their channel order.
    const std::vector<Row> rows = {
        {"by channel",
         {},
         {{"1 A", "146.5200", 40, false},
          {"2 B", "154.4300", 80, false},
          {"3 C", "460.0000", 160, false},
          {"no channel", "162.5500", 160.0 / 6, false}},
         "7 transmissions on 4 channels"},
        {"--sort airtime",
         byAirtime,
         {{"3 C", "460.0000", 160, false},
          {"2 B", "154.4300", 80, false},
          {"1 A", "146.5200", 40, false},
          {"no channel", "162.5500", 160.0 / 6, false}},
         "7 transmissions on 4 channels"},
        {"the table's quiet channels among them; an empty one is none",
         withTable,
         {{"1 A", "146.5200", 40, false},
          {"2 B", "154.4300", 80, false},
          {"3 C", "460.0000", 160, false},
          {"5 QUIET ONE", "155.0050", 0, true},
          {"17", "123.4500", 0, true},
          {"no channel", "162.5500", 160.0 / 6, false}},
         "7 transmissions on 4 channels, 2026-12-21 08:00:00 to 2026-12-21 08:10:10; 2 "
         "channels quiet"},
        {"quiet ones last by airtime",
         tableByAirtime,
         {{"3 C", "460.0000", 160, false},
          {"2 B", "154.4300", 80, false},
          {"1 A", "146.5200", 40, false},
          {"no channel", "162.5500", 160.0 / 6, false},
          {"5 QUIET ONE", "155.0050", 0, true},
          {"17", "123.4500", 0, true}},
         "; 2 channels quiet"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ActivityPicture picture = LayOutActivity(Day(), row.options);
        ExpectRows(picture, row.rows);
        // The heading expected may be just a part of the real one, which is why the last row can
        // give only its ending.
        EXPECT_NE(picture.heading.find(row.heading), std::string::npos) << picture.heading;
        // Each mark on its channel's row, as long as it lasted.
        ASSERT_EQ(picture.marks.size(), Day().size());
        // A mark names its row by index into picture.rows, so the index has to follow the sort
        // order. A mark on a quiet row would mean that it points to the wrong one.
        for (const PictureMark& mark : picture.marks) {
            EXPECT_FALSE(picture.rows[mark.row].quiet);
        }
        // The axis runs from the first start, 0 s, to the last end, 600 + 10 s. Marks are in the
        // order of the records, so marks[1] is the 30 s of channel 2 that begin at 100 s,
        // whichever way the rows are sorted.
        const double perSecond = picture.plotWidth / 610.0;
        EXPECT_DOUBLE_EQ(picture.marks[1].width, 30 * perSecond);
        EXPECT_DOUBLE_EQ(picture.marks[1].left, picture.plotLeft + 100 * perSecond);
        EXPECT_EQ(picture.rows[picture.marks[1].row].name, "2 B");
    }
    // A channel heard under a frequency two channels hold: both are heard.
    PictureOptions shared;
    // The record's "3/17" covers both entries of the table, so there is one full row and no quiet
    // row for 3 or 17.
    shared.channels = {{3, 4600000, "C"}, {17, 4600000, "C"}};
    const ActivityPicture both = LayOutActivity({At(0, 5, "3/17", 4600000, "C")}, shared);
    ExpectRows(both, {{"3/17 C", "460.0000", 160, false}});
}

// Ticks at whole steps of local time, the first at or after the first record's start,
// the last at or before the last one's end, each where its time lies on the axis.
TEST(MonitorPicture, TicksStandOnTheAxisAtWholeStepsOfLocalTime) {
    // fromS and toS are seconds since 08:00, the ends of the time axis. labels are the ticks
    // expected, from left to right.
    struct Row {
        const char* name;
        std::int64_t fromS;
        std::int64_t toS;
        std::vector<std::string> labels;
    };
    // The step grows with the span: 37 s gets ticks every 5 s, 600 s every minute, 3580 s every 5
    // minutes, and 49 hours every 6 hours. A tick may fall exactly on either end of the axis, as
    // 08:00 and 08:10 do in the second row.
    const std::vector<Row> rows = {
        {"an hour less 20 s: every 5 minutes",
         10,
         3590,
         {"08:05", "08:10", "08:15", "08:20", "08:25", "08:30", "08:35", "08:40", "08:45", "08:50",
          "08:55"}},
        {"from a whole step: it has a tick",
         0,
         600,
         {"08:00", "08:01", "08:02", "08:03", "08:04", "08:05", "08:06", "08:07", "08:08", "08:09",
          "08:10"}},
        {"under a minute: seconds",
         3,
         40,
         {"08:00:05", "08:00:10", "08:00:15", "08:00:20", "08:00:25", "08:00:30", "08:00:35",
          "08:00:40"}},
        {"two days: with the date",
         -3600,
         2 * 86400,
         {"12-21 12:00", "12-21 18:00", "12-22 00:00", "12-22 06:00", "12-22 12:00", "12-22 18:00",
          "12-23 00:00", "12-23 06:00"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Two records of one second each, the first starting at fromS and the second ending at
        // toS, are enough to stretch the axis over exactly that span.
        const ActivityPicture picture =
            LayOutActivity({At(row.fromS, 1, "1", 1465200), At(row.toS - 1, 1, "2", 1544300)});
        ASSERT_EQ(picture.ticks.size(), row.labels.size());
        const double span = static_cast<double>(row.toS - row.fromS);
        for (std::size_t i = 0; i < row.labels.size(); ++i) {
            SCOPED_TRACE(row.labels[i]);
            EXPECT_EQ(picture.ticks[i].label, row.labels[i]);
            EXPECT_GE(picture.ticks[i].x, picture.plotLeft);
            EXPECT_LE(picture.ticks[i].x, picture.plotLeft + picture.plotWidth);
        }
        // Where the first tick's time lies: its distance from the start, on the axis.
        const ActivityPicture& p = picture;
        // Turns the tick's pixel position back into seconds since the start of the axis, so the
        // place is checked and not just the label.
        const double first = (p.ticks[0].x - p.plotLeft) / p.plotWidth * span;
        const double step = (p.ticks[1].x - p.ticks[0].x) / p.plotWidth * span;
        const double sinceMidnight = 8 * 3600.0 + static_cast<double>(row.fromS) + first;
        // remainder gives the signed distance to the nearest multiple, so a rounding error just
        // below a whole step stays near 0, where fmod would give almost a full step. In the first
        // row, 28800 + 10 + 290 is 29100, which is 97 steps of 300 s.
        EXPECT_NEAR(std::remainder(sinceMidnight, step), 0, 1e-6);
        // If the first tick lay a full step or more from the start, an earlier one would have been
        // left out.
        EXPECT_LT(first, step);
    }
}

TEST(MonitorPicture, TheDrawingShowsEachRowsFrequencyAndItsQuietChannels) {
    PictureOptions options;
    // Channel 5 has no record and so is drawn as quiet, with its frequency from the table. Its tag
    // has markup characters, which must be escaped in a quiet row too.
    options.channels = {{1, 1465200, "A"}, {5, 1550050, "<Q&>"}};
    const std::string svg = ActivitySvg({At(0, 5, "1", 1465200, "A")}, options);
    EXPECT_EQ(testing::XmlCheck::Problem(svg), "");
    for (const char* text :
         {">1 A<", ">146.5200<", ">5 &lt;Q&amp;&gt;<", ">155.0050<", ">quiet<", ">0:05 (1)<"}) {
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    }
}

} // namespace
} // namespace veldrix::monitor
