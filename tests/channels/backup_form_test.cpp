/*
 * Checks that a backup of the scanner's channels survives being written and read back, and that
 * cut, edited or mismatched files are reported by line. The helpers at the top flatten channels
 * and problems into plain strings, so that one comparison covers every field and a failure shows
 * the whole channel. AllChannels supplies a fixed set of 500 channels with two deliberate gaps,
 * which several tests close or rely on. Most tests run a table of cases through ReadBackup, first
 * for the table form and then for the read-back file with its optional names file. The last ones
 * cover recognising a form, turning a backup into a list, and the text of a time.
 */
#include "channels/backup_form.h"
#include "channels/text_forms.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace veldrix {
namespace {

std::string Fixture(const char* name) {
    return testing::TempDir::read(std::string(VELDRIX_TEST_DATA) + "/" + name);
}

// One channel in one line, every field: "CH007 146.5250 'TOWER' TF DF LN AF RF N012".
std::string ChannelText(const BackupChannel& c) {
    // A "?" stands for a part that is not known, which keeps it apart from a known empty one:
    // units of 0 print as "0.0000" and an empty tag as ''.
    std::string text = "CH" + ChannelField(c.channel) + " ";
    // Units are 100 Hz, so 1465250 / 10000 gives 146.5250 MHz.
    text += c.units ? FourDecimal(static_cast<double>(*c.units) / 10000) : std::string("?");
    text += c.tag ? " '" + *c.tag + "'" : std::string(" ?");
    if (const std::optional<ChannelAttributes>& a = c.attributes) {
        const auto flag = [](char letter, bool on) {
            return std::string(" ") + letter + (on ? 'N' : 'F');
        };
        // The flags and the tone are known together or not at all, so a single "?" replaces all
        // six.
        text += flag('T', a->trunk) + flag('D', a->delay) + flag('L', a->lockout) +
                flag('A', a->attenuator) + flag('R', a->record) + " N" + ZeroPad(a->tone, 3);
    } else {
        text += " ?";
    }
    return text;
}

std::vector<std::string> ChannelTexts(const BackupContents& backup) {
    std::vector<std::string> texts;
    for (const BackupChannel& channel : backup.channels) {
        texts.push_back(ChannelText(channel));
    }
    return texts;
}

std::vector<std::string> ProblemTexts(const BackupContents& backup) {
    std::vector<std::string> texts;
    for (const BackupProblem& problem : backup.problems) {
        texts.push_back(BackupProblemText(problem));
    }
    return texts;
}

// The port holds a comma and quotes on purpose, so that each header written here needs quoting.
// The channel count is left unset; BackupTable is expected to fill it in from the rows.
BackupHeader Header() {
    BackupHeader header;
    header.program = "0.1.0";
    header.time = "2026-12-21T03:15:00+01:00";
    header.port = "/dev/serial/by-id/usb-FTDI,\"A\"-port0";
    header.baud = 19200;
    header.scanner = "VR1.00";
    return header;
}

// The channel line the scanner gives for `c`.
std::string LineOf(const BackupChannel& c) {
    // Parts that are not known fall back to defaults, so a channel without units gives
    // "F00000000". Set the units and attributes of `c` before calling this.
    const ChannelAttributes a = c.attributes.value_or(ChannelAttributes{});
    const auto flag = [](char letter, bool on) {
        return std::string(" ") + letter + (on ? 'N' : 'F');
    };
    return "C" + ChannelField(c.channel) + " F" + ZeroPad(c.units.value_or(0), 8) +
           flag('T', a.trunk) + flag('D', a.delay) + flag('L', a.lockout) +
           flag('A', a.attenuator) + flag('R', a.record) + " N" + ZeroPad(a.tone, 3);
}

// 500 channels with every kind of value: flags and tones that change from channel to
// channel, tags with a comma, a quote and blanks around them, empty channels, and a
// few that a partial read did not learn.
std::vector<BackupChannel> AllChannels() {
    // Picked by channel number modulo 5: channel 1 gets "FIRE,DISPATCH", channel 4 the empty tag,
    // and channel 5 starts over at "TOWER".
    const std::vector<std::string> tags = {"TOWER", "FIRE,DISPATCH", "SAY \"AGAIN\"", " EDGES ",
                                           ""};
    std::vector<BackupChannel> channels;
    for (int i = 1; i <= 500; ++i) {
        BackupChannel c;
        c.channel = i;
        // Every seventh channel is empty. The others run from 252125 (25.2125 MHz) at channel 1 to
        // 1312500 (131.2500 MHz) at channel 500, all inside the 25-1300 MHz window that the reader
        // enforces.
        c.units = i % 7 == 0 ? 0 : 250000 + 2125L * i;
        // Each flag repeats at a different prime, so the combinations keep changing along the
        // list; the tone runs from 0 to 142 and starts again.
        c.attributes = ChannelAttributes{i % 2 == 0,  i % 3 == 0,  i % 5 == 0,
                                         i % 11 == 0, i % 13 == 0, i % 143};
        // Built before the gaps below are made, because it is derived from the units and
        // attributes just set.
        c.channelLine = LineOf(c);
        c.tag = tags[static_cast<std::size_t>(i) % tags.size()];
        // An empty tag leaves no blank after the channel number.
        c.tagLine = "TA C " + ChannelField(i) + (c.tag->empty() ? "" : " " + *c.tag);
        // Tests that need a whole backup mend this channel at index 16 by giving it a frequency.
        if (i == 17) { // the channel's answer was not its line
            c.units.reset();
            c.attributes.reset();
            c.channelLine = "ERR";
        }
        // Both the tag and its answer are missing, so this tag must read back as not known, not as
        // empty.
        if (i == 18) { // no tag came
            c.tag.reset();
            c.tagLine.clear();
        }
        channels.push_back(c);
    }
    return channels;
}

TEST(BackupTable, WrittenThenReadGivesTheSameChannels) {
    const std::vector<BackupChannel> written = AllChannels();
    const std::string text = BackupTable(Header(), written);
    const BackupContents read = ReadBackup(text);
    EXPECT_EQ(read.form, BackupForm::Table);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // the empty list of a passing run.
    EXPECT_TRUE(read.problems.empty()) << ProblemTexts(read).front();
    EXPECT_FALSE(read.cut);
    // An ASSERT, since the loop below indexes both lists with the same i.
    ASSERT_EQ(read.channels.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(ChannelText(written[i]));
        EXPECT_EQ(ChannelText(read.channels[i]), ChannelText(written[i]));
        EXPECT_EQ(read.channels[i].channelLine, written[i].channelLine);
        EXPECT_EQ(read.channels[i].tagLine, written[i].tagLine);
        EXPECT_EQ(read.channels[i].line, static_cast<int>(i) + 3);
    }
    EXPECT_FALSE(read.whole()) << "channel 17's frequency is not known";
    EXPECT_EQ(read.header.version, 1);
    EXPECT_EQ(read.header.program, "0.1.0");
    EXPECT_EQ(read.header.time, "2026-12-21T03:15:00+01:00");
    EXPECT_EQ(read.header.port, Header().port);
    EXPECT_EQ(read.header.baud, 19200);
    EXPECT_EQ(read.header.scanner, "VR1.00");
    EXPECT_EQ(read.header.channels, 500);

    std::vector<BackupChannel> known = written;
    // Index 16 is channel 17. A frequency alone makes the backup whole: this channel still has no
    // attributes, and channel 18 still has no tag.
    known[16].units = 1465250;
    EXPECT_TRUE(ReadBackup(BackupTable(Header(), known)).whole());
}

// A tag whose cell is empty is known only from the channel's own tag answer: what
// came in its place is kept as a record, and says nothing of the tag.
TEST(BackupTable, AnEmptyTagIsKnownOnlyFromTheChannelsOwnTagAnswer) {
    struct Case {
        const char* name;
        std::string tagLine;
        std::optional<std::string> tag;
    };
    // The number must match in full: "TA C 0050" begins with the right answer for channel 5 and
    // still says nothing of its tag.
    const std::vector<Case> cases = {
        {"its own answer, nothing after it", "TA C 005", ""},
        {"its own answer, a blank after it", "TA C 005 ", ""},
        {"a status word", "ERR", std::nullopt},
        {"garbage", "\x7F#TA C 005", std::nullopt},
        {"another channel's answer", "TA C 006", std::nullopt},
        {"a longer channel number", "TA C 0050", std::nullopt},
        {"nothing came", "", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        BackupChannel c;
        c.channel = 5;
        c.units = 0;
        // c.tag stays unset in every case, so the tag cell is written empty and only this answer
        // can tell an empty tag from an unknown one.
        c.tagLine = row.tagLine;
        // Comes after the channel number and units, which LineOf reads.
        c.channelLine = LineOf(c);
        const BackupContents read = ReadBackup(BackupTable(Header(), {c}));
        ASSERT_EQ(read.channels.size(), 1u) << ProblemTexts(read).front();
        EXPECT_EQ(read.channels[0].tag, row.tag);
        EXPECT_EQ(read.channels[0].tagLine, row.tagLine) << "kept as it came";
    }
}

TEST(BackupTable, ThePiecesMakeTheWhole) {
    BackupHeader header = Header();
    const std::vector<BackupChannel> channels = AllChannels();
    // The head is written before any row, so a caller that writes piece by piece must know the
    // count beforehand.
    header.channels = static_cast<int>(channels.size());
    std::string pieces = BackupTableHead(header);
    for (const BackupChannel& channel : channels) {
        pieces += BackupTableRow(channel);
    }
    pieces += BackupTableEnd(header.channels);
    // The whole is built from a header without a count, which shows that BackupTable sets it to
    // the number of rows.
    EXPECT_EQ(pieces, BackupTable(Header(), channels));
    // The port comes out in quotes with its own quotes doubled; the plain fields stay bare.
    EXPECT_EQ(pieces.substr(0, pieces.find("\r\n")),
              "VELDRIX backup,1,program,0.1.0,time,2026-12-21T03:15:00+01:00,port,"
              "\"/dev/serial/by-id/usb-FTDI,\"\"A\"\"-port0\",baud,19200,scanner,VR1.00,"
              "channels,500");
    // 24 is the length of the end line: 22 characters and the CR LF.
    EXPECT_EQ(pieces.substr(pieces.size() - 24), "VELDRIX backup end,500\r\n");
}

// Why a backup was taken rides at the header line's end, where a reader that does not
// know the names passes over them; a header without them reads as not recorded.
TEST(BackupTable, WhyItWasTakenIsReadBackAndMayBeAbsent) {
    struct Row {
        const char* name;
        std::string why;
        std::string file;
        std::string ends; // the header line's end
        std::string text; // WhyText
    };
    const std::vector<Row> rows = {
        {"by backups --take", "take", "", "channels,500,why,take", "by backups --take"},
        {"before write, a file with a comma", "write", "/home/u/a,b.txt",
         "channels,500,why,write,for,\"/home/u/a,b.txt\"", "before write /home/u/a,b.txt"},
        {"before restore", "restore", "/b/x.csv", "channels,500,why,restore,for,/b/x.csv",
         "before restore /b/x.csv"},
        {"an earlier version's", "", "", "channels,500", "why not recorded"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BackupHeader header = Header();
        header.why = row.why;
        header.whyFile = row.file;
        const std::string table = BackupTable(header, AllChannels());
        // Taking the first CR LF as the end of the header works because no header value here
        // contains a line end.
        const std::string first = table.substr(0, table.find("\r\n"));
        // Compares only the tail, as long as the expected text. For the row without a reason it
        // ends at the count, so neither "why" nor "for" was written.
        EXPECT_EQ(first.substr(first.size() - row.ends.size()), row.ends);
        const BackupContents read = ReadBackup(table);
        EXPECT_EQ(ProblemTexts(read), std::vector<std::string>{});
        EXPECT_EQ(read.header.why, row.why);
        EXPECT_EQ(read.header.whyFile, row.file);
        EXPECT_EQ(WhyText(read.header), row.text);
    }
}

TEST(BackupTable, TheFixtureReadsAsItShows) {
    const std::string bytes = Fixture("backup_table.csv");
    EXPECT_EQ(RecogniseBackup(bytes), BackupForm::Table);
    const BackupContents read = ReadBackup(bytes);
    EXPECT_EQ(ProblemTexts(read), std::vector<std::string>{});
    // Channel 2 is known to be empty, with its tag known to be empty too, while channel 4 is not
    // known in any part; the texts must keep the two apart.
    EXPECT_EQ(ChannelTexts(read), (std::vector<std::string>{
                                      "CH001 118.7000 'TOWER' TF DN LF AF RF N000",
                                      "CH002 0.0000 '' TF DF LF AF RF N000",
                                      "CH003 154.4300 'FIRE,DISPATCH' TF DF LN AN RF N012",
                                      "CH004 ? ? ?",
                                  }));
    // Cut and whole are separate answers: this table is complete as a file, with its count and end
    // line in order, yet covers only 4 of the 500 channels.
    EXPECT_FALSE(read.cut);
    EXPECT_FALSE(read.whole()) << "4 channels of 500";
    EXPECT_EQ(read.header.channels, 4);
}

// A table cut anywhere, or changed by hand, is told apart from a whole one, and
// every problem names its line.
TEST(BackupTable, ACutOrChangedTableIsNotWhole) {
    std::vector<BackupChannel> channels = AllChannels();
    // Closes the gap at channel 17; without it even the untouched table would not be whole, and
    // the first case would fail.
    channels[16].units = 1465250;
    const std::string whole = BackupTable(Header(), channels);
    // Counts CR LF pairs, which works because no field in this table has a line end inside it.
    // Channel n is on line n + 2, so rowAt(252) is the start of channel 250.
    const auto rowAt = [&](int line) { // where line `line` (from 1) starts
        std::size_t at = 0;
        for (int i = 1; i < line; ++i) {
            at = whole.find("\r\n", at) + 2;
        }
        return at;
    };
    // Drops one full line with its line end; without(137) removes channel 135 and leaves both
    // counts at 500.
    const auto without = [&](int line) {
        return whole.substr(0, rowAt(line)) + whole.substr(rowAt(line + 1));
    };
    const std::string endLine = "VELDRIX backup end,500\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        bool cut;
        std::size_t channels;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {"whole", whole, false, 500, {}},
        {"cut after the header line",
         whole.substr(0, rowAt(2)),
         true,
         0,
         {"the file gives no channel"}},
        {"cut inside row 250",
         whole.substr(0, rowAt(252) + 6),
         true,
         249,
         {"no end line (VELDRIX backup end): the file is cut short",
          "line 1: the header line counts 500 channels, the file holds 250 rows",
          "line 252: the file stops inside this row: not taken"}},
        {"cut before the end line",
         whole.substr(0, whole.size() - endLine.size()),
         true,
         500,
         {"no end line (VELDRIX backup end): the file is cut short"}},
        {"cut inside the end line",
         whole.substr(0, whole.size() - 5),
         true,
         500,
         {"line 503: the end line counts no rows, the file holds 500"}},
        {"a row taken out",
         without(137),
         true,
         499,
         {"line 1: the header line counts 500 channels, the file holds 499 rows",
          "line 502: the end line counts 500 rows, the file holds 499"}},
        {"a row twice",
         whole.substr(0, rowAt(4)) + whole.substr(rowAt(3)),
         true,
         500,
         {"line 1: the header line counts 500 channels, the file holds 501 rows",
          "line 4: channel 001 is also on line 3",
          "line 504: the end line counts 500 rows, the file holds 501"}},
        {"text after the end line",
         whole + "146.525\r\n",
         false,
         500,
         {"line 504: text after the end line"}},
        {"a quote left open",
         whole.substr(0, rowAt(10)) + "8,\"146.5250\r\n",
         true,
         7,
         {"no end line (VELDRIX backup end): the file is cut short",
          "line 1: the header line counts 500 channels, the file holds 7 rows",
          "line 10: a quoted field is not closed"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const BackupContents read = ReadBackup(row.bytes);
        EXPECT_EQ(read.cut, row.cut);
        EXPECT_EQ(read.channels.size(), row.channels);
        EXPECT_EQ(ProblemTexts(read), row.problems);
        // Problems alone do not spoil a backup: text after the end line is reported, yet the table
        // is still whole. The doubled row has all 500 channels but counts as cut, because the
        // counts disagree with the rows.
        EXPECT_EQ(read.whole(), row.channels == 500 && !row.cut);
    }
}

// A row a spreadsheet or a hand has changed: read as it now stands, or refused with
// its line and every reason.
TEST(BackupTable, RowsAsASpreadsheetMayLeaveThem) {
    // The columns of a table written before the mode and the delay time were kept: each
    // is found by its name.
    const std::string written =
        BackupTableHead(BackupHeader{1, "0.1.0", "", "", 9600, "", 1, "", ""});
    // Keeps only the header line of the head and puts its own line of 11 columns below it, without
    // the mode and delay time columns.
    const std::string head = written.substr(0, written.find("\r\n") + 2) +
                             "Channel,Frequency,Tag,Trunk,Delay,Lockout,Attenuator,Record,Tone,"
                             "Channel line,Tag line\r\n";
    const std::string end = BackupTableEnd(1);
    struct Case {
        const char* name;
        std::string row;
        std::string channel; // "" when the row gives none
        std::string problem;
    };
    // Empty cells decide what is known. With all flags and the tone empty, the attributes are not
    // known; with some filled in, the row is refused. An empty tag cell beside an empty tag answer
    // means an unknown tag. The row with "yes" and 1000 shows that every fault of a row is
    // gathered into one message, joined by a semicolon.
    const std::vector<Case> cases = {
        {"every field quoted, the frequency shortened",
         "\"7\",\"146.525\",\"TOWER\",\"OFF\",\"Off\",\"on\",\"off\",\"off\",\"12\",\"\",\"\"",
         "CH007 146.5250 'TOWER' TF DF LN AF RF N012", ""},
        {"no tag answer and no tag: not known", "7,146.5250,,off,off,off,off,off,0,,",
         "CH007 146.5250 ? TF DF LF AF RF N000", ""},
        {"no flags: not known", "7,146.5250,TOWER,,,,,,,,", "CH007 146.5250 'TOWER' ?", ""},
        {"flags in part", "7,146.5250,,off,,off,off,off,0,,", "",
         "line 3: the flags and the tone are given in part"},
        {"a flag neither on nor off, a tone too large", "7,146.5250,,yes,off,off,off,off,1000,,",
         "",
         "line 3: Trunk \"yes\" is neither on nor off; Tone \"1000\" is not a tone code (0-999)"},
        {"five decimals", "7,146.52501,,,,,,,,,", "",
         "line 3: Frequency \"146.52501\" is not a frequency in MHz to 100 Hz"},
        {"a comma for the point", "7,\"146,525\",,,,,,,,,", "",
         "line 3: Frequency \"146,525\" is not a frequency in MHz to 100 Hz"},
        {"outside the window", "7,1400.0000,,,,,,,,,", "",
         "line 3: Frequency 1400.0000 is outside 25-1300 MHz"},
        {"channel 0", "0,146.5250,,,,,,,,,", "", "line 3: Channel \"0\" is not one of 1-500"},
        {"another channel's line", "7,146.5250,,,,,,,,C008 F01465250 TF DF LF AF RF N000,", "",
         "line 3: its channel line is channel 008's"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const BackupContents read = ReadBackup(head + row.row + "\r\n" + end);
        const std::vector<std::string> channels = ChannelTexts(read);
        // A refused row leaves no channel, which the case writes as an empty text; the check also
        // keeps front() off an empty list.
        EXPECT_EQ(channels.empty() ? std::string() : channels.front(), row.channel);
        const std::vector<std::string> problems = ProblemTexts(read);
        // Only the first problem is compared, so any that follow it do not fail the case.
        EXPECT_EQ(problems.empty() ? std::string() : problems.front(), row.problem);
    }
}

TEST(BackupTable, TheModeAndTheDelayTimeEachInItsColumn) {
    // The head is used as written here, with its own column line, so each row has 15 fields,
    // including the mode, the delay time and the answers they came from.
    const std::string head = BackupTableHead(BackupHeader{1, "0.1.0", "", "", 9600, "", 1, "", ""});
    const std::string end = BackupTableEnd(1);
    struct Case {
        const char* name;
        std::string row;
        std::optional<ChannelMode> mode;
        std::optional<DelayTime> time;
        std::string problem;
    };
    // An empty mode means not known, which differs from AUTO, a mode of its own. A delay time
    // needs the delay flag on: +2 beside "off" is refused, though the time itself is one of those
    // allowed.
    const std::vector<Case> cases = {
        {"both", "7,146.5250,,off,on,off,off,off,0,NFM,-10,,,RM NFM,DLN -10", ChannelMode::Nfm,
         DelayTime::Minus10, ""},
        {"neither known", "7,146.5250,,off,on,off,off,off,0,,,,,,", std::nullopt, std::nullopt, ""},
        {"the band's", "7,146.5250,,off,off,off,off,off,0,AUTO,,,,,", ChannelMode::Auto,
         std::nullopt, ""},
        {"a mode the scanner has not", "7,146.5250,,off,off,off,off,off,0,USB,,,,,", std::nullopt,
         std::nullopt, "line 3: Mode \"USB\" is not AUTO, AM, NFM, FM or WFM"},
        {"a time DLN does not take", "7,146.5250,,off,on,off,off,off,0,,+3,,,,", std::nullopt,
         std::nullopt, "line 3: Delay time \"+3\" is not one of +1, +2, +4, +-, -2, -5, -10"},
        {"a time for a delay that is off", "7,146.5250,,off,off,off,off,off,0,,+2,,,,",
         std::nullopt, std::nullopt, "line 3: Delay time +2 for a delay that is off"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const BackupContents read = ReadBackup(head + row.row + "\r\n" + end);
        const std::vector<std::string> problems = ProblemTexts(read);
        EXPECT_EQ(problems.empty() ? std::string() : problems.front(), row.problem);
        if (row.problem.empty()) {
            // Guards the reads of channels[0] below.
            ASSERT_EQ(read.channels.size(), 1u);
            EXPECT_EQ(read.channels[0].mode, row.mode);
            EXPECT_EQ(read.channels[0].delayTime, row.time);
            // Written back, the row is the same.
            EXPECT_EQ(BackupTableRow(read.channels[0]), row.row + "\r\n");
        }
    }
}

TEST(BackupTable, AHeaderThisProgramCannotRead) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;
    };
    // Each fault stops the reading before any row is taken. The first table is complete apart from
    // its version, so the version alone must be enough to refuse it.
    const std::vector<Case> cases = {
        {"a newer form",
         "VELDRIX backup,2,channels,0\r\nChannel,Frequency\r\nVELDRIX backup end,0\r\n",
         "line 1: form version 2 is newer than this program reads (1)"},
        {"no version", "VELDRIX backup\r\nChannel,Frequency\r\n",
         "line 1: the header line gives no form version"},
        {"no Frequency column", "VELDRIX backup,1,channels,0\r\nChannel,Tag\r\n",
         "line 2: no Frequency column"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const BackupContents read = ReadBackup(row.bytes);
        EXPECT_TRUE(read.channels.empty());
        EXPECT_FALSE(read.whole());
        // An ASSERT, because front() on an empty list would be undefined.
        ASSERT_FALSE(read.problems.empty());
        EXPECT_EQ(ProblemTexts(read).front(), row.problem);
    }
}

// The earlier backups and any read-back file: each line at the channel it names,
// the flags from the scanner's own line after ">".
TEST(ChannelFileBackup, EachLineAtItsChannel) {
    struct Case {
        const char* name;
        std::string line;
        std::string channel; // "" for none
        std::string problem;
    };
    // At 0.0000 the text after ">" decides: the scanner's own line with F00000000 means a known
    // empty channel, while nothing or "ERR" leaves the frequency unknown. With another frequency,
    // "OK" is enough to make that frequency known, but not the flags. The scanner's line must name
    // the same channel, be whole and give the same frequency, or the line is refused. No case
    // expects a tag, since this form carries none.
    const std::vector<Case> cases = {
        {"a read-back line", "CH007 146.5250 >C007 F01465250 TF DN LN AF RF N012",
         "CH007 146.5250 ? TF DN LN AF RF N012", ""},
        {"an empty channel", "CH007 0.0000 >C007 F00000000 TF DF LF AF RF N000",
         "CH007 0.0000 ? TF DF LF AF RF N000", ""},
        {"a report line: what was programmed", "CH007 146.5250 >OK", "CH007 146.5250 ? ?", ""},
        {"no answer is not an empty channel", "CH007 0.0000 >", "CH007 ? ? ?", ""},
        {"a status word at 0.0000", "CH007 0.0000 >ERR", "CH007 ? ? ?", ""},
        {"blanks around", "  CH007 146.5250 >OK  ", "CH007 146.5250 ? ?", ""},
        {"another channel's line", "CH007 146.5250 >C006 F01465250 TF DF LF AF RF N000", "",
         "line 1: the scanner's line after \">\" is channel 006's"},
        {"two answers run together",
         "CH007 146.5250 >C007 F01465250 TF DF LF AF RF N000C008 F01550000 TF DF LF AF RF N000", "",
         "line 1: the scanner's line after \">\" is not whole"},
        {"a cut line", "CH007 146.5250 >C007 F0146", "",
         "line 1: the scanner's line after \">\" is not whole"},
        {"a frequency that is not the line's", "CH007 155.0000 >C007 F01465250 TF DF LF AF RF N000",
         "", "line 1: 155.0000 is not the frequency of the scanner's line after \">\" (146.5250)"},
        {"outside the window", "CH007 1400.0000 >OK", "", "line 1: frequency outside 25-1300 MHz"},
        {"a comma", "CH007 146,5250 >OK", "", "line 1: Invalid decimal separator"},
        {"channel 501", "CH501 146.5250 >OK", "", "line 1: channel 501 is outside 1-500"},
        {"not a channel-file line", "146.5250", "",
         "line 1: not a line of a read-back file (CHnnn f >...)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const BackupContents read = ReadBackup(row.line + "\r\n");
        const std::vector<std::string> channels = ChannelTexts(read);
        EXPECT_EQ(channels.empty() ? std::string() : channels.front(), row.channel);
        // An accepted line must raise no problem at all; for a refused one only the first problem
        // is compared.
        if (row.problem.empty()) {
            EXPECT_EQ(ProblemTexts(read), std::vector<std::string>{});
        } else {
            EXPECT_EQ(ProblemTexts(read).front(), row.problem);
        }
    }
}

TEST(ChannelFileBackup, TheFixtureWithAndWithoutItsNames) {
    const std::string bytes = Fixture("backup_readback.txt");
    EXPECT_EQ(RecogniseBackup(bytes), BackupForm::ChannelFile);
    const BackupContents alone = ReadBackup(bytes);
    // Read without its names, the file is not faulty: the tags are just unknown.
    EXPECT_EQ(ProblemTexts(alone), std::vector<std::string>{});
    EXPECT_EQ(ChannelTexts(alone), (std::vector<std::string>{
                                       "CH001 118.7000 ? TF DN LF AF RF N000",
                                       "CH002 0.0000 ? TF DF LF AF RF N000",
                                       "CH003 154.4300 ? TF DF LN AN RF N012",
                                       "CH004 ? ? ?",
                                   }));
    EXPECT_FALSE(alone.whole());

    // The same bytes read again with the names file beside them. Channel 2 stays at "?" and does
    // not become '', so a channel without a name there is not taken to have an empty tag.
    const BackupContents named = ReadBackup(bytes, Fixture("backup_readback-names.csv"));
    EXPECT_EQ(ProblemTexts(named), std::vector<std::string>{});
    EXPECT_EQ(ChannelTexts(named), (std::vector<std::string>{
                                       "CH001 118.7000 'TOWER' TF DN LF AF RF N000",
                                       "CH002 0.0000 ? TF DF LF AF RF N000",
                                       "CH003 154.4300 'FIRE/DISPATCH' TF DF LN AN RF N012",
                                       "CH004 ? ? ?",
                                   }));
}

// Names kept beside another backup say so, by their line.
TEST(ChannelFileBackup, NamesOfAnotherBackupAreProblems) {
    // One channel of each kind: a known frequency, a known empty channel and one without an
    // answer. Channel 4, which the names file also lists, is not in the backup at all.
    const std::string backup = "CH001 118.7000 >OK\r\nCH002 0.0000 >C002 F00000000 TF DF LF AF RF "
                               "N000\r\nCH003 0.0000 >\r\n";
    const std::string header = "Location,Name,Frequency\r\n";
    // The names file has one header line, so channel n is on its line n + 1. Each frequency given
    // there disagrees with the backup or cannot be checked against it.
    const BackupContents read = ReadBackup(
        backup, header + "1,TOWER,146.52\r\n2,TWO,155.0\r\n3,THREE,160.0\r\n4,FOUR,170.0\r\n");
    EXPECT_EQ(ProblemTexts(read),
              (std::vector<std::string>{
                  "names file line 2: channel 001 is at 146.5200 MHz here, at 118.7000 MHz in the "
                  "backup",
                  "names file line 3: channel 002 is at 155.0000 MHz here, empty in the backup",
                  "names file line 4: channel 003 is at 160.0000 MHz here, not known in the backup",
                  "names file line 5: channel 004 is at 170.0000 MHz here, not known in the "
                  "backup"}));
    // A name whose frequency does not match must not become the channel's tag, or a restore could
    // label the wrong station.
    for (const BackupChannel& channel : read.channels) {
        EXPECT_FALSE(channel.tag) << ChannelText(channel);
    }
}

TEST(ChannelFileBackup, WholeOnlyWithEveryChannelKnown) {
    struct Case {
        const char* name;
        std::string hole; // channel 250's line
        bool whole;
    };
    // Only channel 250 changes from case to case, so its line alone decides the result. The empty
    // text leaves a blank line, and the file then has 499 channels.
    const std::vector<Case> cases = {
        {"every channel read", "CH250 0.0000 >C250 F00000000 TF DF LF AF RF N000", true},
        {"one without an answer", "CH250 0.0000 >", false},
        {"one missing", "", false},
        {"one refused", "CH250 0.0000 >C251 F00000000 TF DF LF AF RF N000", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::string bytes;
        for (int i = 1; i <= 500; ++i) {
            // The other 499 lines repeat the frequency both before and inside the scanner's line,
            // since a mismatch would have them refused.
            bytes += i == 250 ? row.hole
                              : "CH" + ChannelField(i) + " 146.5250 >C" + ChannelField(i) +
                                    " F01465250 TF DF LF AF RF N000";
            bytes += "\n"; // LF alone ends a line of a backup too
        }
        EXPECT_EQ(ReadBackup(bytes).whole(), row.whole);
    }
}

TEST(RecogniseBackup, ByTheFirstLineOrEveryLine) {
    struct Case {
        const char* name;
        std::string bytes;
        BackupForm form;
    };
    // The table is known by its first field alone, matched in full: "VELDRIX backups" is not it,
    // while a byte-order mark, quotes or a missing rest of the line do no harm. A read-back file
    // needs every line to fit, blank ones aside, so a single plain list line makes the whole file
    // Other. A line without ">" or with a channel number of four digits does not fit.
    const std::vector<Case> cases = {
        {"the table", "VELDRIX backup,1\r\n", BackupForm::Table},
        {"the table after a byte-order mark", "\xEF\xBB\xBFVELDRIX backup,1\r\n",
         BackupForm::Table},
        {"the table, quoted", "\"VELDRIX backup\",\"1\"\n", BackupForm::Table},
        {"the table, a line end inside its header",
         "VELDRIX backup,1,port,\"COM\r\n3\"\r\nChannel,Frequency\r\n", BackupForm::Table},
        {"the table's first bytes only", "VELDRIX backup", BackupForm::Table},
        {"another first field", "VELDRIX backups,1\r\n", BackupForm::Other},
        {"a read-back file", "CH001 146.5250 >C001\r\n\r\nCH002 0.0000 >\r\n",
         BackupForm::ChannelFile},
        {"a report", "CH001 146.5250 >OK\r\n", BackupForm::ChannelFile},
        {"a list line among them", "CH001 146.5250 >OK\r\n155.0\r\n", BackupForm::Other},
        {"the channel window's list lines", "CH001 146.5250\r\n", BackupForm::Other},
        {"four digits", "CH0011 146.5250 >OK\r\n", BackupForm::Other},
        {"a TXT list", "146.525\r\n", BackupForm::Other},
        {"a CHIRP list", "Location,Name,Frequency\r\n", BackupForm::Other},
        {"nothing", "", BackupForm::Other},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RecogniseBackup(row.bytes), row.form);
        // The quick test for a table must agree with the full recognition in every case, the
        // byte-order mark and the quoted field included.
        EXPECT_EQ(StartsBackupTable(row.bytes), row.form == BackupForm::Table);
    }
}

TEST(BackupAsList, EachKnownFrequencyAtItsChannelOnTheGrid) {
    const BackupContents read = ReadBackup(Fixture("backup_table.csv"));
    const std::vector<ListedChannel> list = BackupAsList(read);
    // Channels 2 (0.0000) and 4 (not known) of the fixture have no frequency to list, which leaves
    // 1 and 3. The ASSERT protects the indexing below.
    ASSERT_EQ(list.size(), 2U) << "the empty channel and the one not known are left out";
    EXPECT_EQ(ListLine(list[0].channel, list[0].mhz), "CH001 118.7000");
    EXPECT_STREQ(list[0].stepTag, "5K");
    EXPECT_EQ(list[0].name, "TOWER");
    // The line is the one in the backup file, where the first channel follows the header and the
    // column names.
    EXPECT_EQ(list[0].line, 3);
    EXPECT_EQ(ListLine(list[1].channel, list[1].mhz), "CH003 154.4300");
    EXPECT_EQ(list[1].name, "FIRE,DISPATCH");

    // Frequencies off the grid are moved onto it. 146.5130 lies 0.5 kHz from a 12.5 kHz step and 2
    // kHz from a 5 kHz one, and becomes 146.5125 with the tag "12.5K"; 146.5230 becomes 146.5250.
    const std::vector<ListedChannel> grid =
        BackupAsList(ReadBackup("CH009 146.5230 >OK\r\nCH010 146.5130 >OK\r\n"));
    ASSERT_EQ(grid.size(), 2U);
    EXPECT_EQ(ListLine(grid[0].channel, grid[0].mhz), "CH009 146.5250");
    EXPECT_EQ(ListLine(grid[1].channel, grid[1].mhz), "CH010 146.5125");
    EXPECT_STREQ(grid[1].stepTag, "12.5K");
    EXPECT_FALSE(grid[0].name) << "a read-back file holds no tags";
}

TEST(IsoTime, WithItsOffsetFromUtc) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 11 is December.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 21;
    when.tm_hour = 3;
    when.tm_min = 15;
    when.tm_sec = 7;
    struct Case {
        // Seconds to the east of UTC, negative to the west.
        long offset;
        const char* text;
    };
    // The offset only labels the time, and the clock stays at 03:15:07 in every case. The half and
    // quarter hours check the minutes: -16200 seconds must give -04:30, with the sign applied to
    // the whole offset, where rounding the hours down would give -05.
    const std::vector<Case> cases = {
        {3600, "2026-12-21T03:15:07+01:00"},
        {0, "2026-12-21T03:15:07+00:00"},
        {-(4 * 3600 + 30 * 60), "2026-12-21T03:15:07-04:30"},
        {5 * 3600 + 45 * 60, "2026-12-21T03:15:07+05:45"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(IsoTime(when, row.offset), row.text);
    }
}

} // namespace
} // namespace veldrix
