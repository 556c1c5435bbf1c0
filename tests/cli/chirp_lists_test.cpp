// CHIRP's and rigmem's lists as their users keep them: rows the scanner has no place
// for left out with --skip-unfit, what is not programmed said, the lockout and mode
// programmed, and the tone the scanner holds told apart from what write mends. Each
// row: (file, options, scanner) -> (exit status, the words said, what reached the
// scanner).
#include "cli_rig.h"
#include "crlf_lines.h"
#include "said_rows.h"

#include <functional>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// Channel `channel` of the rig's scanner has `mode`.
void HoldMode(CliRig& rig, int channel, const char* mode) {
    // The copy carries the channel's frequency, tag, lockout and tone along, so only the mode
    // differs when it goes back. Call this after the channel has been filled.
    sim::Channel c = rig.scanner.channel(channel);
    c.mode = mode;
    // The assignment above touched the local copy only; the scanner has the new mode from here on.
    rig.scanner.setChannel(channel, c);
}

// chirp_hand.csv as the scanner would hold it after a write, channel 40 not locked out.
void HoldsTheHandList(CliRig& rig) {
    // Frequencies count in steps of 100 Hz: 1187000 is 118.7000 MHz, and the same number padded to
    // eight digits is what PM003 01187000 carries.
    Hold(rig, 3, 1187000, "AIRPORT TWR");
    Hold(rig, 7, 1568000, "MARINE 16");
    Hold(rig, 12, 4460050, "PMR 1");
    // The list locks channel 40 out and this leaves it open, which makes it the one channel of six
    // that a diff against chirp_hand.csv reports. Setting the lockout here would empty the rows
    // that expect "CH040 lockout list on scanner off" and LON.
    Hold(rig, 40, 1544300, "FIRE/DISPATCH");
    // An empty tag equals the empty Name of the list's row, so channel 41 counts as equal; any
    // text here would turn up as a tag difference.
    Hold(rig, 41, 1625500, "");
    Hold(rig, 250, 1456125, "REPEATER IN");
    // The modes follow the Hold calls because HoldMode reads each channel back and changes it. The
    // six channels all need one: the list gives modes, diff compares them, and a wrong mode would
    // raise the expected count of 1 of 6.
    HoldMode(rig, 3, "AM");
    for (int channel : {7, 40, 41, 250}) {
        HoldMode(rig, channel, "FM");
    }
    HoldMode(rig, 12, "NFM");
}

const std::string kMixed = "Location,Name,Frequency\r\n1,,146.52\r\n2,A,155\r\n0,,14\r\n"
                           "3,,1400\r\n4,,abc\r\n";

// Rows that give their text in .list are reported under the name list.csv, which is why their
// expected words begin with it; rows that name a .file expect that file's own name.
void RunRows(const std::vector<SaidRow>& rows) {
    RunSaidRows(rows, "list.csv");
}

TEST(ChirpLists, RowsTheScannerHasNoPlaceForAreLeftOutOnlyWhenAsked) {
    RunRows({
        {.name = "CHIRP's 18 columns with its new-file row and out-of-band rows, refused",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .file = "chirp_18_columns.csv",
         .status = 5,
         .says = {"chirp_18_columns.csv line 2: Location 0 is outside 1-500\n",
                  "line 12: Frequency 14.200000 MHz is outside 25-1300 MHz\n",
                  "line 14: Frequency 880.000000 MHz is outside the receiver's bands",
                  "line 15: Location 600 is outside 1-500\n",
                  "chirp_18_columns.csv is refused (5 bad rows): nothing was sent; "
                  "--skip-unfit leaves them out\n"},
         .watched = ""},
        {.name = "the same with --skip-unfit: the rest programmed, each row left out said",
         .args = {"write", "LIST", "--yes", "--no-backup", "--skip-unfit"},
         .file = "chirp_18_columns.csv",
         .says = {"chirp_18_columns.csv line 2: Location 0 is outside 1-500\n",
                  "chirp_18_columns.csv line 13: Frequency 1575.420000 MHz is outside 25-1300 "
                  "MHz\n",
                  "chirp_18_columns.csv line 15: Location 600 is outside 1-500\n"},
         .silent = {"refused"},
         .reached = {"PM001 01187000", "PM002 01469400", "PM003 01473300", "PM004 04625500",
                     "PM005 01455000", "PM006 01625500", "PM007 01554750", "PM008 00525250",
                     "PM009 01458000"}},
        {.name = "check --skip-unfit: the channels, the rows left out, exit 1",
         .args = {"check", "LIST", "--skip-unfit"},
         .file = "chirp_21_columns.csv",
         .status = 1,
         .says = {"write programs channels 1-7; 2 rows left out, see above; channels 8-500 keep "
                  "what they hold\n"},
         .shows = {"CH006 851.0125 12.5K \"TRUNK CC\" FM line 8\n",
                   "CH007 121.5000 5K \"AIRBAND\" AM lockout line 9\n",
                   "chirp_21_columns.csv line 2: Location 0 is outside 1-500\n",
                   "chirp_21_columns.csv line 10: Location 501 is outside 1-500\n"},
         .watched = ""},
        {.name = "diff --skip-unfit reads only the channels kept",
         .args = {"diff", "LIST", "--skip-unfit"},
         .file = "chirp_21_columns.csv",
         .status = 1,
         .shows = {"7 of 7 channels differ"},
         .watched = "MA",
         .reached = {"MA001", "MA002", "MA003", "MA004", "MA005", "MA006", "MA007"}},
        {.name = "bad data refuses the file even with --skip-unfit",
         .args = {"write", "LIST", "--yes", "--no-backup", "--skip-unfit"},
         .list = kMixed,
         .status = 5,
         .says = {"list.csv line 4: Location 0 is outside 1-500; Frequency 14 MHz is outside "
                  "25-1300 MHz\n",
                  "list.csv line 6: Frequency \"abc\" is not a number\n",
                  "list.csv is refused (1 bad row): nothing was sent\n"},
         .watched = ""},
        {.name = "bad data beside unfit rows: the option would not be enough",
         .args = {"check", "LIST"},
         .list = kMixed,
         .status = 5,
         .says = {"list.csv is refused (3 bad rows): nothing was sent; --skip-unfit leaves out "
                  "the 2 the scanner has no place for, not the others\n"},
         .watched = ""},
    });
}

// Columns that share a reason share one sentence, and Tone is counted under two reasons, with 3
// rows and with 2. "Skip (" and "Mode (" must stay unsaid because both columns are programmed;
// "Skip P (" does not match the first. The sixth ST shows the grid rule: 851.0125 MHz is 68081
// steps of 12.5 kHz but 170202.5 steps of 5 kHz, so it takes 12.5K.
TEST(ChirpLists, WhatIsNotProgrammedIsSaidOnceWithWhy) {
    RunRows({
        {.name = "CHIRP's 21 columns: each kind of column with its rows and its reason",
         .args = {"write", "LIST", "--yes", "--no-backup", "--skip-unfit"},
         .file = "chirp_21_columns.csv",
         .says = {"chirp_21_columns.csv: Tone (3 rows) is not programmed: no documented command "
                  "of this scanner sets a channel's tone\n",
                  "chirp_21_columns.csv: Duplex (2 rows), Offset (2 rows), Tone (2 rows) and "
                  "Power (6 rows) are not programmed: the scanner is a receiver and sends "
                  "nothing\n",
                  "chirp_21_columns.csv: TStep (2 rows) is not programmed: each channel is "
                  "programmed with the step of the grid its frequency lies on (5K or 12.5K)\n",
                  "chirp_21_columns.csv: Skip P (1 row) is not programmed: no documented command "
                  "makes a channel a priority channel\n",
                  "chirp_21_columns.csv: Comment (1 row) is not programmed: the scanner is not "
                  "known to keep anything of the kind for a channel\n",
                  "chirp_21_columns.csv gives no delay or attenuator: each channel keeps the "
                  "delay and attenuator the scanner holds (what PM turns off is set again)\n"},
         .silent = {"Skip (", "Mode ("},
         .watched = "ST",
         .reached = {"ST 5K", "ST 5K", "ST 5K", "ST 5K", "ST 5K", "ST 12.5K", "ST 5K"}},
        {.name = "rigmem's flags and tones",
         .args = {"check", "LIST", "--fit-names"},
         .file = "rigmem_flags.csv",
         .says = {"rigmem_flags.csv: ctcss_sql (1 row) and dcs_sql (1 row) are not programmed: no "
                  "documented command of this scanner sets a channel's tone\n",
                  "rigmem_flags.csv: flags (2 rows) is not programmed: the scanner is not known "
                  "to keep anything of the kind for a channel\n"},
         .watched = ""},
        {.name = "a plain CHIRP list holds nothing that is not programmed",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = "Location,Name,Frequency\r\n1,TOWER,146.525\r\n",
         .silent = {"not programmed"},
         .reached = {"PM001 01465250"}},
        {.name = "a backup's flags and tone, given as a list",
         .args = {"check", "LIST"},
         .file = "backup_readback.txt",
         .status = 1, // channel 4 without its line
         .says = {"backup_readback.txt: the tone of 1 channel is not programmed: no documented "
                  "command of this scanner sets a channel's trunk or record flag or its tone\n"},
         .watched = ""},
    });
}

// The tag stays only if --keep-names is given and the channel already holds the row's frequency:
// 1625500 keeps "WX", 2235000 loses "POLICE". Without a backup, the channel's line has to be read
// to decide that. A file without a Name column is another case: nothing is cleared.
TEST(ChirpLists, AnEmptyNameClearsTheTagUnlessKeptWhereTheFrequencyStays) {
    // The blank that ends "TA C 041 " in some rows matters: a read of the tag is sent as TA C 041
    // alone, and a clearing as the same text, one blank and 16 blanks more. With the blank, the
    // backup's read is not taken for a clearing.
    RunRows({
        {.name = "write: a row without a name clears its channel's tag",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .file = "chirp_hand.csv",
         .scanner = [](CliRig& r) { Hold(r, 41, 1625500, "WX"); },
         .says = {"chirp_hand.csv: 1 row has an empty Name: its tag is cleared (16 blanks); "
                  "--keep-names keeps it where the frequency stays\n",
                  "the tag of channel 41 is cleared (16 blanks): its row gives an empty name\n"},
         .watched = "TA C 041",
         .reached = {"TA C 041                 "}},
        {.name = "--keep-names on the frequency the channel holds: kept",
         .args = {"write", "LIST", "--yes", "--keep-names"},
         .file = "chirp_hand.csv",
         .scanner = [](CliRig& r) { Hold(r, 41, 1625500, "WX"); },
         .says = {"chirp_hand.csv: 1 row has an empty Name: --keep-names: its tag stays where "
                  "the frequency stays and is cleared where it changes\n",
                  "channel 41 keeps the tag it holds: --keep-names, and its frequency stays\n"},
         .watched = "TA C 041 ",
         .reached = {}},
        {.name = "--keep-names on a new frequency: cleared all the same",
         .args = {"write", "LIST", "--yes", "--keep-names"},
         .file = "chirp_hand.csv",
         .scanner = [](CliRig& r) { Hold(r, 41, 2235000, "POLICE"); },
         .says = {"the tag of channel 41 is cleared (16 blanks): its row gives an empty name\n"},
         .watched = "TA C 041 ",
         .reached = {"TA C 041                 "}},
        {.name = "--keep-names without a backup: that channel's line is read, and it stays",
         .args = {"write", "LIST", "--yes", "--no-backup", "--keep-names"},
         .file = "chirp_hand.csv",
         .scanner = [](CliRig& r) { Hold(r, 41, 1625500, "WX"); },
         .says = {"channel 41 keeps the tag it holds: --keep-names, and its frequency stays\n"},
         .watched = "TA C 041 ",
         .reached = {}},
        {.name = "--keep-names without a backup on a new frequency: read, and cleared",
         .args = {"write", "LIST", "--yes", "--no-backup", "--keep-names"},
         .file = "chirp_hand.csv",
         .scanner = [](CliRig& r) { Hold(r, 41, 2235000, "POLICE"); },
         .says = {"the tag of channel 41 is cleared (16 blanks): its row gives an empty name\n"},
         .watched = "TA C 041 ",
         .reached = {"TA C 041                 "}},
        {.name = "check says which rule applies, with the count",
         .args = {"check", "LIST"},
         .list = "Location,Name,Frequency\r\n1,,146.52\r\n2,,155\r\n3,C,156.8\r\n",
         .says = {"list.csv: 2 rows have an empty Name: their tags are cleared (16 blanks); "
                  "--keep-names keeps them where the frequency stays\n"},
         .watched = ""},
        {.name = "check with --keep-names",
         .args = {"check", "LIST", "--keep-names"},
         .list = "Location,Name,Frequency\r\n1,,146.52\r\n2,,155\r\n3,C,156.8\r\n",
         .says = {"list.csv: 2 rows have an empty Name: --keep-names: their tags stay where the "
                  "frequency stays and are cleared where it changes\n"},
         .watched = ""},
        {.name = "diff: compared as write would leave them",
         .args = {"diff", "LIST"},
         .list = "Location,Name,Frequency\r\n1,,146.52\r\n",
         .scanner = [](CliRig& r) { Hold(r, 1, 1465200, "OLD"); },
         .status = 1,
         .says = {"list.csv: 1 row has an empty Name: its tag is cleared (16 blanks) (compared "
                  "so); --keep-names keeps it where the frequency stays\n"},
         .shows = {"CH001 tag list \"\" scanner \"OLD\"\n1 of 1 channels differ (compared: the "
                   "frequency and tag of 1 channel)\n"},
         .watched = "TA",
         .reached = {"TA C 001"}},
        {.name = "a file without a Name column",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = "Location,Frequency\r\n1,146.52\r\n",
         .says = {"list.csv has no Name column: its channels keep the tags the scanner holds\n"},
         .reached = {"PM001 01465200"}},
    });
}

// A part is compared only if the list gives it, so a list without Skip and Tone columns equals a
// channel that has both a lockout and a tone. A tone that differs is shown but kept out of the
// count of differing channels, since write could not change it.
TEST(ChirpLists, TheLockoutAndModeAreProgrammedAndTheToneToldApart) {
    RunRows({
        {.name = "diff: the lockout is one of the parts write mends",
         .args = {"diff", "LIST"},
         .file = "chirp_hand.csv",
         .scanner = HoldsTheHandList,
         .status = 1,
         .shows = {"CH040 lockout list on scanner off\n1 of 6 channels differ (compared: the "
                   "frequency, tag, mode and lockout of 6 channels)\n"},
         .reached = {}},
        {.name = "diff: a tone and a lockout beside a frequency that differs",
         .args = {"diff", "LIST"},
         .list = "Location,Name,Frequency,Tone,cToneFreq,Skip\r\n1,,146.52,TSQL,88.5,\r\n"
                 "2,,155,,,S\r\n",
         .scanner =
             [](CliRig& r) {
                 // The row's empty Skip means lockout off, so the lockout set here is a difference
                 // write can mend. Tone 0 is none, against 88.5 Hz in the list.
                 Hold(r, 1, 1465200, "", true, 0);
                 // The lockout agrees with the row's S and gets no line. What remains is 156.0000
                 // against 155.0000 MHz, and tone 50, shown as DCS 065, against a row without a
                 // tone.
                 Hold(r, 2, 1560000, "", true, 50);
             },
         .status = 1,
         .shows = {"CH001 lockout list off scanner on\n"
                   "CH001 tone list 88.5 Hz scanner none, not programmed by veldrix-cli\n"
                   "CH002 list 155.0000 scanner 156.0000\n"
                   "CH002 tone list none scanner DCS 065, not programmed by veldrix-cli\n",
                   "2 of 2 channels differ (compared: the frequency, tag and lockout of 2 "
                   "channels); the tone of channels 1-2 differs from the list: veldrix-cli does "
                   "not program it\n"}},
        {.name = "a list without a Skip column says nothing of lockout",
         .args = {"diff", "LIST"},
         .list = "Location,Name,Frequency\r\n1,,146.52\r\n",
         .scanner = [](CliRig& r) { Hold(r, 1, 1465200, "", true, 12); },
         .shows = {"all 1 channels are equal (compared: the frequency and tag of 1 channel)\n"},
         .silent = {"lockout list", "tone list"}},
        {.name = "--verify says what it compared",
         .args = {"write", "LIST", "--yes", "--no-backup", "--verify"},
         .file = "chirp_hand.csv",
         .says = {"verified the frequency, tag, mode and lockout of 6 channels: the scanner holds "
                  "them as sent\n"},
         .silent = {"differs from the list"},
         .reached = {"PM003 01187000", "PM007 01568000", "PM012 04460050", "PM040 01544300",
                     "PM041 01625500", "PM250 01456125"}},
        {.name = "--only-changed: a lockout alone takes MA and LON",
         .args = {"write", "LIST", "--yes", "--no-backup", "--only-changed"},
         .file = "chirp_hand.csv",
         .scanner = HoldsTheHandList,
         .says = {"1 of 6 channels differ: 40 (compared: the frequency, tag, mode, lockout, delay "
                  "and attenuator of 6 channels)\n"},
         .watched = "LO",
         .reached = {"LON"}},
        {.name = "a backup as a list: its flags compared, and its tone",
         .args = {"diff", "LIST"},
         .file = "backup_readback.txt",
         .scanner =
             [](CliRig& r) {
                 // Lockout and delay are off here while the backup has the delay on, which gives
                 // the CH001 line. The empty tag makes no difference, because the tag is not among
                 // the parts compared.
                 Hold(r, 1, 1187000, "", false, 0);
                 Hold(r, 3, 1544300, "", false, 12);
             },
         .status = 1,
         .shows = {"CH001 delay list on scanner off\n"
                   "CH003 lockout list on scanner off\n"
                   "CH003 attenuator list on scanner off\n",
                   "2 of 2 channels differ (compared: the frequency, lockout, delay and "
                   "attenuator of 2 channels)"}},
    });
}

// Before the question: the rows left out and what is not programmed, each once.
TEST(ChirpLists, WriteSaysWhatItLeavesOutAndDoesNotProgramOnceBeforeItAsks) {
    // --yes is left out of the run below so that the question is really asked; the order of the
    // messages around it is the point of the test.
    CliRig rig;
    HoldsTheHandList(rig);
    // This comes after HoldsTheHandList, which would set channel 3 back to 118.7000 MHz. Now two
    // channels differ: 3 by its frequency (119.0000 MHz) and 40 by its lockout.
    Hold(rig, 3, 1190000, "AIRPORT TWR");
    const std::string list = rig.dir.write("hand.csv", DataFile("chirp_hand.csv") +
                                                           "0,,146.010000,,,,,,,,FM,5.00,,,,,\r\n");
    // The rig has to pass for a terminal with someone at it, and the typed "y" is the answer that
    // lets the write go on.
    rig.terminal.input = true;
    rig.terminal.typed = {"y"};
    ASSERT_EQ(rig.run({"write", list, "--no-backup", "--skip-unfit", "--only-changed", "--verify"}),
              0)
        << rig.err.str();
    const std::string err = rig.err.str();
    // Counts how often a text occurs; Holds tells only whether it does, and would let a message
    // said twice pass. Each search starts one character past the last hit, so the loop moves on
    // and ends at npos.
    const auto count = [&](const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = err.find(part); at != std::string::npos;
             at = err.find(part, at + 1)) {
            ++n;
        }
        return n;
    };
    const std::string left = "hand.csv line 8: Location 0 is outside 1-500\n";
    const std::string note = "hand.csv: Duplex (1 row), Offset (1 row) and Tone (1 row) are not "
                             "programmed";
    // The question names the list's six channels with "those of ... that differ"; which ones do is
    // said by the separate message below.
    const std::string question = "write programs those of channels 3, 7, 12, 40-41, 250 that "
                                 "differ from the list; 1 row left out, see above;";
    // Delay and attenuator are compared too, although the list gives neither: --only-changed
    // counts six parts here, where diff counts four for the same list.
    const std::string differ = "2 of 6 channels differ: 3, 40 (compared: the frequency, tag, "
                               "mode, lockout, delay and attenuator of 6 channels)\n";
    for (const std::string& part : {left, note, question, differ}) {
        EXPECT_EQ(count(part), 1u) << part << "\n" << err;
    }
    // find gives npos, the largest value, for a text that is not there, so these two checks would
    // pass without any question. The counts above are what rule that out.
    EXPECT_LT(err.find(left), err.find(question));
    EXPECT_LT(err.find(note), err.find(question));
    // Two channels, not six: with --only-changed the verify covers just the channels that were
    // written.
    EXPECT_TRUE(Holds(err, "verified the frequency, tag, mode, lockout, delay and attenuator of 2 "
                           "channels: the scanner holds them as sent\n"));
    // Channel 40 differs by its lockout alone and so gets no PM; only channel 3 has a new
    // frequency to program.
    EXPECT_EQ(rig.sent("PM"), (std::vector<std::string>{"PM003 01187000"}));
    // No PM went to channel 40, so its state is what proves that the lockout command reached the
    // right channel.
    EXPECT_TRUE(rig.scanner.channel(40).lockout);
}

// A write followed by a diff finds nothing the write could mend: the lockout and the
// mode went with the frequency; the tone, which no command sets, is told apart.
TEST(ChirpLists, AWriteThenADiffIsNoFailure) {
    CliRig rig;
    // Channel 2 starts with another frequency and tag, which the write must replace, and with tone
    // 5, which it cannot. The tone checks below rest on that 5.
    Hold(rig, 2, 4000000, "OLD", true, 5);
    const std::string list = rig.dir.write("l.csv", DataFile("chirp_21_columns.csv"));
    // Status 0 although two rows are left out. The assertion stops the test on failure, as a diff
    // after a failed write would prove nothing.
    ASSERT_EQ(rig.run({"write", list, "--yes", "--no-backup", "--skip-unfit"}), 0) << rig.err.str();
    // The diff needs --skip-unfit as well, or the unfit rows would have the file refused. Status 0
    // is the point: tones that differ on channels 1-3 do not make it 1.
    EXPECT_EQ(rig.run({"diff", list, "--skip-unfit"}), 0) << rig.out.str();
    EXPECT_TRUE(Holds(rig.out.str(), "CH001 tone list 151.4 Hz scanner none, not programmed"));
    // 79.7 Hz is how tone 5 from the start of the test is shown, so the write has left it alone.
    EXPECT_TRUE(Holds(rig.out.str(), "CH002 tone list DCS 411 scanner 79.7 Hz, not programmed"));
    EXPECT_FALSE(Holds(rig.out.str(), "lockout list"));
    EXPECT_TRUE(Holds(rig.out.str(), "all 7 channels are equal (compared: the frequency, tag, "
                                     "mode and lockout of 7 channels); the tone of channels 1-3 "
                                     "differs from the list"));
    // Channel 7's row asks for AM and a lockout; nothing set either on this scanner beforehand, so
    // both come from the write.
    EXPECT_TRUE(rig.scanner.channel(7).lockout);
    EXPECT_EQ(rig.scanner.channel(7).mode, "AM");
    // This lockout was on before the write and has to outlast the new frequency programmed into
    // the channel.
    EXPECT_TRUE(rig.scanner.channel(2).lockout);
    // The old tone stays under the new frequency and tag, which is why diff has to report it
    // apart.
    EXPECT_EQ(rig.scanner.channel(2).tone, 5);
    EXPECT_EQ(rig.scanner.channel(2).tag, "EMS");
}

// A CSV read without --names carries the tags; written back onto a scanner changed
// meanwhile and read again, it is the same file, lockout and tone included.
TEST(ChirpLists, ReadWriteReadWithoutNamesKeepsEveryColumn) {
    CliRig rig;
    // The three channels cover different cases: a tag and a tone without lockout, a lockout
    // without a tone, and a lockout and a tone without a tag.
    Hold(rig, 1, 1465250, "TOWER", false, 8);
    Hold(rig, 2, 1550050, "FIRE/DISPATCH", true, 0);
    Hold(rig, 3, 4625500, "", true, 69);
    const std::string file = rig.dir.file("saved.csv");
    ASSERT_EQ(rig.run({"read", "--format", "csv", "--channels", "1-3", "-o", file}), 0);
    // Kept in memory because the second read writes over the same file.
    const std::string saved = TempDir::read(file);
    const std::vector<std::string> rows = CrLfLines(saved);
    // The header and three channels; the assertion also guards the indexing of rows[1] and rows[2]
    // below.
    ASSERT_EQ(rows.size(), 4u);
    // The first 26 characters end after the fifth column. The columns behind it are covered by the
    // comparison of the whole file at the end.
    EXPECT_EQ(rows[1].substr(0, 26), "1,TOWER,146.525000,,0.0000");
    EXPECT_EQ(rows[2].substr(0, 34), "2,FIRE/DISPATCH,155.005000,,0.0000");
    // Frequency and tag change but the tone stays 8: no command sets a tone, so another one here
    // could not be written back and the files would differ.
    Hold(rig, 1, 1183500, "OTHER", false, 8);
    // Only the tag goes, so this channel shows that the file's Name column alone brings it back.
    Hold(rig, 2, 1550050, "", true, 0);
    // Changing a copy keeps channel 3's lockout and tone 69 and moves only the frequency, to
    // 250000, which is 25.0000 MHz.
    rig.scanner.setChannel(3, [&] {
        sim::Channel c = rig.scanner.channel(3);
        c.frequency = 250000;
        return c;
    }());
    ASSERT_EQ(rig.run({"write", file, "--yes", "--no-backup"}), 0) << rig.err.str();
    // Channels 1 and 3 have the two tones; channel 2 holds tone 0, which is none and is not
    // counted.
    EXPECT_TRUE(Holds(rig.err.str(), "saved.csv: Tone (2 rows) is not programmed"));
    EXPECT_EQ(rig.scanner.channel(1).tag, "TOWER");
    EXPECT_EQ(rig.scanner.channel(2).tag, "FIRE/DISPATCH");
    ASSERT_EQ(rig.run({"read", "--format", "csv", "--channels", "1-3", "-o", file}), 0);
    // Comparing the whole text also covers channel 3's frequency, the lockouts and the tones,
    // which have no check of their own above.
    EXPECT_EQ(TempDir::read(file), saved);
}

} // namespace
} // namespace veldrix::testing
