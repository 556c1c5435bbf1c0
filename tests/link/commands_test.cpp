// Command lines, field encodings and the two interpreted answers: pure functions.
#include "link/commands.h"
#include "link/replies.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

// The builders give a line without its line end. ClearAll is the exception: the CR LF it carries,
// followed by the usual line end, makes an empty line go out after "AC".
TEST(CommandLines, EveryLineIsBuiltExactly) {
    struct Row {
        const char* name;
        std::string line;
        std::string expected;
    };
    // From a list line, characters 3 to 5 are taken as they stand: "CH007 146.5200" gives "007",
    // and "CH12" gives "12" without padding. Several setters without their argument are the
    // question instead, as with "RM" and "LO". Frequencies go out in ten thousandths of a MHz,
    // normally eight digits wide, so 145.5 becomes 01455000. For 25.0007 the product lies just
    // below 250007: FrequencyField cuts it to 250006 while Tune gives 250007, so the two cannot
    // share one conversion.
    const std::vector<Row> rows = {
        {"probe", commands::Probe(), "VR"},
        {"attenuator on", commands::Attenuator(true), "ATN"},
        {"attenuator off", commands::Attenuator(false), "ATF"},
        {"key SCAN", commands::Key(0), "KEY00"},
        {"key MAN", commands::Key(1), "KEY01"},
        {"key VFO/CH", commands::Key(14), "KEY14"},
        {"squelch", commands::Squelch(), "SQ"},
        {"signal", commands::Signal(), "SG"},
        {"clear all carries its own empty line", commands::ClearAll(), "AC\r\n"},
        {"channel 7", commands::SelectChannel(7), "MA007"},
        {"channel 500", commands::SelectChannel(500), "MA500"},
        {"list line of channel 7", commands::SelectChannelFromListLine("CH007 146.5200"), "MA007"},
        {"list line shorter than 5", commands::SelectChannelFromListLine("CH12"), "MA12"},
        {"list line of 2 characters", commands::SelectChannelFromListLine("CH"), "MA"},
        {"empty list line", commands::SelectChannelFromListLine(""), "MA"},
        {"step 5 kHz", commands::Step("5K"), "ST 5K"},
        {"step 12.5 kHz", commands::Step("12.5K"), "ST 12.5K"},
        {"ask channel 7's tag", commands::TagQuery(7), "TA C 007"},
        {"tag of channel 500", commands::ProgramTag(500, "FIRE/DISPATCH"),
         "TA C 500 FIRE/DISPATCH"},
        {"tag of 16 characters", commands::ProgramTag(1, "ABCDEFGHIJKLMNOP"),
         "TA C 001 ABCDEFGHIJKLMNOP"},
        {"a tag cannot end the line", commands::ProgramTag(2, "A\rAC\r\nB\tC"), "TA C 002 AACBC"},
        // "TA C 002" alone reads the tag: an empty one is written as blanks.
        {"clear a tag", commands::ClearTag(2), "TA C 002                 "},
        {"an empty tag clears it", commands::ProgramTag(2, ""), "TA C 002                 "},
        {"a tag of line ends only clears it", commands::ProgramTag(2, "\r\n"),
         "TA C 002                 "},
        {"lockout on", commands::Lockout(true), "LON"},
        {"lockout off", commands::Lockout(false), "LOF"},
        {"ask the lockout", commands::LockoutQuery(), "LO"},
        {"delay off", commands::Delay({false, std::nullopt}), "DLF"},
        {"delay off ignores a time", commands::Delay({false, DelayTime::Plus4}), "DLF"},
        {"delay on, time not known", commands::Delay({true, std::nullopt}), "DLN"},
        {"delay +2", commands::Delay({true, DelayTime::Plus2}), "DLN +2"},
        {"delay -10", commands::Delay({true, DelayTime::Minus10}), "DLN -10"},
        {"delay +-", commands::Delay({true, DelayTime::PlusMinus}), "DLN +-"},
        {"ask the delay", commands::DelayQuery(), "DL"},
        {"channel mode NFM", commands::SetMode(ChannelMode::Nfm), "RM NFM"},
        {"channel mode of the band", commands::SetMode(ChannelMode::Auto), "RM AUTO"},
        {"ask the mode", commands::ModeQuery(), "RM"},
        {"ask the attenuator", commands::AttenuatorQuery(), "AT"},
        {"field 146.5125", commands::FrequencyField(146.5125), "01465125"},
        {"field 145.5", commands::FrequencyField(145.5), "01455000"},
        {"field lowest", commands::FrequencyField(25.0), "00250000"},
        {"field highest", commands::FrequencyField(1300.0), "13000000"},
        // The upload takes the whole part: a product a hair below 250007 stays 250006.
        {"field takes the whole part", commands::FrequencyField(25.0007), "00250006"},
        {"program channel 7", commands::Program(7, 145.5), "PM007 01455000"},
        {"program channel 500", commands::Program(500, 1300.0), "PM500 13000000"},
        {"tune lowest", commands::Tune(25.0), "RF00250000"},
        {"tune highest", commands::Tune(1300.0), "RF13000000"},
        {"tune 145.5", commands::Tune(145.5), "RF01455000"},
        {"tune product just below a whole number", commands::Tune(25.0007), "RF00250007"},
        {"tune with five decimals keeps the fraction", commands::Tune(145.12345), "RF1451234.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.line, row.expected);
    }
}

TEST(CommandLines, ReportsOffAreTheThreeOtherProgramsSendAtConnect) {
    // Compared as a whole, so the order and the number of the lines are fixed as well as their
    // text.
    EXPECT_EQ(commands::ReportsOff(), (std::vector<std::string>{"QUF", "RIF", "IDF"}));
}

TEST(CommandLines, EveryDelayTimeAndModeGoesOutAsItsText) {
    const std::vector<std::string> times = {"+1", "+2", "+4", "+-", "-2", "-5", "-10"};
    // Has to stop the test on a mismatch, since the loop indexes kDelayTimes by the positions of
    // `times`.
    ASSERT_EQ(kDelayTimes.size(), times.size());
    // Ties the order of kDelayTimes to these texts and checks both directions: position 1 must go
    // out as "DLN +2", and "+2" must lead back to the same value.
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(commands::Delay({true, kDelayTimes[i]}), "DLN " + times[i]);
        EXPECT_EQ(DelayTimeNamed(times[i]), kDelayTimes[i]);
    }
    // Blanks around the text are allowed, but the sign is part of the name: "2" could be +2 or -2,
    // so it names nothing.
    EXPECT_EQ(DelayTimeNamed(" +4 "), DelayTime::Plus4);
    EXPECT_EQ(DelayTimeNamed("+3"), std::nullopt);
    EXPECT_EQ(DelayTimeNamed("2"), std::nullopt);
    // The mode buttons of the panel and a channel's mode spell the same lines.
    const ChannelMode buttons[] = {ChannelMode::Am, ChannelMode::Nfm, ChannelMode::Fm,
                                   ChannelMode::Wfm, ChannelMode::Auto};
    // The button index is the position in `buttons`. If the order changed on one side alone, a
    // button would send another mode's line: index 1 has to give "RM NFM".
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(commands::Mode(i), commands::SetMode(buttons[i]));
        EXPECT_EQ(ModeNamed(ModeText(buttons[i])), buttons[i]);
    }
    EXPECT_EQ(ModeNamed("Auto"), std::nullopt);
}

TEST(CommandLines, ModeButtons) {
    struct Row {
        const char* name;
        int index;
        std::optional<std::string> expected;
    };
    // The {} stands for nullopt: an index outside 0 to 4 gives no line at all, rather than the
    // nearest mode or an empty command.
    const std::vector<Row> rows = {
        {"AM", 0, "RM AM"},         {"NFM", 1, "RM NFM"},   {"FM", 2, "RM FM"},
        {"WFM", 3, "RM WFM"},       {"AUTO", 4, "RM AUTO"}, {"index past the last", 5, {}},
        {"negative index", -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(commands::Mode(row.index), row.expected);
    }
}

TEST(CommandLines, FirstCommaOnly) {
    struct Row {
        const char* name;
        const char* text;
        const char* expected;
    };
    // One decimal comma is turned into a point and the rest is left alone: in "1,2,3" the second
    // comma stays, so the result is not a clean number.
    const std::vector<Row> rows = {
        {"one comma", "145,5", "145.5"},
        {"three parts", "1,2,3", "1.2,3"},
        {"no comma", "146.52", "146.52"},
        {"comma alone", ",", "."},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(commands::ReplaceFirstComma(row.text), row.expected);
    }
}

TEST(PortNumber, ConversionRoundsHalfToEvenAndFailsOutside16Bits) {
    struct Row {
        const char* name;
        const char* text;
        int value;
        bool overflow;
    };
    // Ties go to the even neighbour, and the range is applied to the rounded number: 32767.4
    // becomes 32767 and fits, 32767.5 becomes 32768 and overflows, -32768.5 becomes -32768 and
    // fits, -32768.6 becomes -32769 and does not. Text that does not begin with a number, such as
    // "COM3", gives 0 without a failure, so a 0 does not prove that a number was typed. "&H20" is
    // 2 x 16 = 32.
    const std::vector<Row> rows = {
        {"plain", "3", 3, false},
        {"spaces around", "  3  ", 3, false},
        {"tab before the number", "\t3", 3, false},
        {"half up to even", "3.5", 4, false},
        {"half down to even", "2.5", 2, false},
        {"half to zero", "0.5", 0, false},
        {"negative half to even", "-2.5", -2, false},
        {"below half", "0.4", 0, false},
        {"above half", "2.6", 3, false},
        {"zero", "0", 0, false},
        {"negative", "-1", -1, false},
        {"above 32 still fits", "33", 33, false},
        {"letters first", "COM3", 0, false},
        {"empty", "", 0, false},
        {"hexadecimal", "&H20", 32, false},
        {"largest", "32767", 32767, false},
        {"smallest", "-32768", -32768, false},
        {"just below largest half", "32767.4", 32767, false},
        {"halfway above largest rounds out", "32767.5", 0, true},
        {"halfway below smallest rounds to even inside", "-32768.5", -32768, false},
        {"below smallest", "-32768.6", 0, true},
        {"one thousand million", "1e9", 0, true},
        {"five digits", "99999", 0, true},
        {"too large for a double", "1e999", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const commands::PortNumber number = commands::ParsePortNumber(row.text);
        // Checked on overflow too: the value is 0 then, so `failure` is what tells it from a typed
        // 0.
        EXPECT_EQ(number.value, row.value);
        if (row.overflow) {
            EXPECT_EQ(number.failure, failures::overflow());
        } else {
            EXPECT_EQ(number.failure, std::nullopt);
        }
    }
}

TEST(Replies, ProbeFindsVRAnywhereCaseSensitive) {
    struct Row {
        const char* name;
        const char* console;
        bool answered;
        bool complete; // the CR after the "VR" has come
    };
    // The letters must stand together, so "V\rR" is no answer, but text before them does no harm.
    // Complete asks for more: a CR somewhere after the "VR". In "ERR\rVR" the one CR belongs to
    // the earlier answer, so the version line counts as begun but not finished.
    const std::vector<Row> rows = {
        {"version line", "VR1.00\r", true, true},
        {"after other text", "ERR\rVR1.00\r", true, true},
        {"still coming", "VR1.0", true, false},
        {"the CR before it is not its own", "ERR\rVR", true, false},
        {"CR right after VR", "VR\r", true, true},
        {"lower case", "vr1.00\r", false, false},
        {"split by a break", "V\rR", false, false},
        {"empty", "", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(replies::ProbeAnswered(row.console), row.answered);
        EXPECT_EQ(replies::ProbeAnswerComplete(row.console), row.complete);
    }
}

TEST(Replies, ReadBackFrequency) {
    struct Row {
        const char* name;
        std::string console;
        double mhz;
    };
    // The eight characters after the first capital F are read as a number and divided by 10000:
    // "F014550009" gives 01455000 and so 145.5, and the short "F0145" gives 0.0145. Without a
    // capital F the reading starts at the first character, which is why "01234567f89" gives
    // 123.4567 and not 0. A result of 0 can mean an empty channel or no number at all.
    const std::vector<Row> rows = {
        {"channel line", "C007 F01455000 TF DN LF AF RF N000\r", 145.5},
        {"digits after the field are not read", "F014550009", 145.5},
        {"empty channel", "C001 F00000000 TF\r", 0.0},
        {"fewer than 8 characters after F", "F0145", 0.0145},
        {"F at the very end", "OKF", 0.0},
        {"lower-case f is read from the start", "01234567f89", 123.4567},
        {"lower-case f first gives no number", "f01455000", 0.0},
        {"no F", "ERR\r", 0.0},
        {"empty", "", 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(replies::ReadBackFrequency(row.console), row.mhz);
    }
}

TEST(Replies, AnswersOwedForWhatWasSent) {
    struct Row {
        const char* name;
        std::string sent;
        std::uint64_t answers;
    };
    // A CR ends a line, and the line owes an answer if it holds something other than a LF. In
    // "AC\r\n\r\n" the second CR closes a line with just the LF left from the first line end, so
    // the total is 1. "MA0" owes nothing until its CR is sent.
    const std::vector<Row> rows = {
        {"one command", "MA001\r\n", 1},
        {"a group of two", "PM001 01455000\r\nST 5K\r\n", 2},
        {"the empty line after AC brings nothing", "AC\r\n\r\n", 1},
        {"a lone CR LF", "\r\n", 0},
        {"a LF alone is not content", "\n\r", 0},
        {"a line not yet ended", "MA0", 0},
        {"CR without LF still ends a line", "VR\rAT\r", 2},
        {"nothing", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(replies::AnswersOwed(row.sent), row.answers);
    }
}

} // namespace
} // namespace veldrix
