// Channels as a spreadsheet copies and pastes them.
#include "channels/memory_clipboard.h"

#include <gtest/gtest.h>

namespace veldrix {
namespace {

// Units count steps of 100 Hz: 1544300 is written as 154.4300 MHz. Channel 7 sets the parts a
// paste can change, 120 also carries the trunk flag, and 8 stays unset so that the tests have an
// empty channel between them.
MemoryImage Sample() {
    MemoryImage image;
    MemoryChannel fire;
    fire.units = 1544300;
    fire.tag = "FIRE DISP";
    fire.lockout = true;
    fire.delay = ChannelDelay{true, DelayTime::Plus2};
    fire.tone = 8;
    fire.mode = ChannelMode::Nfm;
    image.set(7, fire);
    MemoryChannel air;
    air.units = 1187000;
    air.attenuator = true;
    air.trunk = true;
    image.set(120, air);
    return image;
}

TEST(ChannelRowsText, AHeaderRowThenARowPerChannel) {
    // Channel 8 was never set and still gets a row, with its frequency, step, tag and tone cells
    // blank and its flags off. Tone code 8 of channel 7 is written as 88.5 Hz.
    EXPECT_EQ(ChannelRowsText(Sample(), {7, 8, 120}),
              "Channel\tBank\tFrequency\tStep\tMode\tTag\tLockout\tDelay\tAttenuator\tTone\tTrunk\t"
              "Record\n"
              "7\tA\t154.4300\t5K\tNFM\tFIRE DISP\ton\t+2\toff\t88.5 Hz\toff\toff\n"
              "8\tA\t\t\tAUTO\t\toff\toff\toff\t\toff\toff\n"
              "120\tC\t118.7000\t5K\tAUTO\t\toff\toff\ton\t\ton\toff\n");
}

TEST(ReadPastedRows, ACopyPastesBackAsItWas) {
    const MemoryImage image = Sample();
    const PastedRows pasted = ReadPastedRows(ChannelRowsText(image, {7, 8, 120}));
    ASSERT_FALSE(pasted.refused());
    ASSERT_EQ(pasted.rows.size(), 3U);
    // Into a channel that held something else, every part but trunk and record.
    MemoryChannel held;
    // The old frequency and tag must be overwritten while the record flag must survive, so both
    // outcomes can be told apart in one channel.
    held.units = 4460000;
    held.tag = "OLD";
    held.record = true;
    EXPECT_EQ(Pasted(held, pasted.rows[0]).tag, "FIRE DISP");
    MemoryChannel expected = image.at(7);
    expected.record = true;
    EXPECT_EQ(Pasted(held, pasted.rows[0]), expected);
    // The row copied from empty channel 8 clears the frequency and tag instead of leaving them.
    // The last value, true, is the record flag carried over from the held channel.
    EXPECT_EQ(Pasted(held, pasted.rows[1]),
              (MemoryChannel{0, "", false, {}, false, 0, ChannelMode::Auto, false, true}));
    // The note comes once for the whole paste, not once per row, and it does not make the paste
    // refused.
    EXPECT_EQ(pasted.notes,
              std::vector<std::string>{
                  "Trunk and Record are read from the scanner, never programmed: not pasted"});
}

TEST(ReadPastedRows, WhatASpreadsheetGivesOrWhyItIsRefused) {
    struct Case {
        const char* name;
        const char* text;
        // An empty list stands for a refused paste, so a case that is taken has to name at least
        // one row here.
        std::vector<std::optional<long>> units; // of each row, when taken
        std::vector<std::string> said;          // problems when refused, else notes
    };
    // In the first case 155.0063 MHz is 1550063 units: the 5 kHz grid has a point at 1550050, 13
    // units away, and the next at 1550100, 37 away. The blank line gives no row. Where there is a
    // header it counts as row 1, so the first data row is reported as row 2.
    const std::vector<Case> cases = {
        {"a column of frequencies",
         "146.52\r\n155.0063\r\n\r\n446\r\n",
         {1465200, 1550050, 4460000},
         {"row 2: 155.0063 MHz moved onto the 5 kHz grid: 155.0050"}},
        {"columns moved, names in any case", "tag\tFREQUENCY\nPOLICE\t460.1\n", {4601000}, {}},
        {"a column the Desk does not know",
         "Frequency\tComment\n146.52\tmy note\n",
         {1465200},
         {"the columns \"Comment\" are not columns of a channel: not pasted"}},
        {"decimal commas",
         "Frequency\n146,52\n155,5\n",
         {},
         {"row 2: \"146,52\" has a decimal comma: type \".\" (146.52)",
          "row 3: \"155,5\" has a decimal comma: type \".\" (155.5)"}},
        {"a bad cell in one row refuses all",
         "Frequency\tTag\n146.52\tOK\n600\tX\n",
         {},
         {"row 3: 600.0000 MHz is outside the receiver's bands (25-512, 806-956 without "
          "824-849 and 869-894, 1240-1300 MHz)"}},
        {"a tag the rules refuse",
         "Frequency\tTag\n146.52\tfire\n",
         {},
         {"row 2: Tag \"fire\" holds lower-case letters, which the scanner is not known to "
          "take"}},
        {"two columns and no header",
         "146.52\tFIRE\n",
         {},
         {"the text has 2 columns and no header row: give it a header row that names them "
          "(Frequency, Tag, Lockout, ...), or paste a single column of frequencies"}},
        {"more cells than the header",
         "Frequency\n146.52\tX\n",
         {},
         {"row 2: more cells than the header names"}},
        {"a header alone",
         "Frequency\tTag\n",
         {},
         {"nothing to paste: the text holds no row under its header"}},
        {"nothing", "\n\n", {}, {"nothing to paste: the text holds no row"}},
        {"a column named twice", "Tag\tTag\nA\tB\n", {}, {"row 1: the header names Tag twice"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const PastedRows pasted = ReadPastedRows(row.text);
        std::vector<std::optional<long>> units;
        for (const PastedRow& r : pasted.rows) {
            units.push_back(r.units);
        }
        // A refused paste hands over no rows at all: with 600 MHz in row 3, the good 146.52 in row
        // 2 is dropped too.
        EXPECT_EQ(units, row.units);
        EXPECT_EQ(pasted.refused() ? pasted.problems : pasted.notes, row.said);
        EXPECT_EQ(pasted.refused(), row.units.empty());
    }
}

TEST(ReadPastedRows, AColumnNotGivenKeepsWhatTheChannelHolds) {
    const PastedRows pasted = ReadPastedRows("Frequency\n155.5\n");
    ASSERT_EQ(pasted.rows.size(), 1U);
    // Channel 7 has a tag, lockout, delay, tone and mode set, so a part wrongly reset by a
    // frequency-only paste would show in the comparison.
    MemoryChannel held = Sample().at(7);
    MemoryChannel expected = held;
    expected.units = 1555000;
    EXPECT_EQ(Pasted(held, pasted.rows[0]), expected);
}

} // namespace
} // namespace veldrix
