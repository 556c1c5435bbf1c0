// What veldrix-cli says it did, against what it did: one row per behaviour, each
// (arguments, list, scanner) -> (exit status, the words said, what reached the scanner).
#include "channels/text_forms.h"
#include "cli_rig.h"
#include "said_rows.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace veldrix::testing {
namespace {

// The scanner answers `answer` instead of its own to every line that begins with
// `prefix` (it carries none of them out).
std::function<void(CliRig&)> Answers(std::string prefix, std::string answer) {
    // The returned function runs later, on the rig it is handed, when the parameters are gone, so
    // `prefix` and `answer` are captured by value. Calling `Answers` changes nothing by itself.
    return [prefix, answer](CliRig& rig) {
        // A copy of the responder in place, taken before it is replaced. Calling
        // `rig.port.responder` from inside the new one would call the new one again, without end.
        const FakeSerialPort::Responder own = rig.port.responder;
        rig.port.responder = [prefix, answer, own](FakeSerialPort& p, const std::string& line) {
            // `rfind` with position 0 can match nowhere but at the start, so this asks whether the
            // line begins with `prefix`. "PM0" catches the line of each channel in the short lists
            // here, while "TA C 002 " with its closing space catches channel 2 alone.
            if (line.rfind(prefix, 0) == 0) {
                p.arriveAfter(answer, 20);
            } else {
                own(p, line);
            }
        };
    };
}

// The step line sent for channel `channel` (after its MA) is answered `answer`.
std::function<void(CliRig&)> AnswersStepOf(int channel, std::string answer) {
    // Wrapped the same way as in `Answers`, but a prefix is not enough here: the step line is told
    // apart by the channel selected before it, so the responder has to remember something from one
    // line to the next.
    return [channel, answer](CliRig& rig) {
        const FakeSerialPort::Responder own = rig.port.responder;
        // The selected channel lives behind a shared pointer because the lambda holds its captures
        // as const and `std::function` may copy it: the number can still be changed, and all
        // copies see the same one. 0 stands for nothing selected yet, so a step line before any MA
        // goes to the scanner's own responder.
        auto selected = std::make_shared<int>(0);
        rig.port.responder = [=](FakeSerialPort& p, const std::string& line) {
            // "MA" and three more characters, as "MA002", which gives 2. The length test also
            // keeps a bare "MA" away from `std::stoi`, which throws when it finds no number.
            if (line.rfind("MA", 0) == 0 && line.size() == 5) {
                *selected = std::stoi(line.substr(2));
            }
            // The selection is not cleared after a match, so further "ST " lines get the same
            // answer until another MA changes the channel.
            if (line.rfind("ST ", 0) == 0 && *selected == channel) {
                p.arriveAfter(answer, 20);
            } else {
                // The MA lines come through here as well, after their number is noted, so the
                // scanner still carries the selection out.
                own(p, line);
            }
        };
    };
}

// Loads the given channels, in MHz, into the rig before the run. Channels missing from the map are
// left as the rig has them. The diff and `--only-changed` rows use it to set what the file is
// compared with.
std::function<void(CliRig&)> Holding(std::map<int, double> channels) {
    return [channels](CliRig& rig) {
        for (const auto& [channel, mhz] : channels) {
            rig.preload(channel, mhz);
        }
    };
}

// Builds one line of a read-back file from a channel, its frequency and an answer in the scanner's
// form, with the letters after the frequency all F and N000 at the end. A frequency of 0 gives
// F00000000, the form the rows below expect to be called empty.
std::string ReadBackLine(int channel, double mhz) {
    // The text for a three-digit channel and an eight-digit frequency takes 34 characters and its
    // closing zero, so 64 leaves room; `snprintf` would cut a longer one rather than run over.
    char answer[64];
    // The frequency is written in units of 100 Hz, padded to eight digits: 146.52 becomes
    // F01465200. It is rounded, not cut, because the product of a double can fall just below the
    // whole number and would lose one unit.
    std::snprintf(answer, sizeof answer, "C%03d F%08ld TF DF LF AF RF N000", channel,
                  std::lround(mhz * 10000));
    // The line end is added here so that rows can join several calls with + into one file.
    return ChannelFileLine(channel, mhz, answer) + "\r\n";
}

// Two of the three lie off the grid: 155.0063 is expected to go out as 01550050 and 446.00625 as
// 04460050, so the rows using this list check the rounding too.
const std::string kThree = "146.52\r\n155.0063\r\n446.00625\r\n";
const std::string kSkips = "146.52\r\nhello\r\n1400.5\r\n146.52\r\n155.005\r\n";
// The header names the columns, so the names are sent as tags beside the frequencies. The rows
// about tags need this list, as `kThree` has no names.
const std::string kChirp = "Location,Name,Frequency\r\n1,TOWER,146.525\r\n2,FIRE,155.005\r\n";

// `line` must bring its own line end. A count of 0 gives an empty text.
std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

// The messages expected below begin with "list.txt", so the name given here and those texts must
// change together.
void RunRows(const std::vector<SaidRow>& rows) {
    RunSaidRows(rows, "list.txt");
}

TEST(WhatHappened, RefusalsEndWithExitOneAfterTheWholeTransfer) {
    // Fields a row leaves out keep the defaults of `SaidRow`, and those it names must follow the
    // order of its declaration. The refused channels stay in `reached` along with the ones after
    // them: in the first row 2 and 3 are refused and PM004 is still expected. With a verify the
    // status is 4 instead of 1, and `restore` verifies without being asked to.
    RunRows({
        {.name = "two frequencies outside the receiver's bands",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = "146.52\r\n600\r\n880\r\n155.005\r\n",
         .status = 1,
         .says = {"channels 2, 3 refused (NG): 600.0000, 880.0000 MHz\n"},
         .reached = {"PM001 01465200", "PM002 06000000", "PM003 08800000", "PM004 01550050"}},
        {.name = "a scanner that refuses every channel",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = kThree,
         .scanner = Answers("PM0", "NG\r"),
         .status = 1,
         .says = {"channels 1, 2, 3 refused (NG): 146.5200, 155.0050, 446.0050 MHz\n"},
         .reached = {"PM001 01465200", "PM002 01550050", "PM003 04460050"}},
        {.name = "a step refused",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = kThree,
         .scanner = AnswersStepOf(2, "ERR\r"),
         .status = 1,
         .says = {"the step of channel 2 refused (ERR): 5K\n"},
         .reached = {"PM001 01465200", "PM002 01550050", "PM003 04460050"}},
        {.name = "a tag refused",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = kChirp,
         .scanner = Answers("TA C 002 ", "NG\r"),
         .status = 1,
         .says = {"the tag of channel 2 refused (NG): \"FIRE\"\n"},
         .watched = "TA C",
         .reached = {"TA C 001 TOWER", "TA C 002 FIRE"}},
        {.name = "a refusal the verify finds too: the verify's status wins",
         .args = {"write", "LIST", "--yes", "--no-backup", "--verify"},
         .list = "146.52\r\n600\r\n",
         .status = 4,
         .says = {"channel 2 refused (NG): 600.0000 MHz\n",
                  "verify failed: 1 of 2 channels differ"},
         .reached = {"PM001 01465200", "PM002 06000000"}},
        {.name = "restore of a channel the scanner refuses: its verify finds it too",
         .args = {"restore", "LIST", "--yes"},
         .list = "CH001 146.5200 >OK\r\nCH002 460.0000 >OK\r\n",
         .scanner = [](CliRig& rig) { rig.refused = {2}; },
         .status = 4,
         .says = {"sent 2 channels, but the scanner did not take them all:",
                  "channel 2 refused (NG): 460.0000 MHz\n",
                  "verify failed: channels 2 do not hold what the backup shows"},
         .reached = {"PM001 01465200", "PM002 04600000"}},
        {.name = "send answered NG",
         .args = {"send", "RF"},
         .status = 1,
         .says = {"the scanner refused 'RF' (NG)\n"},
         .shows = {"NG\n"},
         .watched = "RF",
         .reached = {"RF"}},
        {.name = "send answered ERR",
         .args = {"send", "XYZ"},
         .status = 1,
         .says = {"the scanner refused 'XYZ' (ERR)\n"},
         .watched = "XYZ",
         .reached = {"XYZ"}},
        {.name = "the verify says what it compared",
         .args = {"write", "LIST", "--yes", "--no-backup", "--verify"},
         .list = kChirp,
         .says = {"verified the frequency and tag of 2 channels: the scanner holds them as sent\n"},
         .reached = {"PM001 01465250", "PM002 01550050"}},
    });
}

TEST(WhatHappened, ListsSayWhatBecameOfEveryLine) {
    RunRows({
        {.name = "check: every line used, nothing reaches a scanner",
         .args = {"check", "LIST"},
         .list = kThree,
         .says = {"write programs channels 1-3; channels 4-500 keep what they hold\n"},
         .shows =
             {"CH001 146.5200 5K line 1\nCH002 155.0050 5K line 2\nCH003 446.0050 5K line 3\n"},
         .watched = ""},
        {.name = "check: lines skipped, each with why",
         .args = {"check", "LIST"},
         .list = kSkips,
         .status = 1,
         .says = {"write programs channels 1-2; 3 lines skipped, see above"},
         .shows = {"CH002 155.0050 5K line 5\n", "list.txt line 2: not a number: \"hello\"\n",
                   "list.txt line 3: outside 25-1300 MHz (1400.5): \"1400.5\"\n",
                   "list.txt line 4: a duplicate of line 1 (146.5200 MHz): \"146.52\"\n"},
         .watched = ""},
        {.name = "check: 1200 duplicates, the first 50 said and the rest counted",
         .args = {"check", "LIST"},
         .list = Repeated("146.52\r\n", 1201),
         .status = 1,
         .says = {"write programs channel 1; 1200 lines skipped, see above"},
         .shows = {"list.txt line 51: a duplicate of line 1 (146.5200 MHz)",
                   "list.txt: and 1150 more lines, each a duplicate of an earlier line\n"},
         .silent = {"list.txt line 52:"},
         .watched = ""},
        {.name = "check: a backup's channel with an empty tag is said",
         .args = {"check", "LIST"},
         .list = "VELDRIX backup,1,program,0.1.0,time,2026-12-21T03:15:00+01:00,port,/dev/ttyUSB0,"
                 "baud,9600,scanner,VR1.00,channels,2\r\n"
                 "Channel,Frequency,Tag,Trunk,Delay,Lockout,Attenuator,Record,Tone,Channel "
                 "line,Tag line\r\n"
                 "1,146.5200,,off,off,off,off,off,0,C001 F01465200 TF DF LF AF RF N000,TA C 001\r\n"
                 "2,155.0050,TOWER,off,off,off,off,off,0,C002 F01550050 TF DF LF AF RF N000,TA C "
                 "002 TOWER\r\n"
                 "VELDRIX backup end,2\r\n",
         .says = {"list.txt: 1 channel has an empty tag in it: "},
         .shows = {"CH001 146.5200 5K line 3\n", "CH002 155.0050 5K \"TOWER\" line 4\n"},
         .watched = ""},
        {.name = "check: a list refused names its file and line",
         .args = {"check", "LIST"},
         .list = "146.52\r\n146,525\r\n",
         .status = 5,
         .says = {"list.txt line 2: Invalid decimal separator: \"146,525\"\n"},
         .watched = ""},
        // A spreadsheet's rows without a header naming its columns: "30" is a channel.
        {.name = "a row of fields is refused, its separator and line named, nothing sent",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = "146.52\r\n30;146.520;Anruf 2m\r\n31;146.550;S20\r\n",
         .status = 5,
         .says = {"list.txt line 2: a row of fields separated by \";\", whose first field is not "
                  "taken for a frequency: \"30;146.520;Anruf 2m\"\n",
                  "list.txt: a spreadsheet's list is read when its first line names its columns, "
                  "as \"Channel;Frequency;Name\" does\n"},
         .watched = ""},
        {.name = "with frequencies in Hz and tabs too",
         .args = {"check", "LIST"},
         .list = "30\t146520000\tAnruf\r\n",
         .status = 5,
         .says = {"list.txt line 1: a row of fields separated by tabs",
                  "names its columns: Channel, Frequency and Name, separated by tabs"},
         .watched = ""},
        // 446.00625 is 1.25 kHz from 446.0050; 146.5202 and 155.0048 lie within 0.5 kHz.
        {.name = "a frequency moved far onto its grid is said with its line, whatever the form",
         .args = {"check", "LIST"},
         .list = "146.5202\r\n446.00625\r\n155.0048\r\n162.5437\r\n",
         .says = {"list.txt: 2 frequencies are moved onto the scanner's grid by more than 0.5 "
                  "kHz: 446.00625 to 446.0050 MHz (line 2), 162.5437 to 162.5450 MHz (line 4)\n"},
         .silent = {"146.5202 to", "155.0048 to"},
         .watched = ""},
        {.name = "a note after the frequency and a separator: a row too",
         .args = {"check", "LIST"},
         .list = "146.525;Simplex\r\n",
         .status = 5,
         .says = {"list.txt line 1: a row of fields separated by \";\""},
         .watched = ""},
        {.name = "write says the skipped lines and programs the rest",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = kSkips,
         .says = {"list.txt line 2: not a number", "list.txt line 4: a duplicate of line 1"},
         .reached = {"PM001 01465200", "PM002 01550050"}},
        {.name = "a list with LF line ends, line by line",
         .args = {"write", "LIST", "--yes", "--no-backup", "--verify"},
         .list = "146.525\n155.0063\n446.00625\n",
         .says = {"list.txt: its lines end with LF alone: read line by line",
                  "verified the frequency of 3 channels"},
         .reached = {"PM001 01465250", "PM002 01550050", "PM003 04460050"}},
        {.name = "the file's order, whatever the window's Sorted box",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = "446.00625\r\n146.52\r\n",
         .scanner = [](CliRig& r) { r.settings.values["Sort"] = "1"; },
         .reached = {"PM001 04460050", "PM002 01465200"}},
        {.name = "--sorted",
         .args = {"write", "LIST", "--yes", "--no-backup", "--sorted"},
         .list = "446.00625\r\n146.52\r\n",
         .reached = {"PM001 01465200", "PM002 04460050"}},
        {.name = "a read-back file puts each line at its own channel",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = ReadBackLine(7, 146.52) + ReadBackLine(8, 0) + ReadBackLine(300, 446.005),
         .says = {"list.txt: channel 8 is empty in it: not programmed, it keeps what it holds"},
         .reached = {"PM007 01465200", "PM300 04460050"}},
        {.name = "a read-back file against the scanner it was read from",
         .args = {"diff", "LIST"},
         .list = ReadBackLine(1, 446.005) + ReadBackLine(2, 0) + ReadBackLine(3, 146.52) +
                 ReadBackLine(4, 155.005),
         .scanner = Holding({{1, 446.005}, {3, 146.52}, {4, 155.005}}),
         .shows = {"all 3 channels are equal (compared: the frequency, lockout, delay and "
                   "attenuator of 3 channels)\n"}},
        {.name = "--only-changed with a read-back file",
         .args = {"write", "LIST", "--yes", "--no-backup", "--only-changed"},
         .list = ReadBackLine(1, 446.005) + ReadBackLine(3, 146.52) + ReadBackLine(4, 155.005),
         .scanner = Holding({{1, 446.005}, {3, 146.5}, {4, 155.005}}),
         .says = {"1 of 3 channels differ: 3"},
         .reached = {"PM003 01465200"}},
    });
}

TEST(WhatHappened, TheConnectionAndTheMessages) {
    // A scanner at 4800 answers at neither speed tried, hence two VR lines, one for each. In the
    // file name `\x1b` is a real escape character, and with "[2J" it would clear a terminal; the
    // expected text has a doubled backslash, so it is the four visible characters.
    RunRows({
        {.name = "no scanner: the device, the speeds tried and what to do",
         .args = {"probe"},
         .scanner = [](CliRig& r) { r.scannerBaud = 4800; },
         .status = 3,
         .says = {"RADIO NOT FOUND on port 3 (" + kRigPortDevice + ") at 9600 or 19200 baud\n",
                  "hold E for 2 s until RMT shows"},
         .watched = "VR",
         .reached = {"VR", "VR"}},
        {.name = "a plain run finds a scanner at 19200",
         .args = {"write", "LIST", "--yes", "--no-backup"},
         .list = "146.52\r\n",
         .scanner = [](CliRig& r) { r.scannerBaud = 19200; },
         .reached = {"PM001 01465200"}},
        {.name = "a control character in a file's name is shown escaped",
         .args = {"write", "bad\x1b[2J.txt", "--yes"},
         .status = 5,
         .says = {"bad\\x1b[2J.txt: "},
         .watched = ""},
    });
}

// Kept out of the rows because it checks the order of two messages and needs a typed answer.
// Without `--yes` the command asks before it writes.
TEST(WhatHappened, WriteSaysTheSkippedLinesBeforeItAsksWhatChanges) {
    CliRig rig;
    const std::string list = rig.dir.write("list.txt", kSkips);
    rig.terminal.input = true;
    rig.terminal.typed = {"y"};
    // The status is 0 although three lines were skipped, where `check` ends with 1 on the same
    // list. The error text is printed on failure, as it holds the messages looked for next.
    ASSERT_EQ(rig.run({"write", list, "--no-backup"}), 0) << rig.err.str();
    const std::string err = rig.err.str();
    const std::size_t note = err.find("list.txt line 3: outside 25-1300 MHz");
    const std::size_t question =
        err.find("write programs channels 1-2; 3 lines skipped, see above; channels 3-500 keep "
                 "what they hold. Go on? [y/N] ");
    // Both must be found before they are compared: `npos` is the largest `size_t`, so a missing
    // question would otherwise pass as coming after the note.
    ASSERT_NE(note, std::string::npos) << err;
    ASSERT_NE(question, std::string::npos) << err;
    EXPECT_LT(note, question);
}

} // namespace
} // namespace veldrix::testing
