// CHIRP's and rigmem's files as those programs write them, read with every column:
// the channels with their attributes, the rows left out, the problems and what is
// not programmed.
#include "channels/channel_lists.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace veldrix {
namespace {

// Opens the file in binary mode so that its CR LF line ends reach the reader unchanged. A file
// that cannot be opened gives an empty string, which is why each caller asserts that the result is
// not empty before it reads on.
std::string DataFile(const std::string& name) {
    std::ifstream in(std::string(VELDRIX_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "7 121.5000 \"AIRBAND\" lockout tone 0": channel, frequency, name ("" for an empty
// one, - without a name column), then lockout / unlocked / - and the tone code or -.
std::string Described(const ListedChannel& c) {
    char mhz[32];
    // Four decimals show a 12.5 kHz step in full, as in 145.6125; differences finer than that do
    // not show in the comparison.
    std::snprintf(mhz, sizeof mhz, "%.4f", c.mhz);
    std::string text = std::to_string(c.channel) + " " + mhz + " ";
    switch (c.nameField) {
    case NameField::NoColumn:
        text += "-";
        break;
    case NameField::Empty:
        text += "\"\"";
        break;
    case NameField::Given:
        // A name marked as given but holding no value comes out as "?", so it fails the comparison
        // as text instead of being read from an empty optional.
        text += "\"" + c.name.value_or("?") + "\"";
        break;
    }
    // The lockout is optional: a list without a column for it gives " -", which differs from a
    // column that says the channel is not locked out.
    text += !c.lockout ? " -" : *c.lockout ? " lockout" : " unlocked";
    // Tone 0 and no tone are two answers. 0 means the columns were read and no tone is received;
    // "-" means the list says nothing of tones, or names one the scanner cannot take.
    text += c.tone ? " tone " + std::to_string(*c.tone) : " -";
    return text;
}

// A list turned into plain text, so that one EXPECT_EQ compares whole columns of rows and a
// failure prints them readably.
struct Read {
    std::vector<std::string> channels;
    std::vector<std::string> skipped;
    std::vector<std::string> problems; // "unfit " in front of a row the scanner has no place for
    std::string notProgrammed;
    // A row counts once here, however many of its columns are left over, so this can be less than
    // the sum of the counts in notProgrammed.
    int rowsNotProgrammed = 0;
};

// Reads the bytes once and turns each part of the result into text. The attributes in `programmed`
// reach only the summary of leftover columns, not the reading, so they cannot change the channels,
// the skipped rows or the problems.
Read ReadWith(const std::string& bytes, ListFormat format, const ListRules& rules,
              const ProgrammedAttributes& programmed) {
    const ChannelList list = ReadChannelList(bytes, format, rules);
    Read read;
    for (const ListedChannel& c : list.channels) {
        read.channels.push_back(Described(c));
    }
    for (const SkippedRow& row : list.skipped) {
        read.skipped.push_back(row.channel + " @" + SkippedRowText(row));
    }
    for (const RowProblem& p : list.problems) {
        read.problems.push_back((p.unfit ? "unfit " : "") + RowProblemText(p));
    }
    const NotProgrammed note = NotProgrammedColumns(list, programmed);
    read.notProgrammed = NotProgrammedText(note);
    read.rowsNotProgrammed = note.rows;
    return read;
}

// The end of the message for a frequency that lies inside the outer limits but in none of the
// bands.
const std::string kBands = "(25-512, 806-956 without 824-849 and 869-894, 1240-1300 MHz)";
constexpr ProgrammedAttributes kNothing{};
// The first flag is the lockout: with it set, plain Skip rows drop out of the summary while Skip P
// stays. kEverything takes received tones as well.
constexpr ProgrammedAttributes kLockout{true, false, false};
constexpr ProgrammedAttributes kEverything{true, true, true};
// kSkip and kRefuse differ only in what becomes of a row the scanner has no place for. Skip lists
// it under `skipped` and keeps the other channels; Refuse makes it a problem, and then no channel
// comes out at all. With NameRule::Refuse a name over 16 characters is a problem too.
constexpr ListRules kSkip{NameRule::Refuse, UnfitRows::Skip};
constexpr ListRules kRefuse{NameRule::Refuse, UnfitRows::Refuse};

// Reads one file under both rules for unfit rows: the five rows that are skipped under the first
// must be the five problems under the second.
TEST(ReadChannelList, ChirpsEighteenColumnsForANewRadio) {
    const std::string file = DataFile("chirp_18_columns.csv");
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(RecogniseListFormat(file), ListFormat::Chirp);

    const Read skipped = ReadWith(file, ListFormat::Chirp, kSkip, kLockout);
    EXPECT_EQ(skipped.channels, (std::vector<std::string>{
                                    "1 118.7000 \"AIR TWR\" unlocked tone 0",
                                    "2 146.9400 \"RPT OUT\" unlocked tone 0",
                                    "3 147.3300 \"RPT TSQL\" unlocked tone 19",
                                    "4 462.5500 \"GMRS DCS\" unlocked tone 69",
                                    "5 145.5000 \"SPLIT\" unlocked tone 0",
                                    "6 162.5500 \"NOAA\" lockout tone 0",
                                    "7 155.4750 \"PRIO\" unlocked tone 0",
                                    "8 52.5250 \"SIX NFM\" unlocked tone 0",
                                    "9 145.8000 \"ISS\" unlocked tone 0",
                                }));
    EXPECT_EQ(skipped.skipped,
              (std::vector<std::string>{
                  "0 @line 2: Location 0 is outside 1-500",
                  "10 @line 12: Frequency 14.200000 MHz is outside 25-1300 MHz",
                  "11 @line 13: Frequency 1575.420000 MHz is outside 25-1300 MHz",
                  "12 @line 14: Frequency 880.000000 MHz is outside the receiver's bands " + kBands,
                  "600 @line 15: Location 600 is outside 1-500",
              }));
    EXPECT_TRUE(skipped.problems.empty());
    // A Mode the scanner has is programmed; Offset without a Duplex and TStep of the
    // channel's grid are CHIRP's "nothing set"; a tone only sent (RPT OUT) is not one
    // received.
    EXPECT_EQ(skipped.notProgrammed,
              "Duplex (3 rows), Offset (3 rows), Tone (3 rows), TStep (1 row), Skip P (1 row) and "
              "Comment (1 row)");
    // The counts above add up to 12 (3 + 3 + 3 + 1 + 1 + 1), but they fall on six rows, because
    // one row can have several columns left over.
    EXPECT_EQ(skipped.rowsNotProgrammed, 6);

    // The same bytes under the strict rule: five unfit rows cost the whole file, its nine good
    // channels included.
    const Read refused = ReadWith(file, ListFormat::Chirp, kRefuse, kLockout);
    EXPECT_TRUE(refused.channels.empty());
    EXPECT_TRUE(refused.skipped.empty());
    EXPECT_EQ(
        refused.problems,
        (std::vector<std::string>{
            "unfit line 2: Location 0 is outside 1-500",
            "unfit line 12: Frequency 14.200000 MHz is outside 25-1300 MHz",
            "unfit line 13: Frequency 1575.420000 MHz is outside 25-1300 MHz",
            "unfit line 14: Frequency 880.000000 MHz is outside the receiver's bands " + kBands,
            "unfit line 15: Location 600 is outside 1-500",
        }));
    EXPECT_EQ(refused.notProgrammed, "") << "a refused file programs nothing";
}

TEST(ReadChannelList, ChirpsTwentyOneColumnsWithCrossTonesAndPower) {
    const std::string file = DataFile("chirp_21_columns.csv");
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(RecogniseListFormat(file), ListFormat::Chirp);
    // One expected list serves all the cases below, since what is programmed must not change what
    // is read.
    const std::vector<std::string> channels = {
        "1 154.4300 \"FIRE DISP\" unlocked tone 24",
        "2 155.3400 \"EMS\" lockout tone 103", // sent reversed, received as it is
        "3 145.2300 \"XBAND\" unlocked tone 142",    "4 441.2500 \"DCS OUT\" unlocked tone 0",
        "5 156.8000 \"MARINE 16\" unlocked tone 0",  "6 851.0125 \"TRUNK CC\" unlocked tone 0",
        "7 121.5000 \"AIRBAND\" lockout tone 0",
    };
    struct Case {
        const char* name;
        ProgrammedAttributes programmed;
        std::string notProgrammed;
        int rows;
    };
    // The plain Skip count of 2 is EMS and AIRBAND, the two channels that read as lockout; it goes
    // once lockout is programmed, while Skip P keeps its own entry. Programming tones brings Tone
    // down from 4 rows to 2. The row count stays at 7 throughout, because each channel still has
    // some other column left over.
    const std::vector<Case> cases = {
        {"nothing programmed", kNothing,
         "Duplex (2 rows), Offset (2 rows), Tone (4 rows), TStep (2 rows), "
         "Skip (2 rows), Skip P (1 row), Power (6 rows) and Comment (1 row)",
         7},
        {"lockout programmed", kLockout,
         "Duplex (2 rows), Offset (2 rows), Tone (4 rows), TStep (2 rows), "
         "Skip P (1 row), Power (6 rows) and Comment (1 row)",
         7},
        // XBAND's and DCS OUT's tones are sent, not received: not programmed even so.
        {"lockout and tone programmed", kEverything,
         "Duplex (2 rows), Offset (2 rows), Tone (2 rows), TStep (2 rows), "
         "Skip P (1 row), Power (6 rows) and Comment (1 row)",
         7},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Read read = ReadWith(file, ListFormat::Chirp, kSkip, row.programmed);
        EXPECT_EQ(read.channels, channels);
        // Locations 0 and 501 lie just outside the two ends of 1-500. Both rows are left out and
        // the seven between them still come through.
        EXPECT_EQ(read.skipped, (std::vector<std::string>{"0 @line 2: Location 0 is outside 1-500",
                                                          "501 @line 10: Location 501 is "
                                                          "outside 1-500"}));
        EXPECT_EQ(read.notProgrammed, row.notProgrammed);
        EXPECT_EQ(read.rowsNotProgrammed, row.rows);
    }
}

TEST(ReadChannelList, RigmemsFlagsAndTones) {
    const std::string file = DataFile("rigmem_flags.csv");
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(RecogniseListFormat(file), ListFormat::Rigmem);
    // With unfit rows refused, the empty list of problems checked below also shows that no row of
    // this file was unfit.
    const ListRules fit{NameRule::Fit, UnfitRows::Refuse};
    const Read read = ReadWith(file, ListFormat::Rigmem, fit, kLockout);
    // Both tone columns at 0 say nothing: rigmem writes 0 there for this scanner.
    EXPECT_EQ(read.channels, (std::vector<std::string>{
                                 "1 118.7000 \"TOWER\" unlocked -",
                                 "2 154.4300 \"FIRE, EMS\" lockout -",
                                 "4 460.0250 \"PD TSQL\" unlocked tone 25",
                                 "5 453.1000 \"DCS\" lockout tone 40",
                                 "6 145.8250 \"DATA\" unlocked -",
                                 "500 1296.0000 \"LAST\" unlocked -",
                             }));
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.notProgrammed, "ctcss_sql (1 row), dcs_sql (1 row) and flags (2 rows)");
    // The three counts add up to 4, but two of them fall on the same row.
    EXPECT_EQ(read.rowsNotProgrammed, 3);
}

// A tone the scanner has no code for (CHIRP's 50 tones, DCS received reversed, a
// reverse squelch, two tones at once) refuses nothing: the channel is programmed
// without it, and a note names the row.
TEST(ReadChannelList, AToneTheScannerCannotTakeIsLeftOutAndNoted) {
    // Fourteen columns, so each row below needs thirteen commas, with empty fields for Duplex,
    // Skip and Comment.
    const std::string chirp = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,"
                              "DtcsCode,DtcsPolarity,Mode,TStep,Skip,Comment\r\n";
    const std::string rigmem = "num,channel_desc,freq,ctcss_sql,dcs_sql,flags,\n";
    struct Case {
        const char* name;
        ListFormat format;
        std::string bytes;
        std::vector<std::string> channels;
        std::vector<std::string> notes;
    };
    // The tone column that counts depends on the mode: TSQL takes cToneFreq, and DTCS takes
    // DtcsCode with its polarity. The match is exact: 88.5 gives tone 8, but 88.45 is not rounded
    // to it and becomes a note. In rigmem's list the frequency is in hertz and the tone in tenths
    // of a hertz, so 146520000 is 146.52 MHz and 693 is 69.3 Hz.
    const std::vector<Case> cases = {
        {"CHIRP's",
         ListFormat::Chirp,
         chirp + "1,A,146.52,,0,TSQL,88.5,69.3,023,NN,FM,5.00,,\r\n"
                 "2,B,146.54,,0,DTCS,88.5,88.5,078,NN,FM,5.00,,\r\n"
                 "3,C,146.56,,0,DTCS,88.5,88.5,023,NR,FM,5.00,,\r\n"
                 "4,D,146.58,,0,TSQL-R,88.5,88.5,023,NN,FM,5.00,,\r\n"
                 "8,H,146.66,,0,TSQL,88.5,88.45,023,NN,FM,5.00,,\r\n"
                 "9,I,146.68,,0,TSQL,88.5,88.5,023,NN,FM,5.00,,\r\n",
         {"1 146.5200 \"A\" unlocked -", "2 146.5400 \"B\" unlocked -",
          "3 146.5600 \"C\" unlocked -", "4 146.5800 \"D\" unlocked -",
          "8 146.6600 \"H\" unlocked -", "9 146.6800 \"I\" unlocked tone 8"},
         {"2 cToneFreq 69.3", "3 DtcsCode 078", "4 DtcsPolarity NR, DCS received reversed",
          "5 Tone TSQL-R, a reverse squelch", "6 cToneFreq 88.45"}},
        {"rigmem's",
         ListFormat::Rigmem,
         rigmem + "1,A,146520000,693,0,0,\n2,B,146540000,0,78,0,\n3,C,146560000,885,23,0,\n",
         {"1 146.5200 \"A\" unlocked -", "2 146.5400 \"B\" unlocked -",
          "3 146.5600 \"C\" unlocked -"},
         {"2 ctcss_sql 693 (tenths of a hertz)", "3 dcs_sql 78",
          "4 ctcss_sql and dcs_sql both set, one tone kept by the scanner"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Read under the strict rules, so the check that follows shows that such a tone counts
        // neither as bad data nor as an unfit row.
        const ChannelList list = ReadChannelList(row.bytes, row.format, kRefuse);
        EXPECT_FALSE(list.refused());
        std::vector<std::string> channels;
        // The affected channels show "-" and not tone 0: the tone is left unset, so it cannot be
        // mistaken for a row that asks for no tone.
        for (const ListedChannel& c : list.channels) {
            channels.push_back(Described(c));
        }
        EXPECT_EQ(channels, row.channels);
        std::vector<std::string> notes;
        for (const ListNote& note : list.notes) {
            EXPECT_EQ(note.kind, ListNote::Kind::ToneNotTaken);
            notes.push_back(std::to_string(note.line) + " " + note.from);
        }
        EXPECT_EQ(notes, row.notes);
        // CHIRP's one remaining Tone row is channel 9, whose 88.5 Hz was taken but is not
        // programmed under kNothing. In rigmem's list none of the three tones was taken, so
        // nothing is left to report.
        EXPECT_EQ(NotProgrammedText(NotProgrammedColumns(list, kNothing)),
                  row.format == ListFormat::Chirp ? "Tone (1 row)" : "")
            << "a tone not taken is not among what is not programmed: the note names it";
    }
}

// One row for each rule about a column. Problems come without channels, and a problem's text joins
// all the faults of its row with "; ".
TEST(ReadChannelList, WhatTheOtherColumnsSayOrRefuse) {
    struct Case {
        const char* name;
        ListFormat format;
        std::string bytes;
        std::vector<std::string> channels; // empty when refused
        std::vector<std::string> problems;
        std::string notProgrammed; // with nothing programmed
    };
    const std::string chirp = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,"
                              "DtcsCode,DtcsPolarity,Mode,TStep,Skip,Comment\r\n";
    // This header has neither a Name nor a Skip column, which is why its channels read "- -"
    // before the tone. The mode after the arrow is the received one: Tone->DTCS takes RxDtcsCode
    // 754 as tone 142, DTCS->Tone takes cToneFreq 100.0 as tone 12, and "Tone->" receives nothing
    // and gives tone 0.
    const std::string cross = "Location,Frequency,Tone,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
                              "CrossMode\r\n";
    // The header and the rows end with a comma, so each line has an empty last field.
    const std::string rigmem = "num,channel_desc,freq,ctcss_sql,dcs_sql,flags,\n";
    const std::vector<Case> cases = {
        {"a file of three columns says nothing more",
         ListFormat::Chirp,
         "Location,Name,Frequency\r\n1,A,146.52\r\n2,,146.54\r\n",
         {"1 146.5200 \"A\" - -", "2 146.5400 \"\" - -"},
         {},
         ""},
        {"no name column",
         ListFormat::Chirp,
         "Location,Frequency,Skip\r\n1,146.52,S\r\n",
         {"1 146.5200 - lockout -"},
         {},
         "Skip (1 row)"},
        {"lower-case skip and tone mode",
         ListFormat::Chirp,
         chirp + "1,A,146.52,,0,tsql,88.5,100.0,023,NN,fm,5.00,s,\r\n",
         {"1 146.5200 \"A\" lockout tone 12"},
         {},
         "Tone (1 row) and Skip (1 row)"},
        {"duplex off sends nothing, and its offset with it",
         ListFormat::Chirp,
         chirp + "1,A,146.52,off,0.6,,88.5,88.5,023,NN,Auto,5.00,,\r\n",
         {"1 146.5200 \"A\" unlocked tone 0"},
         {},
         ""},
        {"a duplex without an offset",
         ListFormat::Chirp,
         chirp + "1,A,146.52,+,0.000000,,88.5,88.5,023,NN,Auto,5,,\r\n",
         {"1 146.5200 \"A\" unlocked tone 0"},
         {},
         "Duplex (1 row)"},
        {"a step of the channel's own grid",
         ListFormat::Chirp,
         chirp + "1,A,145.6125,,0,,88.5,88.5,023,NN,Auto,12.5,,\r\n2,B,145.6125,,0,,88.5,88.5,"
                 "023,NN,Auto,5.00,,\r\n",
         {"1 145.6125 \"A\" unlocked tone 0", "2 145.6125 \"B\" unlocked tone 0"},
         {},
         "TStep (1 row)"},
        {"the name of an empty channel and its columns are not read",
         ListFormat::Chirp,
         chirp + "1,bad,0,,0,TSQL,88.5,69.3,023,NN,AM,5.00,X,note\r\n",
         {},
         {},
         ""},
        {"cross mode's received tone",
         ListFormat::Chirp,
         cross + "1,146.52,Cross,100.0,023,NN,754,Tone->DTCS\r\n"
                 "2,146.54,Cross,100.0,023,NN,754,DTCS->Tone\r\n"
                 "3,146.56,Cross,100.0,023,NN,754,->DTCS\r\n"
                 "4,146.58,Cross,100.0,023,NN,754,Tone->\r\n"
                 "5,146.60,Cross,100.0,025,NN,754,DTCS->DTCS\r\n",
         {"1 146.5200 - - tone 142", "2 146.5400 - - tone 12", "3 146.5600 - - tone 142",
          "4 146.5800 - - tone 0", "5 146.6000 - - tone 142"},
         {},
         "Tone (5 rows)"},
        {"cross mode without its column, as CHIRP wrote it before",
         ListFormat::Chirp,
         chirp + "1,A,146.52,,0,Cross,88.5,103.5,023,NN,FM,5.00,,\r\n",
         {"1 146.5200 \"A\" unlocked tone 13"},
         {},
         "Tone (1 row)"},
        {"tone columns that are not CHIRP's",
         ListFormat::Chirp,
         chirp + "5,E,146.60,,0,TSQL,88.5,x,023,NN,FM,5.00,,\r\n"
                 "6,F,146.62,,0,DTCS,88.5,88.5,023,N,FM,5.00,,\r\n"
                 "7,G,146.64,,0,DCS,88.5,88.5,023,NN,FM,5.00,,\r\n"
                 "8,H,146.66,,0,DTCS,88.5,88.5,x,NN,FM,5.00,,\r\n",
         {},
         {"line 2: cToneFreq \"x\" is not a number",
          "line 3: DtcsPolarity \"N\" is not two letters of N and R",
          "line 4: Tone \"DCS\" is not a tone mode of CHIRP's",
          "line 5: DtcsCode \"x\" is not one of the scanner's 104 DCS codes"},
         ""},
        {"a cross mode CHIRP does not write",
         ListFormat::Chirp,
         cross + "1,146.52,Cross,100.0,023,NN,754,Tone>DTCS\r\n",
         {},
         {"line 2: CrossMode \"Tone>DTCS\" is not a cross mode of CHIRP's"},
         ""},
        {"a skip CHIRP does not write, beside a name that does not fit",
         ListFormat::Chirp,
         chirp + "1,Tower of 17 chars,146.52,,0,,88.5,88.5,023,NN,FM,5.00,X,\r\n",
         {},
         {"line 2: Name \"Tower of 17 chars\" has 17 characters, 16 at most; Skip \"X\" is not "
          "S, P or empty"},
         ""},
        {"an unfit row is neither named nor its columns read",
         ListFormat::Chirp,
         chirp + "0,Tower,146.52,,0,TSQL,88.5,69.3,023,NN,FM,5.00,X,\r\n",
         {},
         {"unfit line 2: Location 0 is outside 1-500"},
         ""},
        {"a bad row among unfit ones is bad data",
         ListFormat::Chirp,
         "Location,Frequency\r\n0,146.52\r\n1,600\r\n2,x\r\n1,146.52\r\n",
         {},
         {"unfit line 2: Location 0 is outside 1-500",
          "unfit line 3: Frequency 600 MHz is outside the receiver's bands " + kBands,
          "line 4: Frequency \"x\" is not a number", "line 5: Location 1 is also on line 3"},
         ""},
        {"a row both unfit and bad",
         ListFormat::Chirp,
         "Location,Frequency\r\n501,x\r\n",
         {},
         {"line 2: Location 501 is outside 1-500; Frequency \"x\" is not a number"},
         ""},
        {"rigmem's other flags, and columns of other radios",
         ListFormat::Rigmem,
         "num,freq,mode,width,tuning_step,funcs,flags,\n1,146520000,FM,15000,0,0,4,\n"
         "2,146540000,None,0,5000,0,3,\n3,146560000,,0,0,0,0,\n",
         {"1 146.5200 - unlocked -", "2 146.5400 - lockout -", "3 146.5600 - unlocked -"},
         {},
         "mode (1 row), width (1 row), tuning_step (1 row) and flags (2 rows)"},
        {"rigmem's columns that are not numbers",
         ListFormat::Rigmem,
         rigmem + "4,D,146580000,88.5,0,0,\n5,E,146600000,0,0,x,\n",
         {},
         {"line 2: ctcss_sql \"88.5\" is not a whole number",
          "line 3: flags \"x\" is not a hexadecimal number"},
         ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // kRefuse makes unfit rows show up among the problems, and kNothing makes the summary name
        // each attribute that the rows set, lockout and tones included.
        const Read read = ReadWith(row.bytes, row.format, kRefuse, kNothing);
        EXPECT_EQ(read.channels, row.channels);
        EXPECT_EQ(read.problems, row.problems);
        EXPECT_EQ(read.notProgrammed, row.notProgrammed);
    }
}

TEST(ReadChannelList, SkippingUnfitRowsNeverExcusesBadData) {
    const std::string bytes = "Location,Frequency\r\n0,146.52\r\n1,146.52\r\n2,x\r\n";
    // Three rows of three kinds: location 0 is unfit, location 1 is good, and "x" is bad data. The
    // bad one refuses the list even under kSkip, and the good channel goes with it.
    const ChannelList list = ReadChannelList(bytes, ListFormat::Chirp, kSkip);
    EXPECT_TRUE(list.refused());
    EXPECT_TRUE(list.channels.empty());
    ASSERT_EQ(list.problems.size(), 1u);
    EXPECT_EQ(RowProblemText(list.problems[0]), "line 4: Frequency \"x\" is not a number");
    // Under kSkip the unfit row has gone to `skipped`, so it is not counted among the problems as
    // well.
    EXPECT_EQ(list.unfitProblems(), 0);
    ASSERT_EQ(list.skipped.size(), 1u) << "the rows left out are known even so";
    EXPECT_EQ(list.skipped[0].line, 2);

    // Under kRefuse the same bytes give two problems, one unfit and one bad; the unfit count is
    // what lets a caller tell them apart.
    const ChannelList refused = ReadChannelList(bytes, ListFormat::Chirp, kRefuse);
    EXPECT_EQ(refused.problems.size(), 2u);
    EXPECT_EQ(refused.unfitProblems(), 1);
}

} // namespace
} // namespace veldrix
