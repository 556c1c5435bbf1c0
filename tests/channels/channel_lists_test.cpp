/*
 * Checks how a frequency list in one of several formats is recognised by its header line and read
 * into channels. The reading tests build the bytes from a header constant and rows, or load a data
 * file, and pass them to ReadChannelList. Rows and RowProblemText then turn the resulting channels
 * and problems into values that compare and print well. One bad row refuses the whole file, so the
 * tests for bad rows also check that no channel is left. NameRule decides whether an unfit name is
 * such a problem or is changed to fit.
 */
#include "channels/channel_lists.h"
#include "channels/grid.h"
#include "channels/line_rule.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace veldrix {
namespace {

// Binary mode keeps the file's CR LF and byte-order mark as stored on every platform. A file that
// cannot be opened gives an empty string, not an error, so the caller has to check for that.
std::string DataFile(const std::string& name) {
    std::ifstream in(std::string(VELDRIX_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Drops every CR, which turns CR LF into LF and leaves text that has only LF as it is.
std::string WithLf(std::string text) {
    std::string out;
    for (char c : text) {
        if (c != '\r') {
            out.push_back(c);
        }
    }
    return out;
}

const char* const kChirpHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,"
    "TStep,Skip,Comment\r\n";
// Here freq is in Hz, where CHIRP's Frequency is in MHz. The comma at the end belongs to the
// format, and the rows carry it too.
const char* const kRigmemHeader = "num,channel_desc,freq,ctcss_sql,dcs_sql,flags,\n";

// One channel as the tests compare it.
struct Row {
    // The channel's number, 1-500, as the file gives it; it is not the row's position.
    int channel;
    std::string mhz; // four-decimal form
    std::string tag;
    // nullopt where the file gives the channel no name, which is not the same as an empty one.
    std::optional<std::string> name;
    // Line in the file, counted from 1 with the header included.
    int line;
    // Compares every member, so EXPECT_EQ on two vectors of rows also checks their order and line
    // numbers.
    bool operator==(const Row&) const = default;
};

// Keeps the order of list.channels, so a test that compares the result also checks how the reader
// sorts.
std::vector<Row> Rows(const ChannelList& list) {
    std::vector<Row> rows;
    for (const ListedChannel& c : list.channels) {
        char buf[32];
        // Text of four decimals compares without the last bits of a floating-point value: 446.005
        // becomes "446.0050" however it is stored.
        std::snprintf(buf, sizeof buf, "%.4f", c.mhz);
        rows.push_back({c.channel, buf, c.stepTag, c.name, c.line});
    }
    return rows;
}

// GoogleTest finds this by argument-dependent lookup and uses it to print a Row in a failure
// message. It has to stay in Row's namespace, or the message shows raw bytes instead.
void PrintTo(const Row& r, std::ostream* os) {
    *os << r.channel << " " << r.mhz << " " << r.tag << " " << r.name.value_or("<none>") << " @"
        << r.line;
}

TEST(RecogniseListFormat, ByTheHeaderLine) {
    struct Case {
        const char* name;
        std::string bytes;
        ListFormat expected;
    };
    const std::vector<Case> cases = {
        {"CHIRP header", kChirpHeader, ListFormat::Chirp},
        {"CHIRP's newer header",
         "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
         "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n",
         ListFormat::Chirp},
        {"CHIRP header after a byte-order mark", std::string("\xEF\xBB\xBF") + kChirpHeader,
         ListFormat::Chirp},
        {"header names without case and blanks", " location , frequency\n", ListFormat::Chirp},
        {"a Frequency column beside CHIRP's others", "Name,Frequency,Duplex\n", ListFormat::Chirp},
        {"a Frequency column alone: a spreadsheet's, in the file's order", "Name,Frequency\n",
         ListFormat::Spreadsheet},
        {"rigmem header", kRigmemHeader, ListFormat::Rigmem},
        {"rigmem header without its last comma", "num,channel_desc,freq\r\n", ListFormat::Rigmem},
        {"a TXT list", "146.5250\r\n155.0050\r\n", ListFormat::Txt},
        {"a read-back file", "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n",
         ListFormat::Txt},
        {"another CSV, read as CHIRP's to say what it lacks", "Kanal,Ort\n1,Bonn\n",
         ListFormat::Chirp},
        {"a spreadsheet's header with ;", "\xEF\xBB\xBFKanal;Frequenz;Name\r\n1;146,52;A\r\n",
         ListFormat::Spreadsheet},
        {"a spreadsheet's header with tabs", "Frequency (kHz)\tName\n", ListFormat::Spreadsheet},
        {"a spreadsheet's header with commas", "Channel,MHz,Label\n1,146.52,A\n",
         ListFormat::Spreadsheet},
        {"; without a header is a TXT list's", "30;146.520;Anruf\r\n", ListFormat::Txt},
        {"a database's county download",
         "\"Frequency Output\",\"Frequency Input\",\"FCC Callsign\",Agency/Category,Description,"
         "\"Alpha Tag\",\"PL Output Tone\",\"PL Input Tone\",Mode,\"Class Station Code\",Tag\n",
         ListFormat::Database},
        {"a database's table", "Frequency,License,Type,Tone,Alpha Tag,Description,Mode,Tag\r\n",
         ListFormat::Database},
        {"a TXT list with a decimal comma", "146,52\r\n155,005\r\n", ListFormat::Txt},
        {"a TXT list headed by a word", "Frequencies\r\n146.52\r\n", ListFormat::Txt},
        {"a header word only later", "146.52\nLocation,Frequency\n", ListFormat::Txt},
        {"empty file", "", ListFormat::Txt},
    };
    // EXPECT, not ASSERT, so that one wrong row does not keep the others from being tried.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RecogniseListFormat(row.bytes), row.expected);
    }
}

// Names match exactly, case included: "csv" is CHIRP's format, while "CSV" and "chirp" are no
// names at all.
TEST(ListFormatByName, TheFiveNames) {
    EXPECT_EQ(ListFormatByName("txt"), ListFormat::Txt);
    EXPECT_EQ(ListFormatByName("csv"), ListFormat::Chirp);
    EXPECT_EQ(ListFormatByName("rigmem"), ListFormat::Rigmem);
    EXPECT_EQ(ListFormatByName("spreadsheet"), ListFormat::Spreadsheet);
    EXPECT_EQ(ListFormatByName("radioreference"), ListFormat::Database);
    EXPECT_EQ(ListFormatByName("CSV"), std::nullopt);
    EXPECT_EQ(ListFormatByName("chirp"), std::nullopt);
    // ListFormatName has to give a name that ListFormatByName reads back to the same format. The
    // list is written by hand, so a new format is checked only once it is added here.
    for (ListFormat f : {ListFormat::Txt, ListFormat::Chirp, ListFormat::Rigmem,
                         ListFormat::Spreadsheet, ListFormat::Database}) {
        EXPECT_EQ(ListFormatByName(ListFormatName(f)), f);
    }
}

// The file is read as stored, with LF alone, and behind a byte-order mark. All three must give the
// same rows, line numbers included, so neither the line ends nor the mark may shift a line or
// spoil the first column's name.
TEST(ReadChannelList, HandWrittenChirpFileNamesItsChannels) {
    const std::string file = DataFile("chirp_hand.csv");
    // A missing data file reads as empty; stopping here shows that cause rather than six missing
    // channels.
    ASSERT_FALSE(file.empty());
    const std::vector<Row> expected = {
        {3, "118.7000", "5K", "AIRPORT TWR", 2}, {7, "156.8000", "5K", "MARINE 16", 3},
        {12, "446.0050", "5K", "PMR 1", 4},      {40, "154.4300", "5K", "FIRE/DISPATCH", 5},
        {41, "162.5500", "5K", std::nullopt, 6}, {250, "145.6125", "12.5K", "REPEATER IN", 7},
    };
    for (const std::string& bytes : {file, WithLf(file), "\xEF\xBB\xBF" + file}) {
        // The file must first be recognised as CHIRP's, since the format passed to ReadChannelList
        // below is fixed and would hide a wrong guess.
        ASSERT_EQ(RecogniseListFormat(bytes), ListFormat::Chirp);
        const ChannelList list = ReadChannelList(bytes, ListFormat::Chirp, NameRule::Refuse);
        EXPECT_TRUE(list.problems.empty());
        // Tells of the column in the header, not of each row: channel 41 has no name and this
        // still holds.
        EXPECT_TRUE(list.hasNameColumn);
        EXPECT_EQ(Rows(list), expected);
    }
}

TEST(ReadChannelList, RigmemFileInHertzWithItsEmptyChannels) {
    const std::string bytes = std::string(kRigmemHeader) + "1,TOWER,146525000,0,0,0,\n"
                                                           "2,,0,0,0,0,\n"
                                                           "3,,446006250,0,0,0,\n"
                                                           "4,,0,0,0,0,\n"
                                                           "500,LAST,1300000000,0,0,1,\n";
    const ChannelList list = ReadChannelList(bytes, ListFormat::Rigmem, NameRule::Refuse);
    EXPECT_TRUE(list.problems.empty());
    EXPECT_EQ(list.emptyChannels, 2);
    const std::vector<Row> expected = {
        {1, "146.5250", "5K", "TOWER", 2},
        {3, "446.0050", "5K", std::nullopt, 4},
        {500, "1300.0000", "5K", "LAST", 6},
    };
    EXPECT_EQ(Rows(list), expected);
}

// The expected values come from ReadListLine and RoundToGrid, not from numbers written here. The
// test therefore notices when the two readers drift apart, not when the grid itself changes.
// 146.5125 is a telling input: it lies midway between two 5 kHz steps but exactly on a 12.5 kHz
// one.
TEST(ReadChannelList, RoundsAsATxtListDoes) {
    for (const char* text : {"146.5234", "155.0063", "146.5125", "446.00625", "433.0748",
                             "433.0752", "460.0751", "200.1001", "25", "1300"}) {
        SCOPED_TRACE(text);
        const LineReading txt = ReadListLine(text);
        // txt.value is used next, so a text that was not accepted must end the test here.
        ASSERT_EQ(txt.kind, LineReading::Kind::Accepted);
        const GridPoint want = RoundToGrid(txt.value);
        const ChannelList list = ReadChannelList(std::string(kChirpHeader) + "1,," + text + "\r\n",
                                                 ListFormat::Chirp, NameRule::Refuse);
        // Without this stop, channels[0] below would reach into an empty vector.
        ASSERT_EQ(list.channels.size(), 1u);
        // Compared exactly, with no tolerance: both ways must end in the very same value.
        EXPECT_EQ(list.channels[0].mhz, want.mhz);
        // The tags are C strings, so their characters are compared and not their addresses.
        EXPECT_STREQ(list.channels[0].stepTag, want.tag);
    }
}

// The expected texts are complete messages, so changing a word in one means changing it here. Each
// value is quoted as the file has it, in the file's unit: 1300000100 stays in Hz.
TEST(ReadChannelList, RefusesEveryBadRowWithItsLine) {
    struct Case {
        const char* name;
        ListFormat format;
        std::string bytes;
        std::vector<std::string> expected;
    };
    // A std::string, because two C strings cannot be joined with +.
    const std::string chirp = kChirpHeader;
    const std::string rigmem = kRigmemHeader;
    // The outer range is checked before rounding: 1300.0001 would round to 1300.0000 and is still
    // refused. The bands are checked after it: 823999000 Hz goes to 824.000 MHz, inside the gap
    // 824-849. An empty channel still takes its number, so num 8 twice is a problem at 0 Hz too.
    // Surplus fields count only if they hold something: "2,B,155,," passes under three columns.
    // "A\x01" and "B" are separate literals because \x would take the B as a further hex digit.
    const std::vector<Case> cases = {
        {"frequency below 25 MHz",
         ListFormat::Chirp,
         chirp + "1,,24.999999\r\n",
         {"line 2: Frequency 24.999999 MHz is outside 25-1300 MHz"}},
        {"frequency above 1300 MHz",
         ListFormat::Chirp,
         chirp + "1,,1300.0001\r\n",
         {"line 2: Frequency 1300.0001 MHz is outside 25-1300 MHz"}},
        {"negative frequency",
         ListFormat::Chirp,
         chirp + "1,,-146.52\r\n",
         {"line 2: Frequency -146.52 MHz is outside 25-1300 MHz"}},
        {"frequency in Hz above 1300 MHz",
         ListFormat::Rigmem,
         rigmem + "1,,1300000100,0,0,0,\n",
         {"line 2: freq 1300000100 Hz is outside 25-1300 MHz"}},
        {"frequency in MHz in a rigmem file",
         ListFormat::Rigmem,
         rigmem + "1,,146.525,0,0,0,\n",
         {"line 2: freq 146.525 Hz is outside 25-1300 MHz"}},
        {"frequency outside the receiver's bands",
         ListFormat::Chirp,
         chirp + "1,,600\r\n",
         {"line 2: Frequency 600 MHz is outside the receiver's bands (25-512, 806-956 without "
          "824-849 and 869-894, 1240-1300 MHz)"}},
        {"frequency in a cellular band once on the grid",
         ListFormat::Rigmem,
         rigmem + "1,,823999000,0,0,0,\n",
         {"line 2: freq 823999000 Hz is outside the receiver's bands (25-512, 806-956 without "
          "824-849 and 869-894, 1240-1300 MHz)"}},
        {"decimal comma",
         ListFormat::Chirp,
         chirp + "1,,\"146,525\"\r\n",
         {"line 2: Frequency \"146,525\" is not a number"}},
        {"two points",
         ListFormat::Chirp,
         chirp + "1,,146.52.5\r\n",
         {"line 2: Frequency \"146.52.5\" is not a number"}},
        {"exponent",
         ListFormat::Chirp,
         chirp + "1,,1.4652E2\r\n",
         {"line 2: Frequency \"1.4652E2\" is not a number"}},
        {"unit after the number",
         ListFormat::Chirp,
         chirp + "1,,146.52 MHz\r\n",
         {"line 2: Frequency \"146.52 MHz\" is not a number"}},
        {"no frequency",
         ListFormat::Chirp,
         chirp + "1,TOWER\r\n",
         {"line 2: Frequency \"\" is not a number"}},
        {"location 0",
         ListFormat::Chirp,
         chirp + "0,,146.52\r\n",
         {"line 2: Location 0 is outside 1-500"}},
        {"location 501",
         ListFormat::Chirp,
         chirp + "501,,146.52\r\n",
         {"line 2: Location 501 is outside 1-500"}},
        {"location far too large",
         ListFormat::Chirp,
         chirp + "99999999999999999999,,146.52\r\n",
         {"line 2: Location 99999999999999999999 is outside 1-500"}},
        {"location not whole",
         ListFormat::Chirp,
         chirp + "1.5,,146.52\r\n",
         {"line 2: Location \"1.5\" is not a whole number"}},
        {"location negative",
         ListFormat::Chirp,
         chirp + "-1,,146.52\r\n",
         {"line 2: Location \"-1\" is not a whole number"}},
        {"location empty",
         ListFormat::Chirp,
         chirp + ",,146.52\r\n",
         {"line 2: Location \"\" is not a whole number"}},
        {"location twice, empty or not",
         ListFormat::Rigmem,
         rigmem + "7,,146525000,0,0,0,\n8,,0,0,0,0,\n7,,155005000,0,0,0,\n8,,0,0,0,0,\n",
         {"line 4: num 7 is also on line 2", "line 5: num 8 is also on line 3"}},
        {"every reason of one row",
         ListFormat::Chirp,
         chirp + "x,,y\r\n",
         {"line 2: Location \"x\" is not a whole number; Frequency \"y\" is not a number"}},
        {"every bad row, good ones between",
         ListFormat::Chirp,
         chirp + "1,,146.52\r\n2,,20\r\n3,,146.53\r\n0,,146.54\r\n",
         {"line 3: Frequency 20 MHz is outside 25-1300 MHz",
          "line 5: Location 0 is outside 1-500"}},
        {"no Frequency column",
         ListFormat::Chirp,
         "Location,Name\r\n1,TOWER\r\n",
         {"line 1: no Frequency column"}},
        {"no Location column",
         ListFormat::Chirp,
         "Name,Frequency\r\nTOWER,146.52\r\n",
         {"line 1: no Location column: not CHIRP's generic CSV (columns \"Name\", \"Frequency\")"}},
        {"no column rigmem needs",
         ListFormat::Rigmem,
         "channel_desc\nTOWER\n",
         {"line 1: no num column: not a file of Hamlib's rigmem (columns \"channel_desc\")",
          "line 1: no freq column"}},
        {"a CHIRP file read as rigmem",
         ListFormat::Rigmem,
         chirp + "1,,146.52\r\n",
         {"line 1: no num column: not a file of Hamlib's rigmem (columns \"Location\", \"Name\", "
          "\"Frequency\", \"Duplex\", \"Offset\", \"Tone\", \"rToneFreq\", \"cToneFreq\", ...)",
          "line 1: no freq column"}},
        {"another programmer's CSV",
         ListFormat::Chirp,
         "Channel,MHz,Label\r\n1,146.52,TOWER\r\n",
         {"line 1: no Location column: not CHIRP's generic CSV (columns \"Channel\", \"MHz\", "
          "\"Label\")",
          "line 1: no Frequency column"}},
        {"empty file", ListFormat::Chirp, "", {"line 1: no header line with a Frequency column"}},
        {"quote left open",
         ListFormat::Chirp,
         chirp + "1,,146.52\r\n2,\"TOWER,146.53\r\n3,,0\r\n",
         {"line 3: a quoted field is not closed"}},
        {"name too long",
         ListFormat::Chirp,
         chirp + "1,ABCDEFGHIJKLMNOPQ,146.52\r\n",
         {"line 2: Name \"ABCDEFGHIJKLMNOPQ\" has 17 characters, 16 at most"}},
        // Read by its columns, "146" would be the frequency and "52" a column of its own.
        {"a decimal comma between commas",
         ListFormat::Chirp,
         "Location,Name,Frequency\r\n1,A,146,52\r\n2,B,155,,\r\n",
         {"line 2: 4 fields where the header names 3: a value holds a comma (a decimal comma is "
          "read where \";\" separates the fields; a name with a comma is quoted)"}},
        {"a spreadsheet's single column with a decimal comma",
         ListFormat::Spreadsheet,
         "Frequency\r\n146,52\r\n",
         {"line 2: 2 fields where the header names 1: a value holds a comma (a decimal comma is "
          "read where \";\" separates the fields; a name with a comma is quoted)"}},
        {"a character outside ASCII in a name",
         ListFormat::Chirp,
         chirp + "1,Z\xC3\xBCrich,146.52\r\n",
         {"line 2: Name \"Z\xC3\xBCrich\" holds \"\xC3\xBC\", which the scanner is not known to "
          "take"}},
        {"a control character in a name",
         ListFormat::Rigmem,
         rigmem + "1,A\x01"
                  "B,146525000,0,0,0,\n",
         {"line 2: channel_desc \"A\x01"
          "B\" holds \"\\x01\", a control character, which has no "
          "place in a command line"}},
        {"control character shown",
         ListFormat::Chirp,
         chirp + "1,,\"146\n52\"\r\n",
         {"line 2: Frequency \"146\\x0A52\" is not a number"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // With Refuse an unfit name is a problem like any other, which the cases on names rely on.
        const ChannelList list = ReadChannelList(row.bytes, row.format, NameRule::Refuse);
        std::vector<std::string> got;
        for (const RowProblem& p : list.problems) {
            got.push_back(RowProblemText(p));
        }
        EXPECT_EQ(got, row.expected);
        // Checked beside the texts, since callers may ask refused() alone before they use the
        // channels.
        EXPECT_TRUE(list.refused());
        EXPECT_TRUE(list.channels.empty()) << "a refused file gives no channel to program";
    }
}

TEST(ReadChannelList, AcceptsTheEdgesAndSkipsWhatIsNotAChannel) {
    // Both ends of the two ranges are here, 1 and 500, 25 and 1300 MHz. Blanks around a number and
    // a plus sign before it are accepted, and 500 stands before 10 on purpose.
    const std::string bytes = std::string(kChirpHeader) +
                              "1,,25\r\n"
                              "500,, 1300.000000 \r\n"
                              ",,\r\n"                  // a row of empty fields
                              "\r\n"                    // an empty line
                              "9,bad name,0.000000\r\n" // empty: its name is not checked
                              "10,,+146.52\r\n";
    const ChannelList list = ReadChannelList(bytes, ListFormat::Chirp, NameRule::Refuse);
    EXPECT_TRUE(list.problems.empty());
    // Only channel 9 counts: it has a number and the frequency 0. The row of empty fields and the
    // empty line name no channel.
    EXPECT_EQ(list.emptyChannels, 1);
    const std::vector<Row> expected = {
        {1, "25.0000", "5K", std::nullopt, 2},
        {10, "146.5200", "5K", std::nullopt, 7},
        {500, "1300.0000", "5K", std::nullopt, 3},
    };
    EXPECT_EQ(Rows(list), expected);

    // A header without rows is a valid list of no channels, whereas an empty file, in the table
    // above, is refused for its missing header.
    const ChannelList headerOnly =
        ReadChannelList(kChirpHeader, ListFormat::Chirp, NameRule::Refuse);
    EXPECT_FALSE(headerOnly.refused());
    EXPECT_TRUE(headerOnly.channels.empty());
}

// A file's names: what a scanner's tag may hold is taken as it is, lower case in upper
// case with a note; the rest refuses the file, or with NameRule::Fit is made to fit,
// each change listed.
TEST(ReadChannelList, FileNamesAreTakenAsATagMayHoldThem) {
    // A rigmem name is taken raw. The comma in "FIRE, EMS" is not quoted and gives that row one
    // comma more than the header, yet it must not push the frequency out of its column. Quotes and
    // backslashes stay part of the name as well.
    const std::string bytes = std::string(kRigmemHeader) +
                              "1,Tower,146525000,0,0,0,\n"
                              "2,FIRE, EMS,155005000,0,0,1,\n"
                              "3,OK \\\"NAME\"{~},156800000,0,0,0,\n"
                              "4,ABCDEFGHIJKLMNOPQRST,162550000,0,0,0,\n"
                              "5,Z\xC3\xBCrich,162400000,0,0,0,\n";
    // Only channels 4 and 5 are at fault; "Tower" in mixed case is not a problem even under
    // Refuse.
    const ChannelList refused = ReadChannelList(bytes, ListFormat::Rigmem, NameRule::Refuse);
    std::vector<std::string> problems;
    for (const RowProblem& p : refused.problems) {
        problems.push_back(RowProblemText(p));
    }
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(problems,
              (std::vector<std::string>{
                  "line 5: channel_desc \"ABCDEFGHIJKLMNOPQRST\" has 20 characters, 16 at most",
                  "line 6: channel_desc \"Z\xC3\xBCrich\" holds \"\xC3\xBC\", which the scanner is "
                  "not known to take"}));
    // Set here because names are what the file is refused for.
    EXPECT_TRUE(refused.nameProblems);

    // The same bytes again, so that NameRule is the only difference between the two results.
    const ChannelList list = ReadChannelList(bytes, ListFormat::Rigmem, NameRule::Fit);
    EXPECT_TRUE(list.problems.empty());
    // Two changes, in file order: channel 4 is cut from 20 characters to the first 16, and in
    // channel 5 the umlaut becomes a plain U. The count is asserted because both entries are
    // indexed below.
    ASSERT_EQ(list.nameChanges.size(), 2u);
    EXPECT_EQ(list.nameChanges[0].line, 5);
    EXPECT_EQ(list.nameChanges[0].channel, 4);
    EXPECT_EQ(list.nameChanges[0].to, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(list.nameChanges[1].from, "Z\xC3\xBCrich");
    EXPECT_EQ(list.nameChanges[1].to, "ZURICH");
    // Channel 5 also goes from lower to upper case, but it is listed once, under nameChanges, and
    // adds no note.
    ASSERT_EQ(list.notes.size(), 1u) << "a name only in lower case is no change to list";
    EXPECT_EQ(list.notes[0].kind, ListNote::Kind::UpperCased);
    EXPECT_EQ(list.notes[0].line, 2);
    EXPECT_EQ(list.notes[0].from, "Tower");
    EXPECT_EQ(list.notes[0].to, "TOWER");
    std::vector<std::string> names;
    for (const ListedChannel& c : list.channels) {
        names.push_back(c.name.value_or("<none>"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"TOWER", "FIRE, EMS", "OK \\\"NAME\"{~}",
                                               "ABCDEFGHIJKLMNOP", "ZURICH"}));

    // Fitting names does not excuse a bad row.
    const ChannelList bad = ReadChannelList(std::string(kRigmemHeader) + "1,Tower,5,0,0,0,\n",
                                            ListFormat::Rigmem, NameRule::Fit);
    // The row's frequency is 5 Hz, far below 25 MHz, and Fit changes names only.
    EXPECT_TRUE(bad.refused());
    EXPECT_TRUE(bad.nameChanges.empty());
}

} // namespace
} // namespace veldrix
