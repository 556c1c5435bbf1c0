// The pure pieces of veldrix-cli: links, backup files, messages, progress.
#include "channels/text_forms.h"
#include "cli/comparison.h"
#include "cli/messages.h"
#include "cli/port_links.h"
#include "cli/progress.h"
#include "cli/transfer_support.h"
#include "memory/backup_file.h"
#include "platform/std/std_files.h"
#include "temp_dir.h"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace veldrix::cli {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

#ifndef _WIN32 // the links of the window's ports are for POSIX systems
// The steps build on one another in one directory: a link is made, replaced, joined by a second
// one, listed and then removed. The ports directory is only named here and not created, so the
// first MakePortLink has to create it.
TEST(PortLinks, LinkPointsAtTheStableNameAndReplacesOnlyALink) {
    TempDir dir;
    const std::string ports = dir.file("ports");
    const std::string byId = dir.file("by-id");
    fs::create_directory(byId);
    // /dev/null stands in for an adapter: a character device, with a stable name.
    fs::create_symlink("/dev/null", byId + "/usb-FTDI_FT232R_A1-if00-port0");

    LinkResult made = MakePortLink(ports, 3, "/dev/null", byId);
    ASSERT_FALSE(made.failure) << made.failure->description;
    EXPECT_EQ(made.made.target, byId + "/usb-FTDI_FT232R_A1-if00-port0");
    EXPECT_FALSE(made.made.replaced);
    // read_symlink gives the text stored in the link and follows nothing. That tells the by-id
    // name from /dev/null, although both lead to the same device.
    EXPECT_EQ(fs::read_symlink(ports + "/COM3"), made.made.target);

    // Without a stable name the device itself; an old link is replaced.
    LinkResult again = MakePortLink(ports, 3, "/dev/zero", byId);
    ASSERT_FALSE(again.failure);
    EXPECT_TRUE(again.made.replaced);
    EXPECT_EQ(fs::read_symlink(ports + "/COM3"), "/dev/zero");
    // Every entry of the directory is counted, so a temporary name left over from the replacement
    // would make this 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(ports), fs::directory_iterator()), 1)
        << "no half-made link is left behind";

    // A link may be created to a target that does not exist. COM7 dangles like this, as when an
    // adapter is unplugged, and the listing must still show it, after port 3.
    fs::create_symlink(dir.file("gone"), ports + "/COM7");
    const std::vector<PortLink> links = ListPortLinks(ports);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].port, 3);
    EXPECT_TRUE(links[0].targetExists);
    EXPECT_EQ(links[1].port, 7);
    EXPECT_FALSE(links[1].targetExists);

    // RemovePortLink gives back an optional failure, so false here means that the link was
    // removed.
    EXPECT_FALSE(RemovePortLink(ports, 3));
    // symlink_status looks at the link itself. A plain exists on the path would follow the link,
    // and would also call a dangling one absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(ports + "/COM3")));
}

// Each row must fail with its own words, and the checks after the loop show that no refused call
// changed the directory. No by-id directory is created here, so no stable name can play a part.
TEST(PortLinks, RefusalsLeaveEverythingAsItWas) {
    TempDir dir;
    const std::string ports = dir.file("ports");
    fs::create_directory(ports);
    const std::string file = dir.write("ports/COM4", "mine");
    const std::string plain = dir.write("plain.txt", "x");
    struct Case {
        const char* name;
        int port;
        std::string device;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"missing device", 5, dir.file("ttyUSB9"), "No such file"},
        {"a regular file is no serial device", 5, plain, "not a serial device"},
        {"a file at the link's name", 4, "/dev/null", "is not a link"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LinkResult result = MakePortLink(ports, row.port, row.device, dir.file("by-id"));
        ASSERT_TRUE(result.failure);
        EXPECT_NE(result.failure->description.find(row.says), std::string::npos)
            << result.failure->description;
    }
    EXPECT_EQ(TempDir::read(file), "mine");
    // Two of the rows ask for port 5, so neither may have left a COM5, not even a dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(ports + "/COM5")));
    // Here true means a failure came back: COM4 is a regular file with the user's bytes in it, and
    // removing a port must not delete it.
    ASSERT_TRUE(RemovePortLink(ports, 4));
    EXPECT_EQ(TempDir::read(file), "mine");
    EXPECT_NE(RemovePortLink(ports, 6)->description.find("no link for port 6"), std::string::npos);
}

#endif

// The earlier backups and the read-back files read by the one backup reader. A line
// "CHnnn 0.0000 >" without the scanner's own channel line says that no answer came:
// that channel's frequency is not known, so 500 such lines no longer make a backup of
// the whole scanner (an earlier reader took them for 500 empty channels, and a restore
// of them cleared the scanner).
TEST(BackupFile, ChannelsAtTheirOwnNumbers) {
    TempDir dir;
    StdFiles disk;
    // The lines take both forms a backup can have after the ">": the scanner's own channel line,
    // or just OK. Channel 7 has a channel line with frequency 0, so it is known to be empty, and
    // the blank line is passed over without being a problem.
    const std::string some =
        dir.write("some.txt", "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n"
                              "CH007 0.0000 >C007 F00000000 TF DF LF AF RF N000\r\n"
                              "\r\n"
                              "CH500 1300.0000 >OK\r\n");
    const LoadedBackup file = LoadBackup(disk, some);
    ASSERT_FALSE(file.failure);
    ASSERT_TRUE(Restorable(file.contents));
    std::map<int, long> channels;
    for (const BackupChannel& c : file.contents.channels) {
        // Units are hundreds of hertz, so 146.5250 MHz is 1465250. An unknown frequency becomes -1
        // to keep it apart from 0, which is a known empty channel.
        channels[c.channel] = c.units.value_or(-1);
    }
    EXPECT_EQ(channels, (std::map<int, long>{{1, 1465250}, {7, 0}, {500, 13000000}}));
    // Restorable and whole are separate questions: these three channels can be put back, but a
    // whole backup has to know all 500.
    EXPECT_FALSE(file.contents.whole());

    std::string unanswered;
    std::string empty;
    // Both files have 500 lines that show 0.0000, and they differ only in what follows the ">".
    // Any difference in whole() therefore comes from the scanner's channel line.
    for (int i = 1; i <= 500; ++i) {
        unanswered += "CH" + ChannelField(i) + " 0.0000 >\r\n";
        empty += "CH" + ChannelField(i) + " 0.0000 >C" + ChannelField(i) +
                 " F00000000 TF DF LF AF RF N000\r\n";
    }
    EXPECT_FALSE(LoadBackup(disk, dir.write("unanswered.txt", unanswered)).contents.whole())
        << "no answer is not an empty channel";
    EXPECT_TRUE(LoadBackup(disk, dir.write("empty.txt", empty)).contents.whole());
}

// The first line is good, and each later line breaks one rule: no channel, a decimal comma,
// channel 0, channel 501, channel 1 a second time, 1400 MHz, and a channel that is no number.
// Reading goes on after a problem, so one pass reports them all.
TEST(BackupFile, AnyBadLineRefusesTheFileAndIsNamed) {
    TempDir dir;
    StdFiles disk;
    const LoadedBackup file = LoadBackup(disk, dir.write("bad.txt", "CH001 146.5250 >OK\r\n"
                                                                    "146.5250\r\n"
                                                                    "CH002 146,5250 >\r\n"
                                                                    "CH000 146.5250 >\r\n"
                                                                    "CH501 146.5250 >\r\n"
                                                                    "CH001 155.0000 >\r\n"
                                                                    "CH003 1400.0000 >\r\n"
                                                                    "CHxyz 146.5250 >\r\n"));
    EXPECT_FALSE(Restorable(file.contents)) << "nothing of a file with a problem is restored";
    std::vector<int> lines;
    for (const BackupProblem& problem : file.contents.problems) {
        lines.push_back(problem.line);
    }
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(file.contents.problems[1].reason, "Invalid decimal separator");
    EXPECT_NE(file.contents.problems[4].reason.find("is also on line 1"), std::string::npos);
    EXPECT_NE(file.contents.problems[5].reason.find("outside 25-1300"), std::string::npos);
    // An empty file can be read but offers nothing to restore, while a missing file is a failure
    // of the load itself.
    EXPECT_FALSE(Restorable(LoadBackup(disk, dir.write("nothing.txt", "")).contents));
    EXPECT_TRUE(LoadBackup(disk, dir.file("missing.txt")).failure);
}

// Beside an earlier TXT backup, the tags kept in its "-names.csv" are read with it.
TEST(BackupFile, AnEarlierBackupTakesItsTagsFromBesideIt) {
    TempDir dir;
    StdFiles disk;
    const std::string backup = dir.write("2026-12-01_030405.txt",
                                         "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n"
                                         "CH002 155.0050 >C002 F01550050 TF DF LF AF RF N000\r\n");
    // The same path is loaded twice, before and after the names file exists, so the tags can only
    // come from that second file.
    const LoadedBackup alone = LoadBackup(disk, backup);
    EXPECT_FALSE(alone.contents.channels.at(0).tag) << "no tags kept: not known";
    EXPECT_EQ(alone.namesPath, "");
    // Channel 2 has a row with an empty Name. That is a known empty tag, which must stay apart
    // from the missing tag of the first load.
    dir.write("2026-12-01_030405-names.csv", "Location,Name,Frequency\r\n1,TOWER,146.525\r\n"
                                             "2,,155.005\r\n");
    const LoadedBackup named = LoadBackup(disk, backup);
    EXPECT_EQ(named.namesPath, dir.file("2026-12-01_030405-names.csv"));
    ASSERT_TRUE(Restorable(named.contents));
    EXPECT_EQ(named.contents.channels.at(0).tag, std::optional<std::string>("TOWER"));
    EXPECT_EQ(named.contents.channels.at(1).tag, std::optional<std::string>(""));
}

TEST(BackupFile, NamesSortByTimeAndSayWhatIsNotWhole) {
    // std::tm counts years from 1900 and months from 0, so 126 and 11 stand for December 2026.
    std::tm when{};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 1;
    when.tm_hour = 3;
    when.tm_min = 4;
    when.tm_sec = 5;
    // The number tells backups of one time apart: 1 adds nothing to the name, and 2 adds "-2"
    // before the extension.
    EXPECT_EQ(BackupName(when, 1), "2026-12-01_030405.csv");
    EXPECT_EQ(BackupName(when, 2), "2026-12-01_030405-2.csv");
    // The mark goes after the whole name, so an unfinished backup no longer ends in ".csv".
    EXPECT_EQ(PartialName("/b/2026-12-01_030405.csv"), "/b/2026-12-01_030405.csv.partial");
    EXPECT_TRUE(IsPartialName("/b/x.csv.partial"));
    EXPECT_FALSE(IsPartialName("/b/x.csv"));
    EXPECT_EQ(NamesBackupPath("/b/2026-12-01_030405.txt"), "/b/2026-12-01_030405-names.csv");
}

TEST(Messages, EachLineOfAMessageCarriesTheProgramsName) {
    // A CR LF pair is one line end, and a CR or an LF alone is one as well. A line end that closes
    // the message adds no empty line after it.
    std::ostringstream err;
    SayLines(err, "RADIO NOT FOUND\r\nPRESS [E] FOR 2S, SPEED 19200BDS");
    SayLines(err, "one\rtwo\nthree\r");
    EXPECT_EQ(err.str(), "veldrix-cli: RADIO NOT FOUND\n"
                         "veldrix-cli: PRESS [E] FOR 2S, SPEED 19200BDS\n"
                         "veldrix-cli: one\nveldrix-cli: two\nveldrix-cli: three\n");
    // The stream is emptied so that the next check sees only what SayFailure writes.
    err.str("");
    // The code gets a line of its own, then come the description and the path. The newline inside
    // the file name is written as \x0a, or the name would split the message and leave a line
    // without the program's prefix.
    SayFailure(err, Failure{28, "No space left on device"}, "/b/x\n.csv");
    EXPECT_EQ(err.str(),
              "veldrix-cli: ERR:  28\nveldrix-cli: No space left on device: /b/x\\x0a.csv\n")
        << "the name within its line";
    // Line ends of either kind become a single LF, and a missing last one is added, but an empty
    // answer stays empty and does not turn into a blank line.
    EXPECT_EQ(AnswerLines("OK\rNG\r\n"), "OK\nNG\n");
    EXPECT_EQ(AnswerLines("VR1.00"), "VR1.00\n");
    EXPECT_EQ(AnswerLines(""), "");
}

// A terminal whose input is a queue of typed lines. It counts the attempts to read, so a test can
// tell a question that was asked from one that was settled without asking.
class TypedTerminal : public Terminal {
public:
    bool inputIsTerminal() const override { return input; }
    bool errorIsTerminal() const override { return false; }
    std::optional<std::string> readLine() override {
        // Counted before the queue is looked at, so that an attempt which meets the end of input
        // counts too; the last row of the Confirmation table expects 1 for it.
        ++reads;
        if (typed.empty()) {
            return std::nullopt;
        }
        // The line is copied out first, because pop_front destroys the element that front refers
        // to.
        std::string line = typed.front();
        typed.pop_front();
        return line;
    }
    bool input = true;
    std::deque<std::string> typed;
    int reads = 0;
};

// --yes settles the matter with no terminal at all. Without it, standard input must be a terminal
// and must not be in use for the list. Refused means that nobody could be asked, and Declined that
// the question was put and the answer was not yes.
TEST(Confirmation, YesAnswersOffATerminalNobodyIsAsked) {
    struct Case {
        const char* name;
        bool yes;
        bool terminal;
        bool inputTaken;
        std::deque<std::string> typed;
        Consent consent;
        int reads;
    };
    const std::vector<Case> cases = {
        {"--yes on a terminal", true, true, false, {}, Consent::Given, 0},
        {"--yes in a script", true, false, false, {}, Consent::Given, 0},
        {"a script without --yes", false, false, false, {"y"}, Consent::Refused, 0},
        {"the list on standard input", false, true, true, {"y"}, Consent::Refused, 0},
        {"typed y", false, true, false, {"y"}, Consent::Given, 1},
        {"typed YES with blanks", false, true, false, {"  YES "}, Consent::Given, 1},
        {"typed n", false, true, false, {"n"}, Consent::Declined, 1},
        {"just Enter", false, true, false, {""}, Consent::Declined, 1},
        {"something else", false, true, false, {"ok"}, Consent::Declined, 1},
        {"end of input", false, true, false, {}, Consent::Declined, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TypedTerminal terminal;
        terminal.input = row.terminal;
        terminal.typed = row.typed;
        std::ostringstream err;
        Confirmation confirmation(terminal, err, row.yes, row.inputTaken);
        // refused() is checked before ask(), since it must already be known without a question.
        EXPECT_EQ(confirmation.refused(), row.consent == Consent::Refused);
        EXPECT_EQ(confirmation.ask("Sure?"), row.consent);
        EXPECT_EQ(terminal.reads, row.reads);
        // The question may appear just when a line is read: a run with --yes, or one that is
        // refused, must not print a prompt that nobody answers.
        EXPECT_EQ(err.str().find("Sure? [y/N]") != std::string::npos, row.reads > 0);
        // Asked once: a second question of the same run takes the same answer.
        EXPECT_EQ(confirmation.ask("Again?"), row.consent);
        EXPECT_EQ(terminal.reads, row.reads);
    }
}

// The channel named is the one under way, so one fewer is done. At 101 of 500, 100 channels took
// 20 s and 400 remain, which gives 80 s, or 1:20. At channel 1 none is done, so no time left is
// shown.
TEST(Progress, ChannelOfAllWithTheTimeLeft) {
    EXPECT_EQ(ProgressText("reading", 1, 500, 0), "reading channel 1 of 500, 0:00 elapsed");
    EXPECT_EQ(ProgressText("reading", 101, 500, 20000),
              "reading channel 101 of 500, 0:20 elapsed, 1:20 left");
    EXPECT_EQ(ProgressText("programming", 2, 2, 3725000),
              "programming channel 2 of 2, 1:02:05 elapsed, 1:02:05 left");
}

// Values such as 146.5125 have no exact binary form, so their product with 10000 may fall just
// short of the whole number. Both conversions must give the nearest unit, or equal frequencies
// would compare as different.
TEST(Units, SentAndReadFrequenciesCompareInHundredsOfHertz) {
    EXPECT_EQ(SentUnits(146.5125), 1465125);
    EXPECT_EQ(SentUnits(25.0), 250000);
    EXPECT_EQ(ReadUnits(1465125 / 10000.0), 1465125);
    EXPECT_EQ(ReadUnits(13000000 / 10000.0), 13000000);
}

TEST(Comparison, EachDifferenceIsALineOfWhatWasDoneAndWhatTheScannerHolds) {
    // The second number of each entry is its channel: 3, 7, 9, 12 and 14. They are compared with
    // the map below, which is keyed by channel.
    std::vector<ListedChannel> list(5);
    list[0] = {1, 3, 162.55, {}, std::string("WX")};     // frequency and tag differ
    list[1] = {2, 7, 146.525, {}, std::string("TOWER")}; // tag only, and it did not come
    list[2] = {3, 9, 155.005, {}, std::nullopt};         // frequency only, and it did not come
    list[3] = {4, 12, 146.52, {}, std::string("OK")};    // as held: no line
    list[4] = {5, 14, 146.55, {}, std::nullopt};         // its lockout and tone differ
    list[4].lockout = true;
    list[4].tone = 8;
    HeldChannels held;
    held[3] = {4030000, "WY", ChannelAttributes{}, {}, {}};
    held[7] = {1465250, std::nullopt, ChannelAttributes{}, {}, {}};
    // Nothing at all came for channel 9. Its list entry asks for no tag, so only the missing
    // frequency is reported.
    held[9] = {};
    held[12] = {1465200, "OK", ChannelAttributes{}, {}, {}};
    // The scanner's tag is empty and the list gives none. A tag that the list leaves out is not
    // compared, so channel 14 differs only in lockout and tone.
    held[14] = {1465500, "", ChannelAttributes{}, {}, {}};
    const std::vector<WantedChannel> wanted = WantAll(list, nullptr, {});
    std::vector<std::string> lines;
    std::vector<std::string> diff;
    const std::vector<Difference> differing = Differing(wanted, held);
    for (const Difference& d : differing) {
        // The returned vector lives until the loop over it ends, so its strings can be moved out
        // instead of copied.
        for (std::string& line : DifferenceLines(d, held, "sent")) {
            lines.push_back(std::move(line));
        }
        for (std::string& line : DiffLines(d, held)) {
            diff.push_back(std::move(line));
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "CH003 162.5500 sent, scanner holds 403.0000",
                         "CH003 tag \"WX\" sent, scanner holds \"WY\"",
                         "CH007 tag \"TOWER\" sent, scanner holds (no answer)",
                         "CH009 155.0050 sent, scanner holds (no answer)",
                         "CH014 lockout on sent, scanner holds off",
                     }));
    // The tone appears in the diff but not among the lines above, because it is never sent.
    EXPECT_EQ(diff.back(), "CH014 tone list 88.5 Hz scanner none, not programmed by veldrix-cli");
    // Channels are counted here, not lines: channel 3 has two lines and counts once. Channel 14 is
    // included for its lockout, although its tone is not programmed.
    EXPECT_EQ(ProgrammedDifferences(differing).size(), 4u);
    EXPECT_EQ(NotProgrammedNote(differing),
              "the tone of channel 14 differs from the list: veldrix-cli does not program it");
}

} // namespace
} // namespace veldrix::cli
