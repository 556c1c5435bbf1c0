// The scanner's answers to SQ and SG, the channels a frequency is recorded under,
// the record forms and the text made safe to show.

#include "monitor/channel_index.h"
#include "monitor/poll_answers.h"
#include "monitor/records.h"
#include "monitor/safe_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::monitor {
namespace {

// Checks the monitor's small pure functions, from the scanner's answer to the record written:
// reading SQ and SG, looking up the channels of a frequency, forming CSV and JSON records, and
// making text fit to show. No port, scanner or clock is involved. Frequencies are whole numbers of
// 100 Hz all the way and become MHz with four decimals only in the record.
TEST(MonitorAnswers, SquelchAndSignalAreReadStrictly) {
    EXPECT_EQ(ReadSquelch("+\r"), true);
    EXPECT_EQ(ReadSquelch("-"), false);
    for (const char* bad : {"", "\r", "+-\r", "OK\r", "ERR\r", " +\r", "S000 F01465200\r"}) {
        EXPECT_EQ(ReadSquelch(bad), std::nullopt) << bad;
    }
    // The three digits after S are the level and the eight after F the frequency: 01277500 is
    // 1277500, or 127.7500 MHz.
    EXPECT_EQ(ReadSignal("S159 F01277500\r"), (SignalReading{159, 1277500}));
    // A frequency of zero is accepted although it lies below the lowest one allowed. Otherwise the
    // limits are 250000 and 13000000, both included; 249999 and 13000001 are refused.
    EXPECT_EQ(ReadSignal("S000 F00000000"), (SignalReading{0, 0}));
    EXPECT_EQ(ReadSignal("S180 F00250000"), (SignalReading{180, 250000}));
    EXPECT_EQ(ReadSignal("S180 F13000000"), (SignalReading{180, 13000000}));
    for (const char* bad : {"", "S159 F0127750\r", "S256 F01277500\r", "S15A F01277500\r",
                            "S159F01277500\r", "S159 F01277500 \r", "+\r", "NG\r",
                            "S180 F99999999\r", "S180 F00249999\r", "S180 F13000001\r"}) {
        EXPECT_EQ(ReadSignal(bad), std::nullopt) << bad;
    }
}

TEST(MonitorChannels, AFrequencyIsRecordedUnderEveryChannelThatHoldsIt) {
    // Given out of order on purpose: the lookup has to sort the channels by number.
    const ChannelIndex index({{17, 1544300, "FIRE 2"},
                              {3, 1544300, "FIRE"},
                              {5, 1465200, ""},
                              {9, 0, "EMPTY"},
                              {12, 1544300, "FIRE"}});
    // Counts channels, not frequencies: three hold 1544300 and one holds 1465200.
    EXPECT_EQ(index.size(), 4u) << "the empty channel is left out";
    const ChannelNames fire = index.lookup(1544300);
    EXPECT_EQ(fire.channels, "3/12/17");
    // Tags follow the order of the channels and the same tag is named once: channels 3 and 12 both
    // give "FIRE", channel 17 adds "FIRE 2".
    EXPECT_EQ(fire.tag, "FIRE/FIRE 2");
    EXPECT_EQ(index.lookup(1465200).channels, "5");
    EXPECT_EQ(index.lookup(1465200).tag, "");
    EXPECT_EQ(index.lookup(4460000).channels, "") << "no channel holds it";
}

Transmission Sample() {
    Transmission t;
    // Unix milliseconds with the offset from UTC in seconds. This moment is 03:15:00.123 UTC, and
    // 3600 makes it 04:15:00.123+01:00.
    t.start = {1797822900123, 3600};
    t.end = {1797822904456, 3600};
    // The end less the start, 4456 - 123 = 4333 ms, which the records give as 4.3 seconds.
    t.ms = 4333;
    t.channels = "3/17";
    t.units = 1544300;
    t.tag = "FIRE";
    t.level = 128;
    return t;
}

TEST(MonitorRecords, CsvAndJsonLinesCarryTheSameFields) {
    EXPECT_EQ(std::string(kCsvHeader), "start,end,seconds,channel,frequency,tag,level");
    EXPECT_EQ(CsvRecord(Sample()), "2026-12-21T04:15:00.123+01:00,2026-12-21T04:15:04.456+01:00,"
                                   "4.3,3/17,154.4300,FIRE,128");
    EXPECT_EQ(JsonRecord(Sample()),
              "{\"start\":\"2026-12-21T04:15:00.123+01:00\",\"end\":\"2026-12-21T04:15:04.456+"
              "01:00\",\"seconds\":4.3,\"channel\":\"3/17\",\"frequency\":154.4300,\"tag\":"
              "\"FIRE\",\"level\":128}");
    EXPECT_EQ(FrequencyText(255000), "25.5000");
    EXPECT_EQ(FrequencyText(13000000), "1300.0000");
}

TEST(MonitorRecords, TagsThatNeedItAreQuotedOrEscaped) {
    struct Row {
        const char* tag;
        const char* csv;
        const char* json;
    };
    const std::vector<Row> rows = {
        {"A,B", "\"A,B\"", "\"A,B\""},
        {"SAY \"HI\"", "\"SAY \"\"HI\"\"\"", "\"SAY \\\"HI\\\"\""},
        {" LEAD", "\" LEAD\"", "\" LEAD\""},
        {"BACK\\SLASH", "BACK\\SLASH", "\"BACK\\\\SLASH\""},
        {"BELL\a", "BELL\a", "\"BELL\\u0007\""},
        {"", "", "\"\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        // A comma, a quote or a leading space puts the field in quotes, with inner quotes doubled.
        // A backslash or a control character passes unchanged here, while JSON escapes both.
        EXPECT_EQ(CsvField(row.tag), row.csv);
        EXPECT_EQ(JsonString(row.tag), row.json);
    }
}

TEST(MonitorSafeText, ControlCharactersAndBrokenUtf8AreShownAsQuestionMarks) {
    struct Row {
        const char* name;
        std::string text;
        std::string printable;
        std::string xml;
    };
    // One mark stands for one control character or one broken byte: the C1 control takes two bytes
    // and gives one "?", the overlong slash has two bad bytes and gives two.
    const std::vector<Row> rows = {
        {"plain", "FIRE 2", "FIRE 2", "FIRE 2"},
        {"an escape sequence", "\x1b[31mRED", "?[31mRED", "?[31mRED"},
        {"CR and LF", "A\rB\nC", "A?B?C", "A?B?C"},
        {"DEL", "A\x7f", "A?", "A?"},
        {"a C1 control in UTF-8",
         "A\xc2\x9b"
         "B",
         "A?B", "A?B"},
        {"a lone byte", "Z\xfcRICH", "Z?RICH", "Z?RICH"},
        {"UTF-8 kept", "Z\xc3\xbcrich", "Z\xc3\xbcrich", "Z\xc3\xbcrich"},
        {"an overlong slash", "\xc0\xaf", "??", "??"},
        {"XML signs", "<a & 'b'>\"", "<a & 'b'>\"", "&lt;a &amp; &apos;b&apos;&gt;&quot;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PrintableText(row.text), row.printable);
        EXPECT_EQ(PrintedWidth(row.text), PrintedWidth(row.printable));
        EXPECT_EQ(XmlText(row.text), row.xml);
    }
    // Seven bytes but six characters, since the two bytes of the u-umlaut count as one column.
    EXPECT_EQ(PrintedWidth("Z\xc3\xbcrich"), 6u);
}

} // namespace
} // namespace veldrix::monitor
