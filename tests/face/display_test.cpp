// The display read from the scanner's "LCD" answers: the whole display and each field,
// as a real unit sends them and as a hostile or broken line may.

#include "face/display.h"
#include "face/display_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::face {
namespace {

// What the scanner shows, as the lines of the answer to "LCD" give it.
struct Shown {
    // Order does not matter here: Lines looks each icon up by name, and a name that is not in
    // kIconNames is dropped without a word.
    std::vector<std::pair<std::string, char>> lit; // icons not dark: name and mark
    std::string bar = std::string(29, '-');
    std::string signal = "------";
    std::string banks = "----------";
    // The defaults have the full width of their fields: 3 characters for the channel, 9 for the
    // frequency with its leading blank, 6 for the tone and 16 for a text line. A test that sets a
    // shorter or longer value makes a malformed line.
    std::string channel = "470";
    std::string frequency = " 430.3500";
    std::string tone = "      ";
    std::string line1 = std::string(16, ' ');
    std::string line2 = std::string(16, ' ');
};

// The answer's 41 lines in the layout of a real unit's idle display, without their
// CRs. `barBlank`: a blank between "BAR" and its marks.
std::vector<std::string> Lines(const Shown& shown, bool barBlank = true) {
    std::vector<std::string> lines;
    for (std::string_view name : kIconNames) {
        char mark = '-';
        for (const auto& [litName, litMark] : shown.lit) {
            // The loop does not stop at a match, so the last entry wins when a name is listed
            // twice.
            mark = litName == name ? litMark : mark;
        }
        lines.push_back(std::string(name) + " " + mark);
    }
    lines.push_back((barBlank ? "BAR " : "BAR") + shown.bar);
    lines.push_back("SMT " + shown.signal);
    lines.push_back("BNK " + shown.banks);
    lines.push_back("CHN [" + shown.channel + "]");
    lines.push_back("FRQ [" + shown.frequency + "]");
    lines.push_back("CTC [" + shown.tone + "]");
    // Each text line has a second bracketed part of 16 characters, blank in these answers; it is
    // read as the second member of TextLine.
    lines.push_back("LINE1 [" + shown.line1 + "][" + std::string(16, ' ') + "]");
    lines.push_back("LINE2 [" + shown.line2 + "][" + std::string(16, ' ') + "]");
    return lines;
}

// The lines each ended by CR; `lastCr`: the last one's too.
std::string Answer(const std::vector<std::string>& lines, bool lastCr = true) {
    std::string answer;
    for (const std::string& line : lines) {
        answer += line + "\r";
    }
    // Without the last CR there must be at least one line, as pop_back on an empty string is
    // undefined.
    if (!lastCr) {
        answer.pop_back();
    }
    return answer;
}

TEST(FaceDisplay, TheIdleDisplayOfARealUnitIsReadWhole) {
    // 387 bytes were captured: the layout without the last CR, or without the blank
    // after BAR. Either is the whole display; so is the layout with every CR.
    struct Case {
        const char* name;
        std::string answer;
        std::size_t bytes;
    };
    const std::vector<Case> cases = {
        {"without the last CR", Answer(Lines({}), false), 387},
        {"BAR without a blank", Answer(Lines({}, false)), 387},
        {"every line with its CR", Answer(Lines({})), 388},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.answer.size(), row.bytes);
        EXPECT_TRUE(WholeAnswerComplete(row.answer));
        // Two bytes less takes away the closing bracket of LINE2 in each case, whether or not a CR
        // follows it, so the answer is truly unfinished and not just short of its CR.
        EXPECT_FALSE(WholeAnswerComplete(row.answer.substr(0, row.answer.size() - 2)));
        const WholeRead read = ReadWhole(row.answer);
        ASSERT_TRUE(read.whole()) << read.problems.front().why;
        const Display& d = read.display;
        EXPECT_EQ(d.channel, 470);
        // Frequencies are whole numbers in units of 100 Hz: 430.3500 MHz is 4303500.
        EXPECT_EQ(d.frequency, 4303500);
        EXPECT_EQ(d.signalBars(), 0);
        EXPECT_EQ(d.icon("SCAN"), Mark::Off);
        EXPECT_EQ(d.icon("DATA"), Mark::Off);
        EXPECT_EQ(d.bank(1), Mark::Off);
        // Blank lines are kept as 16 spaces, which differs from an unread line, where the optional
        // is empty. The spoken text below leaves them out.
        EXPECT_EQ(d.line1, (TextLine{std::string(16, ' '), std::string(16, ' ')}));
        EXPECT_EQ(d.squelch, std::nullopt) << "SQ was not asked";
        EXPECT_EQ(SpokenText(d), "channel 470, 430.3500 MHz, signal 0 of 6");
    }
}

TEST(FaceDisplay, AStopOnABusyChannelInWordsAndMarks) {
    Shown shown;
    shown.lit = {{"SCAN", '+'}, {"DLY", '+'}, {"FM", '+'}, {"PRI", '*'}};
    shown.signal = "++++--";
    shown.banks = "+*++------";
    shown.channel = "012";
    shown.frequency = " 146.5250";
    shown.line1 = "WX NOAA         ";
    WholeRead read = ReadWhole(Answer(Lines(shown)));
    ASSERT_TRUE(read.whole());
    // The squelch is no part of the answer to LCD, so it is set by hand, as a front-end would
    // after asking SQ. This is why the read is not const here.
    read.display.squelch = true;
    const Display& d = read.display;
    EXPECT_EQ(d.signalBars(), 4);
    // Banks count from 1: in "+*++------" the second mark is bank 2 and flashes. Bank 11 lies past
    // the ten marks and gives no value instead of a dark mark.
    EXPECT_EQ(d.bank(2), Mark::Flashing);
    EXPECT_EQ(d.bank(3), Mark::On);
    EXPECT_EQ(d.bank(11), std::nullopt);
    // The channel loses its leading zero (012 is said as 12) and the text its padding. The icons
    // are said in an order of their own, not that of `lit`: delay was listed second and comes
    // last.
    EXPECT_EQ(SpokenText(d), "channel 12, 146.5250 MHz, WX NOAA, squelch open, signal 4 of 6, "
                             "scan, FM, priority flashing, delay");
}

TEST(FaceDisplay, WhatIsWrongWithAWholeAnswerIsSaidAndTheRestIsRead) {
    struct Case {
        const char* name;
        std::string answer;
        std::vector<std::string> problems; // each: "line N: why" or "why"
        bool readsChannel;                 // CHN [470] was taken
    };
    std::vector<std::string> cutFrequency = Lines({});
    cutFrequency[37] = "FRQ [ 430.35";
    std::vector<std::string> unknownIcon = Lines({});
    // The extra line pushes all later ones down by one and makes 42 in all. That no problem is
    // expected shows that fields are found by their names, not by their places.
    unknownIcon.insert(unknownIcon.begin() + 5, "XYZ +");
    std::vector<std::string> hostile = Lines({});
    // Each of these lines has the right shape and a wrong value. The problems are expected in line
    // order, 35, 37, 38, and a refused line is not reported as missing as well.
    hostile[34] = "SMT ++x---";
    hostile[37] = "FRQ [9999.9999]";
    hostile[36] = "CHN [501]";
    std::vector<std::string> halfway = Lines({});
    // Twenty icon lines are left of 41, so 21 problems are expected: the 13 icons from index 20 to
    // 32, then the eight fields, in the order of the layout.
    halfway.resize(20);
    const std::vector<Case> cases = {
        {"no answer", "", {"no answer"}, false},
        {"a field cut short", Answer(cutFrequency), {"line 38: cut short"}, true},
        {"an unknown icon is kept, not refused", Answer(unknownIcon), {}, true},
        {"impossible values",
         Answer(hostile),
         {"line 35: not a mark: x", "line 37: channel 501 is outside 1-500",
          "line 38: 9999.9999 MHz is outside 25-1300 MHz"},
         false},
        {"the answer stops halfway", Answer(halfway),
         [] {
             std::vector<std::string> missing;
             for (std::size_t i = 20; i < kIconCount; ++i) {
                 missing.push_back("no " + std::string(kIconNames[i]) + " line");
             }
             for (const char* name : {"BAR", "SMT", "BNK", "CHN", "FRQ", "CTC", "LINE1", "LINE2"}) {
                 missing.push_back("no " + std::string(name) + " line");
             }
             return missing;
         }(),
         false},
        {"another command's answer", "ERR\r",
         [] {
             // A refused first line does not end the check: it is named first, and then all 33
             // icons and eight fields are listed as missing, 42 problems together.
             std::vector<std::string> all = {"line 1: not a field of the display"};
             for (std::string_view name : kIconNames) {
                 all.push_back("no " + std::string(name) + " line");
             }
             for (const char* name : {"BAR", "SMT", "BNK", "CHN", "FRQ", "CTC", "LINE1", "LINE2"}) {
                 all.push_back("no " + std::string(name) + " line");
             }
             return all;
         }(),
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const WholeRead read = ReadWhole(row.answer);
        std::vector<std::string> said;
        for (const LineProblem& problem : read.problems) {
            said.push_back(problem.number > 0
                               ? "line " + std::to_string(problem.number) + ": " + problem.why
                               : problem.why);
        }
        EXPECT_EQ(said, row.problems);
        // The channel has a value just when its CHN line was accepted; the refused 501 leaves it
        // empty, not clamped to 500.
        EXPECT_EQ(read.display.channel.has_value(), row.readsChannel);
    }
    const WholeRead withIcon = ReadWhole(Answer(unknownIcon));
    EXPECT_EQ(withIcon.unknownIcons, std::vector<std::string>{"XYZ"});
    // The mark of an unknown icon can still be asked for by its name, and the known icons around
    // it are read as before.
    EXPECT_EQ(withIcon.display.icon("XYZ"), Mark::On);
    EXPECT_EQ(withIcon.display.icon("SCAN"), Mark::Off);
}

TEST(FaceDisplay, AFieldLeftUnreadKeepsWhatWasKnownOfIt) {
    Display before;
    // The earlier display is the starting point of the read. The refused FRQ line leaves its
    // 146.5250 MHz standing, while the good CHN line sets the channel to 470.
    before.frequency = 1465250;
    std::vector<std::string> lines = Lines({});
    lines[37] = "FRQ [ 430.35";
    const WholeRead read = ReadWhole(Answer(lines), before);
    EXPECT_EQ(read.display.frequency, 1465250);
    EXPECT_EQ(read.display.channel, 470);
}

TEST(FaceDisplay, EachFieldOnItsOwn) {
    struct Case {
        const char* line;
        LineRead::Kind kind;
        std::string why; // Refused only
    };
    // The table holds the borders between near cases: three blanks are a valid channel field but
    // 000 is out of range, a trailing CR is allowed, the blank after SMT may be missing, and a
    // frequency needs its point before the last four digits.
    const std::vector<Case> cases = {
        {"CHN [470]", LineRead::Kind::Field, ""},
        {"CHN [   ]\r", LineRead::Kind::Field, ""},
        {"CHN [000]", LineRead::Kind::Refused, "channel 000 is outside 1-500"},
        {"CHN [4A0]", LineRead::Kind::Refused, "not a channel: 4A0"},
        {"CHN [47]", LineRead::Kind::Refused, "cut short"},
        {"CHN [4700]", LineRead::Kind::Refused, "longer than the field"},
        {"CHN (470)", LineRead::Kind::Refused, "not in brackets"},
        {"FRQ [ 430.3500]", LineRead::Kind::Field, ""},
        {"FRQ [1240.0000]", LineRead::Kind::Field, ""},
        {"FRQ [         ]", LineRead::Kind::Field, ""},
        {"FRQ [  430.350]", LineRead::Kind::Refused, "not a frequency:   430.350"},
        {"FRQ [ 430,3500]", LineRead::Kind::Refused, "not a frequency:  430,3500"},
        {"FRQ [  24.9999]", LineRead::Kind::Refused, "24.9999 MHz is outside 25-1300 MHz"},
        {"SMT ++++--", LineRead::Kind::Field, ""},
        {"SMT++++--", LineRead::Kind::Field, ""},
        {"SMT +++", LineRead::Kind::Refused, "cut short: 3 marks of 6"},
        {"SMT +++++++", LineRead::Kind::Refused, "7 marks, not 6"},
        {"BNK +*--------", LineRead::Kind::Field, ""},
        {"CTC [ 100.0]", LineRead::Kind::Field, ""},
        {"AM +", LineRead::Kind::Field, ""},
        {"SCAN *", LineRead::Kind::Field, ""},
        {"SCAN", LineRead::Kind::Refused, "cut short"},
        {"SCAN x", LineRead::Kind::Refused, "not an icon's mark"},
        {"NEW -", LineRead::Kind::UnknownIcon, ""},
        {"OK", LineRead::Kind::Refused, "not a field of the display"},
        {"", LineRead::Kind::Refused, "empty"},
        {"+", LineRead::Kind::Refused, "not a field of the display"},
        {"LINE1 [TOWER           ][                ]", LineRead::Kind::Field, ""},
        {"LINE1 [TOWER           ][     ", LineRead::Kind::Refused, "cut short"},
        {"LINE2 [TOWER           ]                  ", LineRead::Kind::Refused, "not in brackets"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.line);
        // A fresh display for each row, so that the comparison with Display{} below shows any
        // write made before a line was refused.
        Display display;
        const LineRead read = ReadLine(row.line, display);
        EXPECT_EQ(read.kind, row.kind);
        EXPECT_EQ(read.why, row.why);
        if (row.kind == LineRead::Kind::Refused) {
            EXPECT_EQ(display, Display{}) << "a refused line changes nothing";
        }
    }
    // One display is used for three lines, so each must leave the others' fields alone. In
    // "++++-*" the dark fifth bar does not end the count: four lit and one flashing make 5.
    Display display;
    ReadLine("FRQ [ 146.5250]", display);
    ReadLine("CHN [   ]", display);
    ReadLine("SMT ++++-*", display);
    EXPECT_EQ(display.frequency, 1465250);
    EXPECT_EQ(display.channel, 0) << "blanks: none shown";
    EXPECT_EQ(display.signalBars(), 5) << "a flashing bar is lit";
}

TEST(FaceDisplay, TheScannersOwnSignsAreKeptByteForByte) {
    // Sixteen bytes: a control code, brackets inside the text, and bytes above 127.
    const std::string text = std::string("\x1F") + "[WX] NOAA" + "\xB0\xE9" + "   \x7F";
    ASSERT_EQ(text.size(), 16u);
    Shown shown;
    shown.line1 = text;
    const WholeRead read = ReadWhole(Answer(Lines(shown)));
    ASSERT_TRUE(read.whole());
    EXPECT_EQ(read.display.line1->text, text);
    // Drawn: one character a byte, control codes as a box; in words: the letters.
    EXPECT_EQ(FaceCharacters(text), "\u25A1[WX] NOAA\u00B0\u00E9   \u25A1");
    // The spoken text drops both control codes and the blanks at the end, but keeps the two bytes
    // above 127 as the characters of the same number.
    EXPECT_EQ(SpokenText(read.display),
              "channel 470, 430.3500 MHz, [WX] NOAA\u00B0\u00E9, signal 0 of 6");
}

TEST(FaceDisplay, FieldNamesAndTheLinesThatAskThem) {
    // Each name must survive the way to its id and back, and its request is the name after "LCD ".
    // The sample mixes fields and icons because both are asked in the same way.
    for (std::string_view name :
         {"FRQ", "CHN", "SMT", "BNK", "LINE1", "LINE2", "BAR", "CTC", "SCAN", "DATA", "P"}) {
        const std::optional<FieldId> id = FieldNamed(name);
        ASSERT_TRUE(id) << name;
        EXPECT_EQ(FieldName(*id), name);
        EXPECT_EQ(FieldRequest(*id), "LCD " + std::string(name));
    }
    EXPECT_EQ(FieldNamed("LINE3"), std::nullopt);
    EXPECT_EQ(WholeRequest(), "LCD");
    EXPECT_EQ(SpokenText(Display{}), "nothing is known of the display yet");
}

} // namespace
} // namespace veldrix::face
