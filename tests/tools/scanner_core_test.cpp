/*
 * Drives the simulated scanner's core with text commands and compares its answers byte for byte,
 * the closing CR included. execute() takes one line without its CR, while feed() takes raw chunks,
 * cuts them into lines and returns the answers in order. Tests also set and read channels directly
 * where no command shows the state. The order of commands within a core matters, because
 * selection, tuning, tags and modes carry over from one line to the next. Frequencies are whole
 * numbers in units of 100 Hz, so 118.35 MHz is 1183500, sent as the eight digits 01183500.
 */
#include "activity.h"
#include "scanner_core.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::sim {
namespace {

// What channel 1 answers before anything is stored: frequency zero, tone 000 and every flag off.
// The second letter of a flag is N for on and F for off, so DF is delay off and DN is delay on.
const std::string kEmpty1 = "C001 F00000000 TF DF LF AF RF N000\r";

// One command and its exact answer. A row starts from a fresh core, so `before` is its whole
// history and rows can be added or moved freely.
struct CommandRow {
    const char* name;
    std::vector<std::string> before; // lines executed first, answers ignored
    std::string line;
    std::string answer;
    // Decides which frequencies are taken: PM001 06000000 is OK under Wide and NG under Receiver.
    // A row that needs the wide bands must say so.
    BandCheck bands = BandCheck::Receiver;
};

// The two refusals are told apart. ERR answers a channel number outside 1..500 or a command that
// is not carried out at all; NG answers a known command whose argument has the wrong form or
// value, or which needs a selected channel when there is none. So MA501 gives ERR but MA1, with a
// short field, gives NG.
TEST(ScannerCore, AnswersEachCommand) {
    // Limits are tested on both sides, one unit apart: 05120000 is 512 MHz and is taken, 05120001
    // is 100 Hz higher and is refused.
    const std::vector<CommandRow> rows = {
        {"version", {}, "VR", "VR1.00\r"},
        {"version with an argument", {}, "VR1", "NG\r"},
        {"select empty channel", {}, "MA001", kEmpty1},
        {"select last channel", {}, "MA500", "C500 F00000000 TF DF LF AF RF N000\r"},
        {"select channel 0", {}, "MA000", "ERR\r"},
        {"select channel 501", {}, "MA501", "ERR\r"},
        {"select with a short channel field", {}, "MA1", "NG\r"},
        {"current channel at start", {}, "MA", kEmpty1},
        {"current channel is the last selected",
         {"PM042 01183500", "MA042"},
         "MA",
         "C042 F01183500 TF DF LF AF RF N000\r"},
        {"current channel stays while tuned",
         {"MA042", "RF01455000"},
         "MA",
         "C042 F00000000 TF DF LF AF RF N000\r"},
        {"current channel stays after a refused select",
         {"MA042", "MA501"},
         "MA",
         "C042 F00000000 TF DF LF AF RF N000\r"},
        {"read channel", {}, "PM007", "C007 F00000000 TF DF LF AF RF N000\r"},
        {"read channel 0", {}, "PM000", "ERR\r"},
        {"program channel", {}, "PM007 01455000", "OK\r"},
        {"program channel 0", {}, "PM000 01455000", "ERR\r"},
        {"program channel 501", {}, "PM501 01455000", "ERR\r"},
        {"program 25 MHz", {}, "PM001 00250000", "OK\r"},
        {"program 1300 MHz", {}, "PM001 13000000", "OK\r"},
        {"program just below 25 MHz", {}, "PM001 00249999", "NG\r"},
        {"program just above 1300 MHz", {}, "PM001 13000001", "NG\r"},
        {"program a 7-digit frequency", {}, "PM001 0145500", "NG\r"},
        {"program without the blank", {}, "PM00101455000", "NG\r"},
        {"program a frequency with a point", {}, "PM001 0145.500", "NG\r"},
        {"stored channel read back",
         {"PM007 01183500"},
         "PM007",
         "C007 F01183500 TF DF LF AF RF N000\r"},
        {"stored channel selected",
         {"PM007 01183500"},
         "MA007",
         "C007 F01183500 TF DF LF AF RF N000\r"},
        {"refused frequency not stored",
         {"PM007 00100000"},
         "MA007",
         "C007 F00000000 TF DF LF AF RF N000\r"},
        {"step 5K", {}, "ST 5K", "OK\r"},
        {"step 12.5K", {}, "ST 12.5K", "OK\r"},
        {"step 6.25K", {}, "ST 6.25K", "NG\r"},
        {"step without the blank", {}, "ST5K", "NG\r"},
        {"mode AM", {}, "RM AM", "OK\r"},
        {"mode NFM", {}, "RM NFM", "OK\r"},
        {"mode FM", {}, "RM FM", "OK\r"},
        {"mode WFM", {}, "RM WFM", "OK\r"},
        {"mode AUTO", {}, "RM AUTO", "OK\r"},
        {"mode USB", {}, "RM USB", "NG\r"},
        {"mode query at start", {}, "RM", "RM AUTO\r"},
        {"mode query after a change", {"RM WFM"}, "RM", "RM WFM\r"},
        {"mode query after a refused change", {"RM FM", "RM LSB"}, "RM", "RM FM\r"},
        {"key SCAN", {}, "KEY00", "OK\r"},
        {"key MAN", {}, "KEY01", "OK\r"},
        {"key VFO/CH", {}, "KEY14", "OK\r"},
        {"a digit key without its digit", {}, "KEY02", "NG\r"},
        {"a key the scanner has not", {}, "KEY17", "NG\r"},
        {"key without a code", {}, "KEY", "NG\r"},
        {"attenuator on", {}, "ATN", "OK\r"},
        {"attenuator off", {}, "ATF", "OK\r"},
        {"attenuator query at start", {}, "AT", "ATF\r"},
        {"attenuator query after on", {"ATN"}, "AT", "ATN\r"},
        {"attenuator query after on and off", {"ATN", "ATF"}, "AT", "ATF\r"},
        {"clear all", {}, "AC", "OK\r"},
        {"clear all empties stored channels",
         {"PM001 01455000", "PM500 04500000", "AC"},
         "PM500",
         "C500 F00000000 TF DF LF AF RF N000\r"},
        {"tune", {}, "RF01455000", "OK\r"},
        {"tune without a frequency", {}, "RF", "NG\r"},
        {"tune a 7-digit frequency", {}, "RF0145500", "NG\r"},
        {"tune above 1300 MHz", {}, "RF13000001", "NG\r"},
        {"status at start", {}, "SG", "S000 F00000000\r"},
        {"status of the selected channel", {"PM007 01183500", "MA007"}, "SG", "S000 F01183500\r"},
        {"status of the tuned frequency", {"MA007", "RF01455000"}, "SG", "S000 F01455000\r"},
        {"status with an argument", {}, "SG1", "NG\r"},
        {"squelch", {}, "SQ", "-\r"},
        {"tag of an untagged channel", {}, "TA C 001", "TA C 001 \r"},
        {"store a tag", {}, "TA C 007 TOWER", "OK\r"},
        {"stored tag read back", {"TA C 007 TOWER 2"}, "TA C 007", "TA C 007 TOWER 2\r"},
        {"tag of 16 characters kept whole",
         {"TA C 500 ABCDEFGHIJKLMNOP"},
         "TA C 500",
         "TA C 500 ABCDEFGHIJKLMNOP\r"},
        {"tag cut to 16 characters",
         {"TA C 500 ABCDEFGHIJKLMNOPQRS"},
         "TA C 500",
         "TA C 500 ABCDEFGHIJKLMNOP\r"},
        {"empty tag clears it", {"TA C 007 TOWER", "TA C 007 "}, "TA C 007", "TA C 007 \r"},
        {"tag of another channel untouched", {"TA C 007 TOWER"}, "TA C 008", "TA C 008 \r"},
        {"programming keeps the tag",
         {"TA C 007 TOWER", "PM007 01183500"},
         "TA C 007",
         "TA C 007 TOWER\r"},
        {"clear all clears the tags", {"TA C 007 TOWER", "AC"}, "TA C 007", "TA C 007 \r"},
        {"tag of channel 0", {}, "TA C 000", "ERR\r"},
        {"store a tag in channel 501", {}, "TA C 501 X", "ERR\r"},
        {"tag with a short channel field", {}, "TA C 7", "NG\r"},
        {"tag text without the blank", {}, "TA C 007X", "NG\r"},
        {"tag of a search bank", {}, "TA S 1", "NG\r"},
        {"tag without a kind", {}, "TA", "NG\r"},
        {"unknown command", {}, "XYZ", "ERR\r"},
        // Listed for the family, but with no syntax known: not carried out.
        {"unlock, not known", {"MA007"}, "LU", "ERR\r"},
        {"tone, not known", {"MA007"}, "TC 012", "ERR\r"},
        {"lockout asked", {"MA007"}, "LO", "LOF\r"},
        {"lockout set", {"MA007"}, "LON", "OK\r"},
        {"lockout set, read", {"MA007", "LON"}, "LO", "LON\r"},
        {"lockout with nothing selected", {}, "LON", "NG\r"},
        {"lockout while tuned", {"MA007", "RF01455000"}, "LOF", "NG\r"},
        {"lockout with an argument", {"MA007"}, "LON 1", "NG\r"},
        {"delay asked", {"MA007"}, "DL", "DLF\r"},
        {"delay on, its time kept", {"MA007", "DLN -10"}, "DL", "DLN -10\r"},
        {"bare delay on keeps the time", {"MA007", "DLN +4", "DLF", "DLN"}, "DL", "DLN +4\r"},
        {"delay of an unknown time", {"MA007"}, "DLN +3", "NG\r"},
        {"delay glued to its time", {"MA007"}, "DLN+2", "NG\r"},
        {"delay with nothing selected", {}, "DLF", "NG\r"},
        {"squelch reports off", {}, "QUF", "OK\r"},
        {"squelch reports on", {}, "QUN", "OK\r"},
        {"priority reports off", {}, "RIF", "OK\r"},
        {"ID reports off", {}, "IDF", "OK\r"},
        {"reports off with an argument", {}, "QUF 1", "NG\r"},
        {"a tag cleared with blanks reads as blanks",
         {"TA C 007 TOWER", "TA C 007                 "},
         "TA C 007",
         "TA C 007                 \r"},
        {"lower-case command", {}, "vr", "ERR\r"},
        {"mode glued to its command", {}, "RMAM", "ERR\r"},
        {"wide bands take 600 MHz", {}, "PM001 06000000", "OK\r", BandCheck::Wide},
        {"wide bands take cellular 835 MHz", {}, "RF08350000", "OK\r", BandCheck::Wide},
        {"wide bands refuse just above 1300 MHz", {}, "PM001 13000001", "NG\r", BandCheck::Wide},
        {"receiver bands take 118.35 MHz", {}, "PM001 01183500", "OK\r"},
        {"receiver bands refuse 600 MHz", {}, "PM001 06000000", "NG\r"},
        {"receiver bands take the top of the low band, 512 MHz", {}, "PM001 05120000", "OK\r"},
        {"receiver bands refuse just above 512 MHz", {}, "PM001 05120001", "NG\r"},
        {"receiver bands refuse just below 806 MHz", {}, "RF08059999", "NG\r"},
        {"receiver bands take 956 MHz", {}, "RF09560000", "OK\r"},
        {"receiver bands refuse just below 1240 MHz", {}, "RF12399999", "NG\r"},
        {"receiver bands refuse cellular 835 MHz", {}, "PM001 08350000", "NG\r"},
        {"receiver bands take 851.0125 MHz", {}, "PM001 08510125", "OK\r"},
        {"receiver bands take 1296 MHz", {}, "RF12960000", "OK\r"},
        {"receiver bands refuse tuning 1000 MHz", {}, "RF10000000", "NG\r"},
    };
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new core for each row keeps a stored channel or a changed mode from leaking into the
        // next.
        ScannerCore core(row.bands);
        for (const std::string& line : row.before) {
            // A refusal here does not fail the test, and some rows count on one: MA501 after MA042
            // must be refused and leave channel 42 current.
            core.execute(line);
        }
        auto answer = core.execute(row.line);
        // execute() can return no answer, and reading an empty optional is undefined, so the row
        // ends here instead.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, row.answer);
    }
}

// Input split exactly as it would arrive. Where the chunks are cut is the point of a row, so
// joining them would lose the test.
struct FeedRow {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> answers; // all answers, in order
};

// A CR ends a command, an LF is dropped wherever it stands, and an empty line gets no answer. That
// is why "V\nR\r" is still VR, and "VR\n" answers nothing.
TEST(ScannerCore, FramesCommandsAtCarriageReturn) {
    // In the split row, "M", "A0" and "01" answer nothing, "\r" completes MA001 and brings its one
    // answer, and the late "\n" adds none.
    const std::vector<FeedRow> rows = {
        {"line with CR LF", {"VR\r\n"}, {"VR1.00\r"}},
        {"line with CR only", {"VR\r"}, {"VR1.00\r"}},
        {"LF before the command", {"\nVR\r"}, {"VR1.00\r"}},
        {"LF inside the command", {"V\nR\r"}, {"VR1.00\r"}},
        {"several commands in one chunk", {"VR\r\nAT\r\nXX\r\n"}, {"VR1.00\r", "ATF\r", "ERR\r"}},
        {"command split across chunks", {"M", "A0", "01", "\r", "\n"}, {kEmpty1}},
        {"CR and LF in separate chunks", {"VR\r", "\nAT\r", "\n"}, {"VR1.00\r", "ATF\r"}},
        {"no CR yet", {"VR\n"}, {}},
        {"empty line", {"\r\n"}, {}},
        {"clear all then an empty line", {"AC\r\n\r\n"}, {"OK\r"}},
        {"upload pair", {"MA001\r\nST 12.5K\r\n", "PM001 01455000\r\n"}, {kEmpty1, "OK\r", "OK\r"}},
    };
    for (const FeedRow& row : rows) {
        SCOPED_TRACE(row.name);
        // One core takes all chunks of a row, since it must keep an unfinished line from one
        // feed() to the next.
        ScannerCore core;
        std::vector<std::string> answers;
        for (const std::string& chunk : row.chunks) {
            // The answers of all chunks go into one list, so a row fixes their order and number
            // but not which chunk brought them.
            for (std::string& answer : core.feed(chunk)) {
                answers.push_back(std::move(answer));
            }
        }
        EXPECT_EQ(answers, row.answers);
    }
}

// ST acts on whatever the receiver stands on: the selected channel after MA, the tuned frequency
// after RF.
TEST(ScannerCore, StepGoesToTheSelectedChannelOrTheVfo) {
    ScannerCore core;
    core.feed("MA002\r\nST 12.5K\r\n");
    EXPECT_EQ(core.selectedChannel(), 2);
    EXPECT_EQ(core.channel(2).step, "12.5K");
    // Channel 1 still has the default step, so the change went to channel 2 alone.
    EXPECT_EQ(core.channel(1).step, "5K");

    core.feed("RF04600000\r\nST 12.5K\r\n");
    // Zero means tuned off the channels. This differs from the bare MA command, which goes on
    // answering with the last selected channel after RF.
    EXPECT_EQ(core.selectedChannel(), 0);
    EXPECT_EQ(core.vfoFrequency(), 4600000);
    EXPECT_EQ(core.vfoStep(), "12.5K");
}

// PM on a channel that already holds something replaces its frequency but must leave lockout and
// tone alone.
TEST(ScannerCore, ProgrammingKeepsTheChannelFlags) {
    ScannerCore core;
    Channel locked;
    locked.frequency = 1183500;
    locked.lockout = true;
    locked.tone = 12;
    // Stored directly because the tone command TC is answered with ERR, so no command here could
    // set tone 12.
    core.setChannel(9, locked);
    core.feed("PM009 04600000\r\n");
    // Read back through PM: the new frequency stands beside the old LN and N012.
    EXPECT_EQ(core.feed("PM009\r\n"),
              std::vector<std::string>{"C009 F04600000 TF DF LN AF RF N012\r"});
}

// Lockout, delay, attenuator and mode belong to the selected channel while one is selected. The
// receiver keeps an attenuator and a mode of its own for when it is tuned by hand.
TEST(ScannerCore, TheSelectedChannelsPartsAreItsOwnAndPmPutsThemBack) {
    ScannerCore core;
    core.feed("PM007 01465250\rTA C 007 TOWER\rMA007\r");
    // Four settings, then four queries, then the channel line. All act on channel 7, which the
    // line before left selected.
    const std::vector<std::string> answers =
        core.feed("LON\rDLN -5\rATN\rRM NFM\rLO\rDL\rAT\rRM\rMA007\r");
    EXPECT_EQ(answers, (std::vector<std::string>{"OK\r", "OK\r", "OK\r", "OK\r", "LON\r",
                                                 "DLN -5\r", "ATN\r", "RM NFM\r",
                                                 "C007 F01465250 TF DN LN AN RF N000\r"}));
    // The channel line shows neither mode nor delay time, only that delay is on, so both are read
    // from the channel itself.
    EXPECT_EQ(core.channel(7).mode, "NFM");
    EXPECT_EQ(core.channel(7).delayTime, "-5");
    EXPECT_EQ(core.channel(8), Channel{}) << "no other channel is touched";

    // Tuned off the channels, the receiver's own attenuator and mode answer.
    EXPECT_EQ(core.feed("RF01455000\rAT\rRM\rATN\rLON\r"),
              (std::vector<std::string>{"OK\r", "ATF\r", "RM AUTO\r", "OK\r", "NG\r"}));
    EXPECT_TRUE(core.attenuator());
    // Channel 7 kept its attenuator on although AT answered ATF while tuned, so the two switches
    // are separate.
    EXPECT_TRUE(core.channel(7).attenuator);

    // PM stores the frequency and puts mode, delay, attenuator and record back; the
    // lockout and the tag stay.
    Channel recording = core.channel(7);
    // Switched on here so that RF in the answer below proves PM put it back; otherwise it would
    // have been off all along.
    recording.record = true;
    // This writes the whole channel, so it starts from a copy of the current one to keep mode,
    // delay and tag as the commands left them.
    core.setChannel(7, recording);
    core.feed("PM007 01465300\r");
    // A bare DLN switches delay on without changing its time, so the +2 that DL then reads is the
    // time PM put back in place of -5.
    EXPECT_EQ(core.feed("MA007\rRM\rDLN\rDL\rTA C 007\r"),
              (std::vector<std::string>{"C007 F01465300 TF DF LN AF RF N000\r", "RM AUTO\r", "OK\r",
                                        "DLN +2\r", "TA C 007 TOWER\r"}));
}

// Every flag is on and the tone has three different digits, so a field that is dropped, swapped or
// left at its default shows in the text.
TEST(ScannerCore, ChannelLineFormatsEveryField) {
    Channel channel;
    channel.frequency = 1183500;
    channel.trunked = true;
    channel.delay = true;
    channel.lockout = true;
    channel.attenuator = true;
    channel.record = true;
    channel.tone = 123;
    // The formatted line ends without a CR; the command answer adds it.
    std::string line = FormatChannelLine(42, channel);
    EXPECT_EQ(line, "C042 F01183500 TN DN LN AN RN N123");
    auto parsed = ParseChannelLine(line);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->first, 42);
    // Tag, mode and delay time are not in the line. The comparison holds because this channel
    // leaves them at their defaults, as the parsed one does.
    EXPECT_EQ(parsed->second, channel);
}

// The parser takes only the exact layout. The double-blank row drops a digit to keep the usual
// length, so a length check alone would not catch it. A trailing CR is refused too, so a caller
// must strip it first.
TEST(ScannerCore, RefusesMalformedChannelLines) {
    const std::vector<std::pair<const char*, std::string>> rows = {
        {"empty", ""},
        {"channel 0", "C000 F01183500 TF DF LF AF RF N000"},
        {"channel 501", "C501 F01183500 TF DF LF AF RF N000"},
        {"flag neither N nor F", "C001 F01183500 TX DF LF AF RF N000"},
        {"flags out of order", "C001 F01183500 DF TF LF AF RF N000"},
        {"double blank", "C001  F1183500 TF DF LF AF RF N000"},
        {"trailing CR", "C001 F01183500 TF DF LF AF RF N000\r"},
        {"letter in the frequency", "C001 F0118350X TF DF LF AF RF N000"},
    };
    for (const auto& [name, line] : rows) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ParseChannelLine(line).has_value());
    }
}

// Dumping and loading must be exact inverses, down to blanks at the ends of a tag.
TEST(ScannerCore, MemoryDumpLoadsBackUnchanged) {
    ScannerCore core;
    Channel channel;
    channel.frequency = 4600000;
    channel.delay = true;
    channel.tone = 7;
    channel.tag = "FIRE DISPATCH";
    core.setChannel(1, channel);
    // The same variable is reused, so channels 500 and 250 also get delay on and tone 7.
    channel.frequency = 12960000;
    // Exactly 16 characters, the longest tag allowed, with a blank at each end that trimming would
    // lose.
    channel.tag = " edge: 16 chars ";
    core.setChannel(500, channel);
    // A channel without a tag must add no TA line, which the size below confirms.
    channel.tag.clear();
    core.setChannel(250, channel);
    std::string dump = core.dumpMemory();
    // Every channel is written, empty or not: 500 lines of 34 characters and an LF. The two tag
    // lines add 9 + 13 + 1 = 23 and 9 + 16 + 1 = 26.
    EXPECT_EQ(dump.size(), 500u * 35u + 23u + 26u);
    // A tag line comes directly after its channel's line: 35 + 23 = 58 characters.
    EXPECT_EQ(dump.substr(0, 58), "C001 F04600000 TF DN LF AF RF N007\nTA C 001 FIRE DISPATCH\n");
    EXPECT_EQ(dump.substr(dump.size() - 26), "TA C 500  edge: 16 chars \n");

    ScannerCore copy;
    ASSERT_TRUE(copy.loadMemory(dump));
    EXPECT_EQ(copy.dumpMemory(), dump);
    EXPECT_EQ(copy.channel(500).tag, " edge: 16 chars ");
}

// Mode and delay time do not fit in the channel line, so the dump gives them lines of their own
// after it, and only when they differ from the defaults.
TEST(ScannerCore, MemoryKeepsEachChannelsModeAndDelayTime) {
    ScannerCore core;
    core.feed("PM003 01183500\rMA003\rRM AM\rDLN -10\rMA004\rDLN +1\rDLF\r");
    const std::string dump = core.dumpMemory();
    EXPECT_NE(dump.find("C003 F01183500 TF DN LF AF RF N000\nC003 RM AM\nC003 DLN -10\n"),
              std::string::npos);
    // The time is written even with delay off. Without that line, a later bare DLN after loading
    // would no longer bring back +1.
    EXPECT_NE(dump.find("C004 F00000000 TF DF LF AF RF N000\nC004 DLN +1\n"), std::string::npos);
    EXPECT_EQ(dump.find("C005 RM"), std::string::npos) << "the band's mode is not written";

    ScannerCore copy;
    ASSERT_TRUE(copy.loadMemory(dump));
    EXPECT_EQ(copy.dumpMemory(), dump);
    EXPECT_EQ(copy.channel(3).mode, "AM");
    EXPECT_EQ(copy.channel(4).delayTime, "+1");
    // One bad part each: a mode, a delay time, a channel number and a keyword that do not exist.
    for (const char* bad : {"C003 RM USB", "C003 DLN +3", "C000 RM AM", "C003 XX AM"}) {
        EXPECT_FALSE(copy.loadMemory(std::string(bad) + "\n")) << bad;
    }
}

// A report is due only when the squelch differs from the last one reported, and reading it uses it
// up.
TEST(ScannerCore, SquelchReportsComeOnceAChangeAndStopAtQuf) {
    ScannerCore core;
    core.feed("PM002 01465200\r");
    // Channel 2 has a signal from 0 to 600 ms. The clock stays at 0 below, so only changes of
    // channel open or close the squelch.
    core.scan().setActivity(Activity::Scheduled({{2, 99, 0.0, 600.0}}));
    core.setSquelchReports(true); // as the simulator starts
    core.setTime(0);
    // Nothing is selected and the squelch is closed, so there is no change to report.
    EXPECT_EQ(core.unaskedReport(), std::nullopt);
    core.feed("MA002\r");
    EXPECT_EQ(core.unaskedReport(), "+\r");
    EXPECT_EQ(core.unaskedReport(), std::nullopt) << "once a change";
    core.feed("MA001\r");
    EXPECT_EQ(core.unaskedReport(), "-\r");
    EXPECT_EQ(core.feed("QUF\r"), std::vector<std::string>{"OK\r"});
    // The same move that brought "+" above, now silent after QUF.
    core.feed("MA002\r");
    EXPECT_EQ(core.unaskedReport(), std::nullopt);
    EXPECT_FALSE(core.reportsSquelch());
}

// A file may hold just some channels, and those it does not name stay as they were. One bad line
// refuses the whole file.
TEST(ScannerCore, MemoryLoadTakesSomeLinesAndRefusesBadOnesWhole) {
    ScannerCore core;
    core.feed("TA C 003 OLD NAME\r");
    // CR LF line ends, an empty line and a tag without its channel line are all accepted.
    ASSERT_TRUE(core.loadMemory("C003 F01455000 TF DF LF AF RF N000\r\n\r\nTA C 009 NINE\r\n"));
    EXPECT_EQ(core.channel(3).frequency, 1455000);
    EXPECT_EQ(core.channel(3).tag, "OLD NAME"); // a channel line carries no tag
    EXPECT_EQ(core.channel(4).frequency, 0);
    EXPECT_EQ(core.channel(9).tag, "NINE");

    const std::vector<std::pair<const char*, std::string>> bad = {
        {"not a channel line", "not a channel"},
        {"tag of 17 characters", "TA C 004 ABCDEFGHIJKLMNOPQ"},
        {"tag of channel 0", "TA C 000 ZERO"},
        {"tag line without its blank", "TA C 004"},
    };
    for (const auto& [name, line] : bad) {
        SCOPED_TRACE(name);
        // Two good lines come before the bad one, so a loader that stored lines as it read them
        // would leave channel 4 or 5 changed.
        EXPECT_FALSE(
            core.loadMemory("C004 F01455000 TF DF LF AF RF N000\nTA C 005 FIVE\n" + line + "\n"));
        EXPECT_EQ(core.channel(4).frequency, 0);
        EXPECT_EQ(core.channel(5).tag, "");
    }
}

} // namespace
} // namespace veldrix::sim
