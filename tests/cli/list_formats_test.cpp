// write, diff and read with the CSV lists of other radio tools, and the channels' tags.
#include "channels/text_forms.h"
#include "cli_rig.h"
#include "crlf_lines.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// Runs the read, write, check, diff and restore commands against a simulated scanner and compares
// what they print, what they send and what the scanner holds afterwards. The tests start from the
// fixture's four programmed channels, each test with its own copy, and change them with Hold, with
// hand-made answers or by running a command. Lines sent to the port pile up in rig.port.lines, so
// a test clears them before a command whose traffic it must see alone, while the whole-output
// comparisons after a second run need run() to start with empty output.
const char* const kChirpHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
// freq is in whole Hz here, against MHz in CHIRP's Frequency column: the same channel is 146525000
// in one and 146.525000 in the other.
const char* const kRigmemHeader = "num,channel_desc,freq,ctcss_sql,dcs_sql,flags,";

struct CliLists : ::testing::Test {
    CliLists() {
        // Hold takes the frequency in units of 100 Hz: 1465250 is 146.5250 MHz. The four cover a
        // plain tag, a locked out channel, one without a tag, and channel 500 at the top of the
        // range, 1300 MHz, with a full tag of 16 characters.
        Hold(rig, 1, 1465250, "TOWER");
        Hold(rig, 2, 1550050, "FIRE/DISPATCH", true);
        Hold(rig, 3, 4460050, "");
        Hold(rig, 500, 13000000, "ABCDEFGHIJKLMNOP");
    }
    CliRig rig;
};

// CHIRP's CSV leaves out a channel with no frequency, so a read of all 500 gives the header and
// four rows, while rigmem's file writes channel 4 as a row of zeros. The lockout of channel 2
// shows as S under Skip in the first and as flags 1 in the second.
TEST_F(CliLists, ReadAsChirpsCsvAndRigmemsFile) {
    ASSERT_EQ(rig.run({"read", "--format", "csv", "--names"}), 0) << rig.err.str();
    EXPECT_EQ(
        CrLfLines(rig.out.str()),
        (std::vector<std::string>{
            kChirpHeader,
            "1,TOWER,146.525000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,,,,,,,",
            "2,FIRE/"
            "DISPATCH,155.005000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,S,,,,,,",
            "3,,446.005000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,,,,,,,",
            "500,ABCDEFGHIJKLMNOP,1300.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,"
            ",,,,,,"}));
    EXPECT_EQ(rig.sent("TA C ").size(), 500u) << "one more exchange per channel";

    ASSERT_EQ(rig.run({"read", "--format", "rigmem", "--channels", "1-4"}), 0) << rig.err.str();
    EXPECT_EQ(rig.out.str(), std::string(kRigmemHeader) + "\n" +
                                 "1,TOWER,146525000,0,0,0,\n"
                                 "2,FIRE/DISPATCH,155005000,0,0,1,\n"
                                 "3,,446005000,0,0,0,\n"
                                 "4,,0,0,0,0,\n");

    // Without --names a CSV read asks the tags all the same: a file written back keeps
    // the scanner's names.
    rig.port.lines.clear();
    ASSERT_EQ(rig.run({"read", "--format", "csv", "--channels", "1-2"}), 0);
    EXPECT_EQ(rig.sent("TA"), (std::vector<std::string>{"TA C 001", "TA C 002"}));
    EXPECT_TRUE(Holds(rig.out.str(), "\r\n1,TOWER,146.525000,"));
    EXPECT_TRUE(Holds(rig.out.str(), "\r\n2,FIRE/DISPATCH,155.005000,"));
}

TEST_F(CliLists, ReadWriteReadGivesTheSameFile) {
    for (const char* format : {"csv", "rigmem"}) {
        SCOPED_TRACE(format);
        const std::string file = rig.dir.file(std::string("saved.") + format);
        ASSERT_EQ(rig.run({"read", "--format", format, "--names", "-o", file}), 0);
        const std::string saved = TempDir::read(file);
        // Someone reprograms the scanner meanwhile.
        Hold(rig, 1, 1183500, "OTHER");
        // Channel 2 stays locked out: both forms show the lockout, and the whole file is compared
        // below.
        Hold(rig, 2, 1550050, "", true);
        Hold(rig, 500, 250000, "X");
        ASSERT_EQ(rig.run({"write", file, "--yes", "--no-backup"}), 0) << rig.err.str();
        ASSERT_EQ(rig.run({"read", "--format", format, "--names", "-o", file}), 0);
        EXPECT_EQ(TempDir::read(file), saved);
    }
}

TEST_F(CliLists, AHandWrittenChirpFileProgramsTheChannelsItNamesAndNoOthers) {
    const std::string list = rig.dir.write("chirp_hand.csv", DataFile("chirp_hand.csv"));
    rig.port.lines.clear();
    ASSERT_EQ(rig.run({"write", list, "--yes", "--no-backup"}), 0) << rig.err.str();
    // PM takes the channel in three digits and the frequency in eight, in units of 100 Hz: 118.7
    // MHz on channel 3 becomes PM003 01187000.
    EXPECT_EQ(rig.sent("PM"),
              (std::vector<std::string>{"PM003 01187000", "PM007 01568000", "PM012 04460050",
                                        "PM040 01544300", "PM041 01625500", "PM250 01456125"}));
    // Channel 41 needs a line of its own, since leaving it out would keep whatever tag the scanner
    // had.
    EXPECT_EQ(rig.sent("TA"),
              (std::vector<std::string>{"TA C 003 AIRPORT TWR", "TA C 007 MARINE 16",
                                        "TA C 012 PMR 1", "TA C 040 FIRE/DISPATCH",
                                        "TA C 041                 ", "TA C 250 REPEATER IN"}))
        << "channel 41 has an empty name: its tag is cleared";
    EXPECT_TRUE(Holds(rig.err.str(),
                      "the tag of channel 41 is cleared (16 blanks): its row gives an empty "
                      "name"));
    // One step goes out per programmed channel. The last frequency, 145.6125 MHz, lies off a 5 kHz
    // grid (145612.5 / 5 = 29122.5) but on a 12.5 kHz one (145612.5 / 12.5 = 11649).
    EXPECT_EQ(rig.sent("ST"),
              (std::vector<std::string>{"ST 5K", "ST 5K", "ST 5K", "ST 5K", "ST 5K", "ST 12.5K"}));
    EXPECT_EQ(rig.held(1), 1465250) << "a channel the file does not name is left alone";
    EXPECT_EQ(rig.scanner.channel(1).tag, "TOWER");
    EXPECT_EQ(rig.scanner.channel(2).tag, "FIRE/DISPATCH");
    EXPECT_EQ(rig.held(250), 1456125);
    EXPECT_EQ(rig.scanner.channel(250).tag, "REPEATER IN");
    // Without --report the report goes to Output.txt in the list's folder, with the frequencies in
    // MHz to four places.
    EXPECT_EQ(CrLfLines(TempDir::read(rig.dir.file("Output.txt"))),
              (std::vector<std::string>{"CH003 118.7000 >OK", "CH007 156.8000 >OK",
                                        "CH012 446.0050 >OK", "CH040 154.4300 >OK",
                                        "CH041 162.5500 >OK", "CH250 145.6125 >OK"}));
}

TEST_F(CliLists, ABadFileIsRefusedWithEveryBadRowAndNothingSent) {
    const std::string chirp = "Location,Name,Frequency\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> args;
        // 5 is for a file that is refused, 2 for options that do not go with the kind of list
        // given.
        int status;
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {"frequencies outside and a location twice",
         chirp + "1,,146.52\r\n2,,1300.5\r\n1,,155\r\n0,,24\r\n",
         {},
         5,
         {"bad.csv line 3: Frequency 1300.5 MHz is outside 25-1300 MHz",
          "bad.csv line 4: Location 1 is also on line 2",
          "bad.csv line 5: Location 0 is outside 1-500; Frequency 24 MHz is outside 25-1300 MHz",
          "bad.csv is refused (3 bad rows): nothing was sent"}},
        {"malformed numbers",
         chirp + "x,,146.52\r\n3,,\"146,52\"\r\n",
         {},
         5,
         {"line 2: Location \"x\" is not a whole number",
          "line 3: Frequency \"146,52\" is not a number"}},
        {"no Frequency column", "Location,Name\r\n1,A\r\n", {}, 5, {"line 1: no Frequency column"}},
        {"rigmem in MHz",
         std::string(kRigmemHeader) + "\n1,,146.52,0,0,0,\n",
         {},
         5,
         {"line 2: freq 146.52 Hz is outside 25-1300 MHz"}},
        {"names that do not fit",
         chirp + "1,ABCDEFGHIJKLMNOPQ,146.52\r\n2,Z\xC3\xBCrich,155\r\n",
         {},
         5,
         {"line 2: Name \"ABCDEFGHIJKLMNOPQ\" has 17 characters, 16 at most",
          "line 3: Name \"Z\xC3\xBCrich\" holds \"\xC3\xBC\", which the scanner is not known",
          "(2 bad rows): nothing was sent; --fit-names makes the names fit"}},
        {"a quote left open",
         chirp + "1,\"TOWER,146.52\r\n2,,155\r\n",
         {},
         5,
         {"line 2: a quoted field is not closed"}},
        {"only empty channels",
         std::string(kRigmemHeader) + "\n1,,0,0,0,0,\n",
         {},
         5,
         {"No frequencies or invalid values"}},
        {"an order for a CSV list",
         chirp + "1,,146.52\r\n",
         {"--sorted"},
         2,
         {"--sorted and --file-order are for a list of frequencies; each row of a CSV list names "
          "its own channel"}},
        {"a CSV forced as TXT",
         chirp + "1,,146.52\r\n",
         {"--format", "txt"},
         5,
         {"Invalid decimal separator"}},
        {"a TXT list forced as CSV",
         "146.52\r\n",
         {"--format", "csv"},
         5,
         {"line 1: no Location column"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string list = rig.dir.write("bad.csv", row.bytes);
        std::vector<std::string> args = {"write", list, "--yes"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        rig.port.lines.clear();
        EXPECT_EQ(rig.run(args), row.status);
        for (const std::string& part : row.says) {
            EXPECT_TRUE(Holds(rig.err.str(), part));
        }
        // The command is given no --no-backup, so a backup would come before the programming; an
        // empty log shows that the list is checked before the scanner is asked anything.
        EXPECT_TRUE(rig.port.lines.empty()) << "nothing is sent, not even the backup's reads";
        EXPECT_EQ(rig.held(1), 1465250);
    }
}

// Fitting replaces accented letters with plain ones, raises lower case and cuts at 16 characters:
// the 19 letters A to S end at P. A name that already fits, as on channel 9, is programmed without
// a note.
TEST_F(CliLists, FittedNamesAreListedAndProgrammed) {
    const std::string list =
        rig.dir.write("fit.csv", "Location,Name,Frequency\r\n7,Caf\xC3\xA9 Z\xC3\xBCrich,146.52\r\n"
                                 "8,ABCDEFGHIJKLMNOPQRS,155\r\n9,OK,156.8\r\n");
    ASSERT_EQ(rig.run({"write", list, "--yes", "--no-backup", "--fit-names"}), 0) << rig.err.str();
    EXPECT_TRUE(Holds(rig.err.str(), "line 2: CH007 name \"Caf\xC3\xA9 Z\xC3\xBCrich\" becomes "
                                     "\"CAFE ZURICH\""));
    EXPECT_TRUE(Holds(rig.err.str(), "line 3: CH008 name \"ABCDEFGHIJKLMNOPQRS\" becomes "
                                     "\"ABCDEFGHIJKLMNOP\""));
    EXPECT_FALSE(Holds(rig.err.str(), "CH009"));
    EXPECT_EQ(rig.scanner.channel(7).tag, "CAFE ZURICH");
    EXPECT_EQ(rig.scanner.channel(8).tag, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(rig.scanner.channel(9).tag, "OK");
}

// What VELDRIX wrote from a scanner it takes back: a CSV or rigmem read, or a backup,
// passes check and write with every tag as the scanner held it, whatever it holds.
// The stricter rules are for a tag typed; a file's lower case is raised with one note.
TEST_F(CliLists, WhatVeldrixWroteFromTheScannerComesBackAsItWas) {
    // A comma or a double quote has a meaning of its own in CSV, so these tags come back whole
    // only if the writer and the loader agree on quoting.
    Hold(rig, 2, 1550050, "FIRE,DISPATCH", true);
    Hold(rig, 3, 4460050, "SAY \"HI\" \\ {~}");
    Hold(rig, 4, 1568000, "'QUOTE' ; `X`");
    const std::vector<std::string> held = {"TOWER", "FIRE,DISPATCH", "SAY \"HI\" \\ {~}",
                                           "'QUOTE' ; `X`"};
    ASSERT_EQ(rig.run({"backups", "--take"}), 0) << rig.err.str();
    std::string backup;
    for (const auto& entry : std::filesystem::directory_iterator(rig.env.backupFolder)) {
        backup = entry.path().string();
    }
    ASSERT_EQ(std::filesystem::path(backup).extension(), ".csv");
    for (const char* format : {"csv", "rigmem", "backup"}) {
        SCOPED_TRACE(format);
        const std::string file =
            std::string(format) == "backup" ? backup : rig.dir.file(std::string("read.") + format);
        // The csv and rigmem files are read in their own pass, so the rigmem pass reads the
        // channels that the csv pass wrote back; the backup pass uses the file taken before the
        // loop.
        if (file != backup) {
            ASSERT_EQ(rig.run({"read", "--format", format, "--channels", "1-4", "-o", file}), 0)
                << rig.err.str();
        }
        EXPECT_EQ(rig.run({"check", file}), 0) << rig.err.str();
        for (int channel = 1; channel <= 4; ++channel) {
            Hold(rig, channel, 1183500, "OTHER"); // reprogrammed meanwhile
        }
        rig.port.lines.clear();
        ASSERT_EQ(rig.run({"write", file, "--yes", "--no-backup", "--verify"}), 0) << rig.err.str();
        for (int channel = 1; channel <= 4; ++channel) {
            EXPECT_EQ(rig.scanner.channel(channel).tag, held[static_cast<std::size_t>(channel - 1)])
                << channel;
        }
        EXPECT_EQ(rig.held(3), 4460050);
    }

    // A CHIRP file's names in mixed case are programmed in upper case, said once.
    const std::string chirp = rig.dir.write(
        "mixed.csv",
        "Location,Name,Frequency\r\n1,Tower,146.52\r\n2,Fire Disp,155\r\n3,EMS,156\r\n");
    // EMS is already in upper case, so the note counts two of the three names. Unlike an accent or
    // a seventeenth character, lower case does not get the file refused and needs no --fit-names.
    ASSERT_EQ(rig.run({"write", chirp, "--yes", "--no-backup"}), 0) << rig.err.str();
    EXPECT_TRUE(Holds(rig.err.str(), "mixed.csv: 2 names are programmed in upper case, as the "
                                     "scanner's display shows them: \"Tower\" (line 2), \"Fire "
                                     "Disp\" (line 3)\n"));
    EXPECT_EQ(rig.scanner.channel(1).tag, "TOWER");
    EXPECT_EQ(rig.scanner.channel(2).tag, "FIRE DISP");
}

// What the scanner holds that a read's CSV has no place for is said once, counted.
TEST_F(CliLists, AReadSaysWhatItsFormHasNoPlaceFor) {
    // Changes four flags on a copy of the held channel and puts it back, so the frequency, the tag
    // and the lockout stay as the fixture set them.
    const auto flags = [&](int channel, bool trunk, bool delay, bool attenuator, bool record) {
        sim::Channel c = rig.scanner.channel(channel);
        c.trunked = trunk;
        c.delay = delay;
        c.attenuator = attenuator;
        c.record = record;
        rig.scanner.setChannel(channel, c);
    };
    // The counts expected below follow from these three calls: trunk and attenuator on channel 2,
    // record on channel 1, delay on channels 1 and 2. Channel 4 has a row in rigmem's file, so
    // there the delay counts 3.
    flags(1, false, true, false, true);
    flags(2, true, true, true, false);
    flags(4, false, true, false, false); // empty: CHIRP's CSV leaves it out anyway
    ASSERT_EQ(rig.run({"read", "--format", "csv", "--channels", "1-4"}), 0) << rig.err.str();
    EXPECT_TRUE(Holds(rig.err.str(), "standard output: CHIRP's CSV has no place for the trunk "
                                     "flag of 1 channel, the delay of 2, the attenuator flag of "
                                     "1 and the record flag of 1: not in it (a backup keeps "
                                     "every flag: veldrix-cli backups --take)\n"))
        << rig.err.str();
    const std::string file = rig.dir.file("saved.csv");
    ASSERT_EQ(rig.run({"read", "--format", "rigmem", "--channels", "1-4", "-o", file}), 0);
    EXPECT_TRUE(Holds(rig.err.str(), file + ": rigmem's file has no place for the trunk flag of "
                                            "1 channel, the delay of 3,"));
    ASSERT_EQ(rig.run({"read", "--channels", "1-4"}), 0);
    EXPECT_FALSE(Holds(rig.err.str(), "no place")) << "a read-back line holds every flag";
}

TEST_F(CliLists, DiffComparesTagsWhereTheListNamesThem) {
    const std::string list = rig.dir.write(
        "l.csv", "Location,Name,Frequency\r\n1,TOWER,146.525\r\n2,,155.005\r\n500,OTHER,1300\r\n");
    // An empty name is compared as write would leave the tag: cleared.
    EXPECT_EQ(rig.run({"diff", list}), 1);
    EXPECT_EQ(rig.out.str(), "CH002 tag list \"\" scanner \"FIRE/DISPATCH\"\n"
                             "CH500 tag list \"OTHER\" scanner \"ABCDEFGHIJKLMNOP\"\n"
                             "2 of 3 channels differ (compared: the frequency and tag of 3 "
                             "channels)\n");
    EXPECT_EQ(rig.sent("TA C "), (std::vector<std::string>{"TA C 001", "TA C 002", "TA C 500"}));
    Hold(rig, 500, 13000000, "OTHER");
    // --keep-names keeps channel 2's: its frequency stays.
    EXPECT_EQ(rig.run({"diff", list, "--keep-names"}), 0);
    EXPECT_EQ(rig.out.str(), "all 3 channels are equal (compared: the frequency of 3 channels "
                             "and the tag of 2)\n");
    EXPECT_TRUE(Holds(rig.err.str(), "1 row has an empty Name: --keep-names: its tag stays where "
                                     "the frequency stays and is cleared where it changes "
                                     "(compared so)"));
}

// Of the four rows, channel 1 is equal, channel 2 has another tag, channel 3 has an empty name and
// no tag to clear, and channel 4 is empty in the scanner and gets 150 MHz. Only 2 and 4 may be
// programmed.
TEST_F(CliLists, OnlyChangedProgramsTheChannelsWhoseFrequencyOrTagDiffers) {
    const std::string list =
        rig.dir.write("l.csv", "Location,Name,Frequency\r\n1,TOWER,146.525\r\n2,NEW,155.005\r\n"
                               "3,,446.005\r\n4,,150\r\n");
    rig.port.lines.clear();
    ASSERT_EQ(rig.run({"write", list, "--yes", "--only-changed"}), 0) << rig.err.str();
    EXPECT_TRUE(Holds(rig.err.str(), "2 of 4 channels differ: 2, 4"));
    // Channel 2 differs in its tag alone: the tag's line is all it takes.
    EXPECT_EQ(rig.sent("PM"), (std::vector<std::string>{"PM004 01500000"}));
    // The trailing space in the prefix picks out the lines that set a tag; a read is TA C 002 with
    // nothing after it.
    EXPECT_EQ(rig.sent("TA C 002 "), (std::vector<std::string>{"TA C 002 NEW"}));
    // The comparison has to work from what the backup read: a second MA002 would mean that the
    // channel was asked twice.
    EXPECT_TRUE(rig.sent("MA002").size() == 1) << "the backup's read alone";
    EXPECT_EQ(rig.scanner.channel(2).tag, "NEW");

    // The backup read the tags it was about to overwrite, and holds them in its rows,
    // with the flags: nothing is kept beside it any more.
    const std::string backup =
        (std::filesystem::path(rig.env.backupFolder) / "2026-12-21_030000.csv").string();
    EXPECT_TRUE(Holds(rig.err.str(), "the scanner's channels are saved in " + backup));
    const std::vector<std::string> kept = CrLfLines(TempDir::read(backup));
    // These are 500 channel rows and three other lines, two of them ahead of channel 1, which puts
    // channel 2 at index 3.
    ASSERT_EQ(kept.size(), 503u);
    // The readable columns come first and the scanner's own lines after them; the lockout shows in
    // both, as the one "on" among the flags and as LN.
    EXPECT_EQ(kept[3], "2,155.0050,FIRE/DISPATCH,off,off,on,off,off,0,AUTO,,"
                       "C002 F01550050 TF DF LN AF RF N000,TA C 002 FIRE/DISPATCH,RM AUTO,DLF");
    EXPECT_FALSE(std::filesystem::exists(rig.dir.file("backups/2026-12-21_030000-names.csv")));
    ASSERT_EQ(rig.run({"restore", backup, "--yes", "--no-backup"}), 0) << rig.err.str();
    EXPECT_EQ(rig.scanner.channel(2).tag, "FIRE/DISPATCH") << "restore takes the tags back";
    EXPECT_TRUE(rig.scanner.channel(2).lockout) << "and the lockout";
    EXPECT_FALSE(Holds(rig.err.str(), "not restored"));
    // A tag the backup shows empty cannot be set on a cleared scanner's channel: it is
    // empty there already. Channel 3's tag was empty, and is.
    EXPECT_EQ(rig.scanner.channel(3).tag, "");
}

TEST_F(CliLists, ATagThatIsNotAnsweredOrNotTakenIsSaid) {
    const std::string list = rig.dir.write(
        "l.csv", "Location,Name,Frequency\r\n1,A,146.525\r\n2,B,155.005\r\n3,C,446.005\r\n");
    // A line listed in rig.lost gets no answer and does not reach the scanner's channels: channel
    // 2 still reads FIRE/DISPATCH at the end of the test.
    rig.lost = {"TA C 002 B"};
    // Copied before it is replaced and captured by value, so that the new responder hands the
    // other lines to the scanner instead of calling itself.
    const FakeSerialPort::Responder scanner = rig.port.responder;
    rig.port.responder = [scanner](FakeSerialPort& p, const std::string& line) {
        if (line == "TA C 003 C") {
            p.arriveAfter("NG\r", 20);
        } else {
            scanner(p, line);
        }
    };
    // 3 is for a run that went through with some answers missing or refused; the other channels
    // are still programmed.
    EXPECT_EQ(rig.run({"write", list, "--yes", "--no-backup"}), 3);
    EXPECT_TRUE(Holds(rig.err.str(), "the tag of channel 3 refused (NG): \"C\"\n"));
    EXPECT_TRUE(Holds(rig.err.str(), "no answer came to the tag of channel 2: \"B\"\n"));
    EXPECT_EQ(rig.scanner.channel(1).tag, "A");
    EXPECT_EQ(rig.held(3), 4460050) << "the frequencies went all the same";

    // A read whose tag does not come leaves the name empty and says so.
    rig.lost = {"TA C 001"};
    // The scanner holds the tag A on channel 1 by now, so the empty name in the output stands for
    // a tag that was not received. The status and the message are what tell it from a channel
    // without a tag.
    EXPECT_EQ(rig.run({"read", "--format", "csv", "--names", "--channels", "1-2"}), 3);
    EXPECT_TRUE(Holds(rig.err.str(), "no tag came for channels 1:"));
    EXPECT_TRUE(Holds(rig.out.str(), "\r\n1,,146.525000,"));
    EXPECT_TRUE(Holds(rig.out.str(), "\r\n2,FIRE/DISPATCH,155.005000,"));
}

TEST_F(CliLists, AChannelThatAnswersSomethingElseIsShownEmptyAndSaid) {
    const FakeSerialPort::Responder scanner = rig.port.responder;
    rig.port.responder = [scanner](FakeSerialPort& p, const std::string& line) {
        // Only the channel line of channel 2 goes wrong; its tag is asked separately and still
        // answered. The row therefore has FIRE/DISPATCH with frequency 0, and flags 0 although the
        // channel is locked out.
        if (line == "MA002") {
            p.arriveAfter("ERR\r", 20);
        } else {
            scanner(p, line);
        }
    };
    EXPECT_EQ(rig.run({"read", "--format", "rigmem", "--channels", "1-3"}), 3);
    EXPECT_TRUE(Holds(rig.err.str(), "channels 2 did not answer with their own channel line"));
    EXPECT_EQ(rig.out.str(), std::string(kRigmemHeader) + "\n" +
                                 "1,TOWER,146525000,0,0,0,\n"
                                 "2,FIRE/DISPATCH,0,0,0,0,\n"
                                 "3,,446005000,0,0,0,\n");
}

// Standard error poses as a terminal here, and a carriage return starts the progress line so that
// it can be written over. The words follow the form: CHIRP's CSV has a Mode column, so the mode is
// asked too, while rigmem's header has none.
TEST_F(CliLists, TheProgressLineSaysWhatEachChannelIsAsked) {
    rig.terminal.error = true;
    ASSERT_EQ(rig.run({"read", "--format", "csv", "--names", "--channels", "1-3"}), 0);
    EXPECT_TRUE(
        Holds(rig.err.str(), "\rreading frequency, tag and mode of channel 1 of 3, 0:00 elapsed"));
    ASSERT_EQ(rig.run({"read", "--format", "rigmem", "--channels", "1-3"}), 0);
    EXPECT_TRUE(
        Holds(rig.err.str(), "\rreading frequency and tag of channel 1 of 3, 0:00 elapsed"));
}

// Standard input is read once: what told the format is read again by the loader.
TEST_F(CliLists, AListOnStandardInputOfEitherKind) {
    // The first line runs to 9006 characters before its line end, and both frequencies still have
    // to arrive, so whatever is read to tell the format must be handed on whole. In a TXT list the
    // position gives the channel: these go to 1 and 2.
    const std::string longFirstLine = "146.52" + std::string(9000, ' ') + "\r\n155.0\r\n";
    rig.in.str(longFirstLine);
    // The report of a list from standard input would go to the current folder.
    const std::string report = rig.dir.file("Output.txt");
    ASSERT_EQ(rig.run({"write", "-", "--yes", "--no-backup", "--report", report}), 0)
        << rig.err.str();
    EXPECT_EQ(rig.sent("PM"), (std::vector<std::string>{"PM001 01465200", "PM002 01550000"}));

    // The first run read to the end, and str() alone leaves the stream's state flags as they were,
    // so without clear() the second list could not be read.
    rig.in.clear();
    rig.in.str("Location,Name,Frequency\n9,NINE,156.8\n");
    rig.port.lines.clear();
    ASSERT_EQ(rig.run({"write", "-", "--yes", "--no-backup", "--report", report}), 0)
        << rig.err.str();
    EXPECT_EQ(rig.sent("PM"), (std::vector<std::string>{"PM009 01568000"}));
    EXPECT_EQ(rig.scanner.channel(9).tag, "NINE");
}

// The backup's one read per channel accounts for all 500 tag lines, so --verify asks for no tag
// either. A line that sets a tag goes on after the eight characters of a read, which is why the
// length tells them apart.
TEST_F(CliLists, ATxtListNeverTouchesTags) {
    const std::string list = rig.dir.write("l.txt", "146.52\r\n155.0\r\n");
    rig.port.lines.clear();
    ASSERT_EQ(rig.run({"write", list, "--yes", "--verify"}), 0) << rig.err.str();
    // The backup reads every tag; nothing programs one.
    const std::vector<std::string> tagLines = rig.sent("TA");
    EXPECT_EQ(tagLines.size(), 500u);
    for (const std::string& line : tagLines) {
        ASSERT_EQ(line.size(), 8u) << line << ": a read, \"TA C nnn\", and no more";
    }
    EXPECT_EQ(rig.scanner.channel(1).tag, "TOWER");
}

} // namespace
} // namespace veldrix::testing
