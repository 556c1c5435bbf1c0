// The memory to and from files: the readers veldrix-cli uses, with what they say, and
// the forms it is saved in, read back by the same readers.
#include "channels/memory_files.h"
#include "platform/std/std_files.h"
#include "temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace veldrix {
namespace {

using testing::TempDir;

// VELDRIX_TEST_DATA has to be defined by the build as the directory of the test data, without a
// closing slash.
std::string Data(const char* name) {
    return std::string(VELDRIX_TEST_DATA) + "/" + name;
}

// The pointer returned points into the list, so it is good only while that list lives and its
// channels are not changed. A channel the list does not hold gives nullptr, which callers check
// before reading through it.
const MemoryChannel* Find(const OpenedList& list, int channel) {
    const auto at = std::find_if(list.channels.begin(), list.channels.end(),
                                 [&](const ChannelChange& c) { return c.channel == channel; });
    return at == list.channels.end() ? nullptr : &at->after;
}

// The order of the list is kept, so comparing with an expected vector checks the order of the
// channels as well as their numbers.
std::vector<int> Numbers(const OpenedList& list) {
    std::vector<int> numbers;
    for (const ChannelChange& change : list.channels) {
        numbers.push_back(change.channel);
    }
    return numbers;
}

TEST(OpenListFile, EachFormWithWhatItSays) {
    TempDir dir;
    StdFiles files;
    // Empty notes mean that the notes are not compared, not that there are none. The two counts
    // are compared in each case and default to zero.
    struct Case {
        const char* name;
        std::string path;
        ListForm form;
        std::vector<int> channels;
        std::vector<std::string> notes;
        int fitted = 0;
        int leftOut = 0;
    };
    const std::vector<Case> cases = {
        {"a TXT list",
         dir.write("vhf.txt", "146.5250\r\nhello\r\n155.0063\r\n146.525\r\n"),
         ListForm::Lines,
         {1, 2},
         {"vhf.txt line 2: not a number: \"hello\"",
          "vhf.txt line 4: a duplicate of line 1 (146.5250 MHz): \"146.525\"",
          "vhf.txt line 3: 155.0063 MHz moved onto the 5 kHz grid: 155.0050"}},
        {"a TXT list with LF line ends",
         dir.write("lf.txt", "146.52\n155.5\n"),
         ListForm::Lines,
         {1, 2},
         {"lf.txt: its lines end with LF alone: read line by line"}},
        {"CHIRP's CSV of today",
         Data("chirp_21_columns.csv"),
         ListForm::Csv,
         {1, 2, 3, 4, 5, 6, 7},
         {},
         0,
         2},
        // A tag the scanner holds ("FIRE, EMS", "FIRE,DISPATCH") is taken as it is.
        {"rigmem's file", Data("rigmem_flags.csv"), ListForm::Csv, {1, 2, 4, 5, 6, 500}, {}, 0},
        {"a backup table", Data("backup_table.csv"), ListForm::ChannelFile, {1, 2, 3}, {}, 0},
        {"a read-back file",
         Data("backup_readback.txt"),
         ListForm::ChannelFile,
         {1, 2, 3},
         {"backup_readback.txt line 4: channel 4 without the scanner's channel line: its "
          "frequency is not known, it is not taken",
          "backup_readback.txt: the tone of 1 channel is not programmed: no documented command "
          "of this scanner sets a channel's trunk or record flag or its tone"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The name to show is passed apart from the path, so the expected notes can begin with the
        // bare file name and do not depend on where the temporary directory lies.
        const std::string name = std::filesystem::path(row.path).filename().string();
        const OpenedList list = OpenListFile(files, row.path, name);
        // The message after the assertion is evaluated only when it fails, so front() is not
        // called on the empty refusal of a list that was taken.
        ASSERT_FALSE(list.refused()) << list.refusal.front();
        EXPECT_EQ(list.form, row.form);
        if (!row.channels.empty()) {
            EXPECT_EQ(Numbers(list), row.channels);
        }
        // The CHIRP case relies on this skip: its file does give notes, as the next test shows for
        // the same data.
        if (!row.notes.empty()) {
            EXPECT_EQ(list.notes, row.notes);
        }
        EXPECT_EQ(list.fittedTags, row.fitted);
        EXPECT_EQ(list.leftOutRows, row.leftOut);
    }
}

TEST(OpenListFile, WhatAChirpFileGivesAndLeavesOut) {
    StdFiles files;
    const OpenedList list = OpenListFile(files, Data("chirp_21_columns.csv"), "radio.csv");
    ASSERT_FALSE(list.refused());
    // A location outside the scanner's range is noted and its row left out, while the rest of the
    // file is still taken. A repeated location, by contrast, refuses the file, as
    // RefusedWithEveryReason shows.
    EXPECT_EQ(list.notes.front(), "radio.csv line 2: Location 0 is outside 1-500");
    const MemoryChannel* ems = Find(list, 2);
    ASSERT_NE(ems, nullptr);
    EXPECT_EQ(ems->tag, "EMS");
    EXPECT_TRUE(ems->lockout);
    // Code 39 is DCS 023, the first one after the 38 CTCSS tones, so a larger value than 38 cannot
    // be a CTCSS tone.
    EXPECT_GT(ems->tone, 38); // a DCS code
    EXPECT_EQ(ems->units, 1553400);
}

// A tag as the scanner answered it comes back as it is; one edited since is read by
// the rules for a file's names, and made to fit where it does not.
TEST(OpenListFile, ABackupKeepsEveryFlagAndFitsATagTheRulesRefuse) {
    StdFiles files;
    const std::string table = TempDir::read(Data("backup_table.csv"));
    const OpenedList list = OpenListFile(files, Data("backup_table.csv"), "b.csv");
    ASSERT_FALSE(list.refused());
    const MemoryChannel* tower = Find(list, 1);
    const MemoryChannel* fire = Find(list, 3);
    // Both pointers must be checked before the lines below read through them; ASSERT leaves the
    // test here if either channel was not found.
    ASSERT_TRUE(tower && fire);
    EXPECT_EQ(tower->tag, "TOWER");
    // The delay is on but its time is unknown, which is a different value from a delay that is
    // off.
    EXPECT_EQ(tower->delay, (ChannelDelay{true, std::nullopt}));
    EXPECT_EQ(fire->tag, "FIRE,DISPATCH");
    EXPECT_TRUE(fire->lockout && fire->attenuator);
    EXPECT_EQ(fire->tone, 12);
    EXPECT_EQ(list.fittedTags, 0);
    EXPECT_EQ(list.header.scanner, "VR1.00");

    TempDir dir;
    std::string edited = table;
    // The quotes belong to the text replaced, because the new tag holds no comma and needs none.
    // The cell after it is matched too and put back unchanged.
    const std::string cell = "\"FIRE,DISPATCH\",off";
    // Without this check a changed data file would make replace() throw on npos instead of failing
    // with a clear message.
    ASSERT_NE(edited.find(cell), std::string::npos);
    // The two escaped bytes are a u with umlaut in UTF-8. Fitting turns the letter into a plain U
    // and the rest into capitals, which gives ZURICH.
    edited.replace(edited.find(cell), cell.size(), "Z\xC3\xBCrich,off");
    const OpenedList fitted = OpenListFile(files, dir.write("e.csv", edited), "e.csv");
    ASSERT_FALSE(fitted.refused());
    EXPECT_EQ(Find(fitted, 3)->tag, "ZURICH");
    EXPECT_EQ(fitted.notes.front(), "e.csv line 5: CH003 tag \"Z\xC3\xBCrich\" becomes \"ZURICH\"");
}

// Location 1 on the first row and on 60 more.
std::string ManyDuplicates() {
    std::string text = "Location,Name,Frequency\r\n";
    for (int row = 0; row < 61; ++row) {
        text += "1,A,146.52\r\n";
    }
    return text;
}

TEST(OpenListFile, RefusedWithEveryReason) {
    TempDir dir;
    StdFiles files;
    struct Case {
        const char* name;
        std::string path;
        std::vector<std::string> refusal;
    };
    // A final line with the number of bad rows or problems closes the refusals of bad.csv and
    // cut.csv. The TXT lists and the file that is not found have no such line.
    const std::vector<Case> cases = {
        {"a TXT list with a comma",
         dir.write("c.txt", "146.52\r\n146,53\r\n"),
         {"c.txt line 2: Invalid decimal separator: \"146,53\""}},
        {"a CSV with a bad row",
         dir.write("bad.csv", "Location,Name,Frequency\r\n1,A,146.52\r\n1,B,147\r\n"),
         {"bad.csv line 3: Location 1 is also on line 2", "bad.csv is refused (1 bad row)"}},
        {"no file", dir.file("gone.txt"), {"gone.txt: File not found"}},
        {"a spreadsheet's row of fields",
         dir.write("f.txt", "30;146.520;Anruf 2m\r\n"),
         {"f.txt line 1: a row of fields separated by \";\", whose first field is not taken for "
          "a frequency: \"30;146.520;Anruf 2m\"",
          "f.txt: a spreadsheet's list is read when its first line names its columns, as "
          "\"Channel;Frequency;Name\" does"}},
        {"a backup cut short",
         dir.write("cut.csv", "VELDRIX backup,1,channels,1\r\nChannel,Frequency\r\n1,146.52\r\n"),
         {"cut.csv no end line (VELDRIX backup end): the file is cut short",
          "cut.csv is refused (1 problem)"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string name = std::filesystem::path(row.path).filename().string();
        const OpenedList list = OpenListFile(files, row.path, name);
        EXPECT_EQ(list.refusal, row.refusal);
        EXPECT_TRUE(list.channels.empty());
    }
    // A million bad rows would be said in a few lines: the first of a kind, then a count.
    const OpenedList many =
        OpenListFile(files, dir.write("many.csv", ManyDuplicates()), "many.csv");
    ASSERT_EQ(many.refusal.size(), 52U);
    EXPECT_EQ(many.refusal[50],
              "many.csv: and 10 more rows like it, from line 53: Location 1 is also on line 2");
    EXPECT_EQ(many.refusal[51], "many.csv is refused (60 bad rows)");
}

// The three channels differ in what a form may lose. Channel 1 holds what the CHIRP form keeps,
// 250 has a timed delay, an attenuator and a trunk flag, which that form drops, and 500 has a tag
// but no frequency.
MemoryImage Edited() {
    MemoryImage image;
    MemoryChannel a;
    a.units = 1465250;
    a.tag = "REPEATER";
    a.lockout = true;
    a.tone = 8;
    image.set(1, a);
    MemoryChannel b;
    b.units = 4601000;
    b.delay = ChannelDelay{true, DelayTime::Plus4};
    b.attenuator = true;
    b.mode = ChannelMode::Nfm;
    b.trunk = true;
    image.set(250, b);
    MemoryChannel c; // empty, but with a tag
    c.tag = "SPARE";
    image.set(500, c);
    return image;
}

// Saved, then opened again: what the form keeps comes back, and LeftOutBy names the rest.
TEST(MemoryFileText, EachFormReadsBackAsWhatItKeeps) {
    TempDir dir;
    StdFiles files;
    const MemoryImage image = Edited();
    struct Case {
        SaveForm form;
        const char* file;
        std::vector<std::string> leftOut;
    };
    // The counts follow from Edited(): the read-back form loses the tags of channels 1 and 500,
    // and the mode and delay time of channel 250. The backup table leaves nothing out, so it must
    // bring all three channels back whole.
    const std::vector<Case> cases = {
        {SaveForm::BackupTable, "saved.csv", {}},
        {SaveForm::ChirpCsv,
         "chirp.csv",
         {"what 1 channel without a frequency hold besides", "the delay of 1 channel",
          "the attenuator of 1 channel", "the trunk flag of 1 channel"}},
        {SaveForm::ReadBack,
         "saved.txt",
         {"the tag of 2 channels", "the mode of 1 channel", "the delay's time of 1 channel"}},
    };
    BackupHeader header;
    header.program = "0.1.0";
    header.time = "2027-01-05T10:00:00+00:00";
    for (const Case& row : cases) {
        SCOPED_TRACE(row.file);
        EXPECT_EQ(LeftOutBy(image, row.form), row.leftOut);
        const std::string path = dir.write(row.file, MemoryFileText(image, row.form, header));
        const OpenedList list = OpenListFile(files, path, row.file);
        ASSERT_FALSE(list.refused()) << list.refusal.front();
        EXPECT_EQ(list.fittedTags, 0);
        // The read-back text counts as a whole backup in spite of the parts it leaves out; the
        // CHIRP list does not.
        EXPECT_EQ(list.wholeBackup, row.form != SaveForm::ChirpCsv);
        // The changes go into a new image, so a channel the file does not list compares as a
        // default one.
        MemoryImage back;
        for (const ChannelChange& change : list.channels) {
            back.set(change.channel, change.after);
        }
        // What the form keeps is what it held; the parts it leaves out are as new.
        for (int channel : {1, 250, 500}) {
            MemoryChannel expected = image.at(channel);
            // The read-back form keeps that the delay is on and loses its time, so only the time
            // is reset here, whereas the CHIRP form below loses the whole delay.
            if (row.form == SaveForm::ReadBack) {
                expected.mode = ChannelMode::Auto;
                expected.delay.time.reset();
            }
            if (row.form == SaveForm::ChirpCsv) {
                expected.delay = {};
                expected.attenuator = expected.trunk = false;
            }
            if (row.form == SaveForm::ReadBack) {
                expected.tag.clear();
            }
            // Channel 500 counts as empty in spite of its tag, so its tag is not expected back
            // from the CHIRP form. The other two forms do list it, and the backup table keeps the
            // tag.
            if (expected.empty() && row.form == SaveForm::ChirpCsv) {
                expected = {}; // CHIRP's file lists no empty channel
            }
            SCOPED_TRACE(channel);
            EXPECT_EQ(back.at(channel), expected);
        }
    }
}

} // namespace
} // namespace veldrix
