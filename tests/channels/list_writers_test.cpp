/*
 * Checks the CHIRP and rigmem writers against text spelled out byte by byte, then reads that text
 * back through the list reader. One shared set of scanner channels feeds both the whole-file tests
 * and the round trip, so a changed entry there alters expected strings in three tests. A separate
 * table builds single rows to pin down how tone codes and the lockout flag map to columns in both
 * formats.
 */
#include "channels/channel_lists.h"
#include "channels/list_writers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

// Frequencies count in units of 100 Hz: 1465250 is 146525000 Hz, or 146.525 MHz. The entries cover
// the awkward cases: channel 2 is empty, so CHIRP gets no row while rigmem gets a row with
// frequency 0; names with a comma or a quote must be quoted, with inner quotes doubled; and the
// byte C9 becomes the UTF-8 pair C3 89 for CHIRP but stays a single byte for rigmem. 145.6125 MHz
// is no multiple of 5 kHz, hence its TStep of 12.50.
const std::vector<ScannerChannel> kScanner = {
    {1, 1465250, false, "TOWER"},  {2, 0, false, ""},
    {3, 4460050, false, ""},       {4, 1456125, true, "FIRE, EMS"},
    {5, 270000, false, "CAF\xC9"}, {500, 13000000, false, "LAST \"Q\""},
};

TEST(ChirpCsv, ChirpColumnsAtTheirNeutralValues) {
    const std::string expected =
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
        "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
        "1,TOWER,146.525000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,,,,,,,\r\n"
        "3,,446.005000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,,,,,,,\r\n"
        "4,\"FIRE, "
        "EMS\",145.612500,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,12.50,S,,,,,,\r\n"
        "5,CAF\xC3\x89,27.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,,,,,,,\r\n"
        "500,\"LAST "
        "\"\"Q\"\"\",1300.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,,,,,,,"
        "\r\n";
    EXPECT_EQ(ChirpCsv(kScanner), expected);
}

TEST(RigmemCsv, WhatRigmemSaveWrites) {
    const std::string expected = "num,channel_desc,freq,ctcss_sql,dcs_sql,flags,\n"
                                 "1,TOWER,146525000,0,0,0,\n"
                                 "2,,0,0,0,0,\n"
                                 "3,,446005000,0,0,0,\n"
                                 "4,\"FIRE, EMS\",145612500,0,0,1,\n"
                                 "5,CAF\xC9,27000000,0,0,0,\n"
                                 "500,\"LAST \"\"Q\"\"\",1300000000,0,0,0,\n";
    EXPECT_EQ(RigmemCsv(kScanner), expected);
    // The widest frequency field a channel line can hold, in Hz, needs more than 32 bits.
    EXPECT_EQ(RigmemCsv({{9, 99999999, false, ""}}),
              "num,channel_desc,freq,ctcss_sql,dcs_sql,flags,\n9,,9999999900,0,0,0,\n");
}

// A channel at 146.52 MHz with tone code `tone`, every flag as given.
ScannerChannel Flagged(int channel, int tone, bool lockout) {
    // Tone 0 means none, 1 to 38 are CTCSS codes and 39 to 142 DCS codes; the cases below sit on
    // both sides of these borders.
    ScannerChannel c;
    c.channel = channel;
    c.units = 1465200;
    c.lockout = lockout;
    c.trunk = c.delay = c.attenuator = c.record = true; // no column holds them
    c.tone = tone;
    return c;
}

TEST(ListWriters, LockoutAndToneInTheirColumns) {
    struct Case {
        const char* name;
        ScannerChannel channel;
        std::string chirp; // from Tone to Skip
        std::string rigmem;
    };
    // An unused tone column keeps its neutral value, 88.5 or 023, so the Tone cell alone says
    // which one counts. Rigmem takes CTCSS in tenths of a hertz (67.0 becomes 670) and a DCS code
    // without its leading zero (023 becomes 23).
    const std::vector<Case> cases = {
        {"no tone", Flagged(1, 0, false), ",88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,",
         "1,,146520000,0,0,0,"},
        {"locked out", Flagged(2, 0, true), ",88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,S",
         "2,,146520000,0,0,1,"},
        {"first CTCSS code", Flagged(3, 1, false),
         "TSQL,67.0,67.0,023,NN,023,Tone->Tone,Auto,5.00,", "3,,146520000,670,0,0,"},
        {"last CTCSS code", Flagged(4, 38, true),
         "TSQL,250.3,250.3,023,NN,023,Tone->Tone,Auto,5.00,S", "4,,146520000,2503,0,1,"},
        {"first DCS code", Flagged(5, 39, false), "DTCS,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,",
         "5,,146520000,0,23,0,"},
        {"last DCS code", Flagged(6, 142, false), "DTCS,88.5,88.5,754,NN,754,Tone->Tone,Auto,5.00,",
         "6,,146520000,0,754,0,"},
        {"a code beyond the lists is no tone", Flagged(7, 143, false),
         ",88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,", "7,,146520000,0,0,0,"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string number = std::to_string(row.channel.channel);
        // The six closing commas stand for the empty columns from Power to DVCODE. A single row
        // carries no line end.
        EXPECT_EQ(ListRow(ListFormat::Chirp, row.channel),
                  number + ",,146.520000,,0.000000," + row.chirp + ",,,,,,");
        EXPECT_EQ(ListRow(ListFormat::Rigmem, row.channel), row.rigmem);
    }
}

// What a file says comes back when it is read as a list.
TEST(ListWriters, ReadBackAsTheyWereWritten) {
    struct Format {
        ListFormat format;
        std::string text;
    };
    for (const Format& f : {Format{ListFormat::Chirp, ChirpCsv(kScanner)},
                            Format{ListFormat::Rigmem, RigmemCsv(kScanner)}}) {
        SCOPED_TRACE(ListFormatName(f.format));
        ASSERT_EQ(RecogniseListFormat(f.text), f.format);
        const ChannelList list = ReadChannelList(f.text, f.format, NameRule::Fit);
        EXPECT_FALSE(list.refused());
        std::vector<int> channels;
        std::vector<long> units;
        std::vector<std::string> names;
        for (const ListedChannel& c : list.channels) {
            channels.push_back(c.channel);
            // Rounding is needed because a product such as 146.525 * 10000 may land just below the
            // whole number, and plain truncation would then lose a unit.
            units.push_back(std::lround(c.mhz * 10000));
            names.push_back(c.name.value_or(""));
        }
        // Channel 2 is absent for both formats: CHIRP never had its row, and the reader passes
        // over rigmem's row with frequency 0.
        EXPECT_EQ(channels, (std::vector<int>{1, 3, 4, 5, 500}));
        EXPECT_EQ(units, (std::vector<long>{1465250, 4460050, 1456125, 270000, 13000000}));
        // What the scanner's tags hold comes back as it was; only a character outside
        // ASCII is made to fit, and listed (a rigmem file keeps the scanner's bytes,
        // which are not UTF-8).
        const std::string cafe = f.format == ListFormat::Chirp ? "CAFE" : "CAF?";
        EXPECT_EQ(names, (std::vector<std::string>{"TOWER", "", "FIRE, EMS", cafe, "LAST \"Q\""}));
        EXPECT_EQ(list.nameChanges.size(), 1u);
    }
}

} // namespace
} // namespace veldrix
