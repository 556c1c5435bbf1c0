// Logs read back, the summaries and the picture, on small fixed logs.

#include "monitor/activity_svg.h"
#include "monitor/log_reader.h"
#include "monitor/records.h"
#include "monitor/summary.h"
#include "xml_check.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace veldrix::monitor {
namespace {

// Reads the fixture in binary, so its line ends reach the reader just as they stand on disk. A
// file that can't be opened gives an empty string and no error here. As an empty log has no
// problems either, a missing fixture shows only later, when the number of records is wrong.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(VELDRIX_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both fixed logs: a day in CSV, the next in JSON Lines.
std::vector<Transmission> TwoDays() {
    // One LogRead takes both files, and ReadLog adds to what it already holds. The records
    // therefore come out as day one followed by day two, and the tests below pick them by index in
    // that order.
    LogRead read;
    ReadLog(Fixture("activity_day1.csv"), "activity_day1.csv", read);
    ReadLog(Fixture("activity_day2.jsonl"), "activity_day2.jsonl", read);
    // The message is built only if the expectation fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(read.problems.empty()) << ProblemText(read.problems.front());
    return read.records;
}

// Takes the records of both fixtures, writes them in each format and reads them again. The
// fixtures hold the awkward values: two channels in one field, an empty channel, and a tag with
// quotes, an ampersand and angle brackets that CSV and JSON each have to escape in their own way.
TEST(MonitorLogs, RecordsWrittenReadBackTheSameInBothForms) {
    const std::vector<Transmission> records = TwoDays();
    // An ASSERT, since the lines below index up to records[5] and must not run on a shorter list.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[1].channels, "3/17");
    EXPECT_EQ(records[1].tag, "TOWER/TWR 2");
    EXPECT_EQ(records[3].channels, "");
    EXPECT_EQ(records[5].tag, "<A&B> \"Q\"");
    for (RecordFormat format : {RecordFormat::Csv, RecordFormat::Jsonl}) {
        // Only CSV needs a first line: without its header the reader refuses the text, while a
        // JSON line names its own fields.
        std::string text = format == RecordFormat::Csv ? std::string(kCsvHeader) + "\r\n" : "";
        for (const Transmission& t : records) {
            text += Record(format, t) + RecordLineEnd(format);
        }
        LogRead again;
        ReadLog(text, "written", again);
        EXPECT_TRUE(again.problems.empty());
        // Compares whole records, so a field lost or rounded on the way out or in fails here. The
        // text written is printed with the failure.
        EXPECT_EQ(again.records, records) << text;
    }
    // The round trip alone would pass if writer and reader changed together, so one line is pinned
    // as text: times to the millisecond with their offset, 4.5 seconds between 10.250 and 14.750,
    // the frequency with four decimals, and no quotes round a tag that merely has a space.
    EXPECT_EQ(CsvRecord(records[0]), "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,"
                                     "4.5,7,154.4300,FIRE DISPATCH,128");
}

TEST(MonitorLogs, EachBadLineIsNamedByFileAndLine) {
    const std::string good = "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,4.5,7,"
                             "154.4300,FIRE,128";
    // One log text, the exact messages expected in order, and how many good records must still
    // come through.
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> problems;
        std::size_t records;
    };
    const std::vector<Row> rows = {
        {"an empty file", "", {}, 0},
        {"the header alone, blank lines", "\r\n" + std::string(kCsvHeader) + "\r\n\r\n", {}, 0},
        {"no header",
         good + "\n",
         {"f:1: neither the header of the monitor's CSV "
          "(start,end,seconds,channel,frequency,tag,level) nor a JSON record"},
         0},
        {"a short row and a bad level",
         std::string(kCsvHeader) + "\n" + good + "\n1,2,3\n" +
             "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,4.5,7,154.4300,F,256\n",
         {"f:3: has 3 fields, not 7", "f:4: level must be a whole number from 0 to 255"},
         1},
        {"times and channels",
         std::string(kCsvHeader) + "\n" +
             "2026-12-21 08:02:10,2026-12-21T08:02:14.750+01:00,4.5,7,154.4300,F,1\n" +
             "2026-12-21T08:02:14.750+01:00,2026-12-21T08:02:10.250+01:00,4.5,7,154.4300,F,1\n" +
             "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,4.5,0,154.4300,F,1\n" +
             "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,x,7,154.4300,F,1\n" +
             "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,4.5,7,\"154.43,F,1\n",
         {"f:2: start and end must be times like 2026-12-21T03:15:00.123+01:00",
          "f:3: end is before start",
          "f:4: channel must be empty or channels 1-500 joined with \"/\"",
          "f:5: seconds must be a number, not negative", "f:6: a quote is left open"},
         0},
        {"JSON lines",
         "{\"start\":\"2026-12-21T08:02:10.250+01:00\",\"end\":\"2026-12-21T08:02:14.750+01:00\","
         "\"seconds\":4.5,\"channel\":\"7\",\"frequency\":154.43,\"tag\":\"F\",\"level\":1}\n"
         "{\"start\":\"2026-12-21T08:02:10.250+01:00\"}\n"
         "{\"start\":1,\"start\":2}\n"
         "[1,2]\n"
         "{\"tag\":\"\\q\"}\n"
         "{\"start\":\"2026-12-21T08:02:10.250+01:00\",\"end\":\"2026-12-21T08:02:14.750+01:00\","
         "\"seconds\":4.5,\"channel\":\"7\",\"frequency\":154.43,\"tag\":\"F\",\"level\":1} x\n"
         "{\"\\u001b[2J\":1,\"\\u001b[2J\":2}\n",
         {"f:2: no field \"end\"", "f:3: \"start\" is given twice", "f:4: not a JSON object",
          "f:5: the value of \"tag\" is not a string or a number",
          "f:6: text after the JSON object", "f:7: \"?[2J\" is given twice"},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh LogRead for each row, as ReadLog adds to the one it is given.
        LogRead read;
        ReadLog(row.text, "f", read);
        std::vector<std::string> problems;
        for (const LogProblem& problem : read.problems) {
            problems.push_back(ProblemText(problem));
        }
        // The whole list is compared, so an extra message or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(problems, row.problems);
        EXPECT_EQ(read.records.size(), row.records);
    }
}

// What monitors leave in a log that is no record: a record cut short, the header again.
// Each is skipped and named; the records around it count.
TEST(MonitorLogs, ACutOrRepeatedLineIsSkippedAndNamed) {
    // A complete record, which the rows below cut at different places by searching for its fields.
    const std::string good = "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,4.5,7,"
                             "154.4300,FIRE,128";
    const std::string json = "{\"start\":\"2026-12-21T08:02:10.250+01:00\",\"end\":\"2026-12-21T"
                             "08:02:14.750+01:00\",\"seconds\":4.5,\"channel\":\"7\",\"frequency"
                             "\":154.43,\"tag\":\"F\",\"level\":1}";
    const std::string header = std::string(kCsvHeader) + "\r\n";
    // Shared by the cut rows, which is why each of them puts its damaged line third: after the
    // header and a good record, or after two JSON records.
    const std::string cut = "f:3: a record cut short (its monitor stopped writing it): skipped";
    // Skipped lines and problems are listed apart, because the reader keeps them apart: a row
    // expects its bad line in one list and nothing in the other.
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> skipped;
        std::vector<std::string> problems;
        std::size_t records;
    };
    // What decides is whether the line could be the beginning of a record. An open quote in the
    // tag can be, since a tag may be written in quotes, but an open quote before the frequency
    // can't, so that stays a problem. Dropping the text from the last comma leaves six good fields
    // and no level, which is a cut. The first 40 characters end after the date of the end time,
    // and the first 30 of the JSON end inside its start time.
    const std::vector<Row> rows = {
        {"the header twice: two monitors began the log",
         header + header + good + "\r\n",
         {"f:2: the header again (two monitors began this log): skipped"},
         {},
         1},
        {"cut in its start",
         header + good + "\r\n2026-12-21T08:0\r\n" + good + "\r\n",
         {cut},
         {},
         2},
        {"cut in its tag, in quotes",
         header + good + "\r\n" + good.substr(0, good.find("FIRE")) + "\"FIRE,DI\r\n" + good +
             "\r\n",
         {cut},
         {},
         2},
        {"cut after its tag",
         header + good + "\r\n" + good.substr(0, good.rfind(',')) + "\r\n",
         {cut},
         {},
         1},
        {"cut as the file ends", header + good + "\r\n" + good.substr(0, 40), {cut}, {}, 1},
        {"JSON cut", json + "\n" + json + "\n" + json.substr(0, 30) + "\n", {cut}, {}, 2},
        {"no beginning of a record: still a problem",
         header + good + "\r\nhello,world\r\n",
         {},
         {"f:3: has 2 fields, not 7"},
         1},
        {"a quote where the monitor writes none: a problem",
         header + good + "\r\n" + good.substr(0, good.find("154")) + "\"154.43\r\n",
         {},
         {"f:3: a quote is left open"},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogRead read;
        ReadLog(row.text, "f", read);
        std::vector<std::string> skipped;
        for (const LogProblem& line : read.skipped) {
            skipped.push_back(ProblemText(line));
        }
        std::vector<std::string> problems;
        for (const LogProblem& problem : read.problems) {
            problems.push_back(ProblemText(problem));
        }
        EXPECT_EQ(skipped, row.skipped);
        EXPECT_EQ(problems, row.problems);
        // The records before and after the damaged line must both be there: one bad line doesn't
        // stop the reading.
        EXPECT_EQ(read.records.size(), row.records);
    }
}

TEST(MonitorSummary, PerChannelWithFirstAndLastHeardAndTheLongest) {
    Summary summary;
    for (const Transmission& t : TwoDays()) {
        summary.add(t);
    }
    // Pins the whole table, widths included. Rows go by channel number, not as text, so 12 follows
    // 7, and the frequency without a channel comes last as "-". "3/17" is one row, and "last
    // heard" is the end of a transmission: 08:05:00 plus 31.2 s shows as 08:05:31. The closing
    // line counts the "-" row among its 4 channels.
    EXPECT_EQ(SummaryTable(summary),
              "channel  tag            frequency  transmissions  airtime  first heard          "
              "last heard           longest\n"
              "3/17     TOWER/TWR 2     460.0250              1     0:31  2026-12-21 08:05:00  "
              "2026-12-21 08:05:31   31.2 s\n"
              "7        FIRE DISPATCH   154.4300              3     0:16  2026-12-21 08:02:10  "
              "2026-12-22 08:00:08   10.0 s\n"
              "12       <A&B> \"Q\"       146.5200              1     0:02  2026-12-22 10:00:00  "
              "2026-12-22 10:00:02    2.0 s\n"
              "-                        162.5500              1     0:12  2026-12-21 09:15:00  "
              "2026-12-21 09:15:12   12.0 s\n"
              "6 transmissions, 1:01 on the air, on 4 channels\n");
}

TEST(MonitorSummary, ByHourAndByDayInTheRecordsLocalTime) {
    const std::vector<Transmission> records = TwoDays();
    // The busiest channel goes by airtime, not by count: on the first day 3/17 wins with a single
    // transmission of 31 seconds.
    EXPECT_EQ(PeriodTable(ByPeriod(records, Period::Day), Period::Day),
              "day         transmissions  airtime  channels  busiest           its airtime\n"
              "2026-12-21              4     0:49         3  3/17 TOWER/TWR 2         0:31\n"
              "2026-12-22              2     0:12         2  7 FIRE DISPATCH          0:10\n");
    // Four rows, for the hours 08 and 09 of the first day and 07 and 10 of the second. Hours
    // without a transmission get no row.
    const std::vector<PeriodRow> hours = ByPeriod(records, Period::Hour);
    ASSERT_EQ(hours.size(), 4u);
    EXPECT_EQ(hours[0].label, "2026-12-21 08:00");
    EXPECT_EQ(hours[0].transmissions, 3);
    EXPECT_EQ(hours[0].channels, 2);
    // The ten seconds that end at 08:00:08 began at 07:59:58. They are not split at the hour: all
    // 10000 ms count under 07:00.
    EXPECT_EQ(hours[2].label, "2026-12-22 07:00") << "counted in the hour it started";
    EXPECT_EQ(hours[2].airtimeMs, 10000);
}

TEST(MonitorPicture, IsWellFormedXmlWithARowPerChannelAndAMarkPerTransmission) {
    const std::vector<Transmission> records = TwoDays();
    const std::string svg = ActivitySvg(records);
    EXPECT_EQ(testing::XmlCheck::Problem(svg), "");
    std::size_t marks = 0;
    for (const std::string& element : testing::XmlCheck::Elements(svg)) {
        // A mark carries its details in a title element, so counting titles counts marks. This
        // holds only while nothing else in the drawing has a title.
        marks += element == "title" ? 1 : 0;
    }
    EXPECT_EQ(marks, records.size());
    // The angle brackets round each label make it match a complete text of the drawing and not a
    // part of a longer one. "0:31 (1)" is a row's airtime with its number of transmissions.
    for (const char* label : {">3/17 TOWER/TWR 2<", ">7 FIRE DISPATCH<",
                              ">12 &lt;A&amp;B&gt; "
                              "&quot;Q&quot;<",
                              ">162.5500<", ">0:31 (1)<", ">0:16 (3)<"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
    EXPECT_EQ(svg.find("<A&B>"), std::string::npos) << "every text is escaped";
}

TEST(MonitorPicture, HostileTagsAndNoRecordsStillMakeAFileABrowserReads) {
    Transmission t = TwoDays()[0];
    // "]]>" may not stand in XML text, the byte 01 is no XML character even when escaped, and ff
    // is never valid in UTF-8. Escaping the markup characters alone would therefore not be enough
    // to make this tag well formed.
    t.tag = "]]></text><script>x</script>\x01\xff";
    EXPECT_EQ(testing::XmlCheck::Problem(ActivitySvg({t})), "");
    // Without records there is no first start or last end to span the time axis, yet the result
    // must still be a complete document.
    EXPECT_EQ(testing::XmlCheck::Problem(ActivitySvg(std::vector<Transmission>{})), "");
    // The check itself catches what it must.
    for (const char* broken : {"<svg><text>a</svg>", "<svg a=1/>", "<svg>&nbsp;</svg>",
                               "<svg>\x01</svg>", "<svg/><svg/>", "<svg>\xff</svg>"}) {
        // In order: an element left open, an attribute without quotes, an entity that XML doesn't
        // define, a control character, two root elements, and a byte that is not UTF-8. Without
        // this, a check that accepted anything would make the tests above pass.
        EXPECT_NE(testing::XmlCheck::Problem(broken), "") << broken;
    }
}

} // namespace
} // namespace veldrix::monitor
