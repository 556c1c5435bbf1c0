// restore against the scripted scanner: its own backup first, frequency and tag put
// back, a read to compare, and plain words when it stops half-way; and a stop by a
// signal in every phase of a command.
#include "channels/backup_form.h"
#include "channels/text_forms.h"
#include "cli_rig.h"
#include "crlf_lines.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kHangUp = 1; // SIGHUP's number, which Windows has no name for

// What the scanner holds of each channel: frequency and tag.
std::map<int, std::pair<long, std::string>> Held(const CliRig& rig) {
    std::map<int, std::pair<long, std::string>> held;
    for (int i = 1; i <= 500; ++i) {
        const sim::Channel& c = rig.scanner.channel(i);
        // A channel with neither frequency nor tag is left out, so a cleared channel and one that
        // was never filled compare as equal. A channel with only a tag is kept.
        if (c.frequency != 0 || !c.tag.empty()) {
            held[i] = {c.frequency, c.tag};
        }
    }
    return held;
}

// Fills the 50 channels 1, 11, 21 and so on to 491, each with a frequency of its own: channel 11
// gets 1400000 + 11 * 125 = 1401375, which is 140.1375 MHz. Every second one has a tag, so 1 and
// 21 do and 11 does not. The tests rely on these counts and values.
void FillScanner(CliRig& rig) {
    for (int i = 1; i <= 500; i += 10) {
        sim::Channel c = rig.scanner.channel(i);
        c.frequency = 1400000 + i * 125L;
        c.tag = i % 20 == 1 ? "TAG " + std::to_string(i) : "";
        // Lockout on channels 11 and 21 can be restored, while the tone on channel 31 cannot. The
        // tests look for both outcomes.
        c.lockout = i == 11 || i == 21;
        c.tone = i == 31 ? 12 : 0;
        rig.scanner.setChannel(i, c);
    }
}

// The scanner holds other things than the backup shows.
void ChangeScanner(CliRig& rig) {
    for (int i = 1; i <= 30; ++i) {
        // A new Channel, not the one held, so the lockouts of 11 and 21 are wiped as well.
        // Channels that were empty, such as 2, now hold something that only a clear can take away.
        sim::Channel c;
        c.frequency = 4000000 + i;
        c.tag = "OTHER";
        rig.scanner.setChannel(i, c);
    }
}

// Starts each test with a scanner that no longer matches its backup. The order matters: the backup
// and `before` are both taken from the filled scanner, and only then is it changed, so a full
// restore must lead back to `before`.
class CliRestoring : public ::testing::Test {
protected:
    CliRestoring() {
        FillScanner(rig);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(rig.run({"backups", "--take"}), 0) << rig.err.str();
        backup = InFolder(rig, "2026-12-21_030000.csv");
        before = Held(rig);
        ChangeScanner(rig);
    }
    CliRig rig;
    std::string backup;
    std::map<int, std::pair<long, std::string>> before;
};

TEST_F(CliRestoring, PutsBackFrequenciesAndTagsAndSaysWhatItCannot) {
    ASSERT_EQ(rig.run({"restore", "latest", "--yes"}), 0) << rig.err.str();
    // This also covers the channels the backup shows as empty: 2 to 10 held OTHER and must be
    // gone, which takes the clear and not just the programming of 50 channels.
    EXPECT_EQ(Held(rig), before);
    const std::string err = rig.err.str();
    EXPECT_TRUE(
        Holds(err, "the newest whole backup is " + backup + ", taken 2026-12-21T03:00:00+00:00"));
    EXPECT_TRUE(Holds(err, "the scanner's channels are saved in " +
                               InFolder(rig, "2026-12-21_030000-2.csv")))
        << "its own backup, first";
    // The lockouts come back with their channels; the tone, which no command sets, does not.
    EXPECT_TRUE(Holds(err, "tone of 1 channel is not restored: no documented command sets it"));
    // ChangeScanner had wiped both lockouts, so finding them here shows that the restore set them
    // again.
    EXPECT_TRUE(rig.scanner.channel(11).lockout && rig.scanner.channel(21).lockout);
    EXPECT_FALSE(rig.scanner.channel(1).lockout);
    EXPECT_TRUE(Holds(err, "restored 50 channels on a cleared scanner"));
    // Frequency and tag are compared on all 500 channels, since the cleared ones must be seen to
    // be empty. The attributes are compared only on the 50 that were programmed.
    EXPECT_TRUE(Holds(err, "verified the frequency and tag of 500 channels and the mode, lockout, "
                           "delay and attenuator of 50: the scanner holds them as the backup "
                           "shows them"));
    // The blank at the end picks the lines that set a tag, since a line that asks for one ends
    // with the number. Channel 1's tag must have been set exactly once.
    EXPECT_EQ(rig.sent("TA C 001 "), std::vector<std::string>{"TA C 001 TAG 1"});
    const BackupContents own = ReadBackup(TempDir::read(InFolder(rig, "2026-12-21_030000-2.csv")));
    ASSERT_TRUE(own.whole());
    // OTHER is what ChangeScanner left, so this backup was read before the clear and the restore
    // altered anything.
    EXPECT_EQ(own.channels[0].tag, std::optional<std::string>("OTHER")) << "as it was before";
}

TEST_F(CliRestoring, AChannelThatDoesNotHoldWhatWasRestoredFailsTheVerify) {
    // Channel 11 will not take what is programmed. After the clear it therefore still holds 0,
    // while the backup shows 1401375, and the verify must report that one channel and end with
    // status 4.
    rig.stuck = {11};
    EXPECT_EQ(rig.run({"restore", backup, "--yes", "--no-backup"}), 4);
    EXPECT_EQ(rig.out.str(), "CH011 140.1375 restored, scanner holds 0.0000\n");
    EXPECT_TRUE(Holds(rig.err.str(), "verify failed: channels 11 do not hold what the backup "
                                     "shows"));
    EXPECT_TRUE(rig.sent("PM0").size() > 1 && rig.sent("MA")[0] == "MA001")
        << "--no-backup: the first read is the restore's own";
}

// Stopped after its clear, it says which channels are empty now; the same restore again
// finishes the job.
TEST_F(CliRestoring, StoppedAfterItsClearItSaysWhatIsEmptyAndAgainFinishes) {
    // Only lines that set a channel are counted, so the signal comes with the third of them, which
    // is channel 21. That channel is still finished, and 31 is the first one left out.
    int programmed = 0;
    rig.onLine = [&](const std::string& line) {
        // The length is tested before the counter goes up, because "PM001" alone only asks for a
        // channel. Such a line must not bring the stop forward.
        if (line.rfind("PM", 0) == 0 && line.size() > 6 && ++programmed == 3) {
            rig.stop.raise(SIGINT);
        }
    };
    // 130 is 128 plus the number of SIGINT, 2, the shell's usual status for a program ended by a
    // signal.
    EXPECT_EQ(rig.run({"restore", backup, "--yes"}), 130);
    const std::string err = rig.err.str();
    EXPECT_TRUE(Holds(err, "veldrix-cli: stopped"));
    EXPECT_TRUE(Holds(err, "channels programmed: 1, 11, 21; not programmed: 31, 41, "));
    EXPECT_TRUE(Holds(err, "the scanner was cleared: channels 31, 41, 51, "));
    EXPECT_TRUE(Holds(err, ", which the backup holds, are now empty; running the same restore "
                           "again finishes the job: veldrix-cli restore " +
                               backup));
    // ChangeScanner did not touch channel 31, which held 1403875 until this run. The 0 can only
    // come from the clear.
    EXPECT_EQ(rig.held(31), 0) << "empty, as said";

    // The second run needs a stop that has not been raised, or it would end as the first did. The
    // hook goes too, so nothing interrupts the run.
    rig.onLine = nullptr;
    rig.stop = FakeStop();
    ASSERT_EQ(rig.run({"restore", backup, "--yes"}), 0) << rig.err.str();
    EXPECT_EQ(Held(rig), before);
}

// The question names the backup it takes, its time and why it was taken; the backup a
// restore takes first records why it was taken, and the list of backups shows it.
TEST_F(CliRestoring, ItsQuestionNamesTheBackupItsTimeAndWhy) {
    // A terminal and no --yes, so the restore has to ask. The typed n ends it with status 1.
    rig.terminal.input = true;
    rig.terminal.typed = {"n"};
    EXPECT_EQ(rig.run({"restore", "latest"}), 1);
    EXPECT_TRUE(Holds(rig.err.str(), "the newest whole backup is " + backup +
                                         ", taken 2026-12-21T03:00:00+00:00 by backups --take\n"));
    EXPECT_TRUE(Holds(rig.err.str(), "veldrix-cli: restore puts the scanner back as " + backup +
                                         " shows it (taken 2026-12-21T03:00:00+00:00 by backups "
                                         "--take): the scanner is cleared, then given each "
                                         "channel's frequency, tag, mode, lockout, delay and "
                                         "attenuator; the clear takes away every trunk flag, "
                                         "record flag and tone the scanner holds, and no "
                                         "command is known that sets them again (the backup "
                                         "taken first keeps them). Go on? [y/N] "));
    // AC is the line that clears the scanner. Declining must come before it, since a clear cannot
    // be taken back.
    EXPECT_TRUE(rig.sent("AC").empty());

    ASSERT_EQ(rig.run({"restore", backup, "--yes"}), 0) << rig.err.str();
    // The name still ends in "-2", right after the fixture's own backup, so the declined run above
    // left no backup behind.
    const BackupContents own = ReadBackup(TempDir::read(InFolder(rig, "2026-12-21_030000-2.csv")));
    EXPECT_EQ(own.header.why, "restore");
    EXPECT_EQ(own.header.whyFile, backup);
    // The output is emptied so that the two checks below read only the list of backups.
    rig.out.str("");
    ASSERT_EQ(rig.run({"backups"}), 0);
    EXPECT_TRUE(Holds(rig.out.str(), "  restore  " + InFolder(rig, "2026-12-21_030000-2.csv")));
    EXPECT_TRUE(Holds(rig.out.str(), "  take     " + backup));
}

// A clear the scanner answers otherwise than OK: nothing is programmed after it, and
// what the clear may have left is said.
TEST_F(CliRestoring, AClearNotAnsweredOkProgramsNothing) {
    struct Row {
        const char* name;
        sim::AnswerFault answer;
        const char* says;
    };
    const std::vector<Row> rows = {
        {"ERR", sim::AnswerFault::Err, "veldrix-cli: ERR\n"},
        {"NG", sim::AnswerFault::Ng, "veldrix-cli: NG\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rows use the fixture's one rig, so the messages are emptied here and the counts of
        // sent lines below are compared with their values before the run.
        rig.err.str("");
        rig.simulated.fault = ForLine("AC", Delivery::Faulty(row.answer, 20));
        const std::size_t clears = rig.sent("AC").size();
        // Counts the lines that set a channel. "PM001" has five characters and only asks, so just
        // the longer lines count.
        const auto programmed = [&] {
            std::size_t n = 0;
            for (const std::string& line : rig.sent("PM")) {
                n += line.size() > 5 ? 1 : 0;
            }
            return n;
        };
        // This local count hides the fixture's member of the same name for the rest of the loop
        // body.
        const std::size_t before = programmed();
        EXPECT_EQ(rig.run({"restore", backup, "--yes", "--no-backup"}), 1);
        const std::string err = rig.err.str();
        EXPECT_TRUE(Holds(err, "the scanner did not clear its channels; it answered:\n"));
        EXPECT_TRUE(Holds(err, row.says));
        // An answer other than OK does not prove that the channels are still there, so those the
        // backup would have filled are named as possibly lost.
        EXPECT_TRUE(Holds(err, "the scanner may be cleared: channels 1, 11, 21, "));
        // Exactly one more AC: a clear that was not confirmed is not sent again.
        EXPECT_EQ(rig.sent("AC").size(), clears + 1);
        EXPECT_EQ(programmed(), before) << "no channel programmed after the clear";
        EXPECT_FALSE(Holds(err, "on a cleared scanner")) << err;
    }
}

TEST_F(CliRestoring, AnOwnBackupThatIsNotWholeRestoresNothing) {
    rig.simulated.fault =
        ForReads(sim::FaultTarget::Lines, 7, Delivery::Faulty(sim::AnswerFault::Err, 20));
    // Taken after the fixture changed the scanner, so the comparison at the end shows that the
    // failed run wrote nothing, not that something was put back.
    const auto changed = Held(rig);
    EXPECT_EQ(rig.run({"restore", backup, "--yes"}), 3);
    EXPECT_TRUE(Holds(rig.err.str(), "is not complete: nothing was restored"));
    // The restore's own backup is the only record of what the scanner holds now. While it is
    // incomplete the clear must not go out.
    EXPECT_TRUE(rig.sent("AC").empty());
    EXPECT_EQ(Held(rig), changed);
}

// A backup that does not know every channel clears nothing: what it knows is put back,
// an empty tag it shows is told (no command is known to clear one), the rest is left.
TEST(CliRestorePartly, WhatTheBackupDoesNotKnowIsLeftAndSaid) {
    CliRig rig;
    std::vector<BackupChannel> rows;
    for (int i = 1; i <= 500; ++i) {
        BackupChannel row;
        row.channel = i;
        // Channels 1 and 2 have a frequency, and the others are 0, which means known to be empty.
        // Only channel 100 loses its value below, and that one gap is enough to make the backup
        // not whole.
        row.units = i == 1 ? 1465250 : i == 2 ? 1550050 : 0;
        row.tag = i == 2 ? "FIRE" : "";
        row.tagLine = "TA C " + ChannelField(i) + " " + *row.tag;
        if (i == 100) {
            row.units.reset(); // its answer was not its own
            row.channelLine = "ERR";
        }
        rows.push_back(row);
    }
    const std::string backup = rig.dir.write("partly.csv", BackupTable(BackupHeader{}, rows));
    sim::Channel old;
    old.frequency = 4000000;
    old.tag = "OLD";
    // One channel for each case: 1 is programmed over, 3 is empty in the backup, and 100 is
    // unknown to it. All three start with the same old contents, so what is left shows how each
    // was treated.
    for (int channel : {1, 3, 100}) {
        rig.scanner.setChannel(channel, old);
    }
    ASSERT_EQ(rig.run({"restore", backup, "--yes", "--no-backup"}), 0) << rig.err.str();
    // A clear would also erase channel 100, and the backup could not give it back.
    EXPECT_TRUE(rig.sent("AC").empty());
    EXPECT_EQ(rig.held(1), 1465250);
    EXPECT_EQ(rig.scanner.channel(2).tag, "FIRE");
    EXPECT_EQ(rig.held(3), 4000000) << "empty in the backup: left";
    EXPECT_EQ(rig.held(100), 4000000) << "not known: left";
    const std::string err = rig.err.str();
    EXPECT_TRUE(Holds(err, "the backup does not know what channels 100 held: they are left as "
                           "they are on the scanner"));
    // The ranges leave out 100, because it is not known to be empty and has a message of its own.
    EXPECT_TRUE(Holds(err, "empty in the backup, left as they are on the scanner: channels 3-99, "
                           "101-500"));
    EXPECT_TRUE(Holds(err, "restored 2 channels\n"));
    // The backup shows channel 1 without a tag: its old one is cleared, and compared.
    EXPECT_EQ(rig.sent("TA C 001 "), std::vector<std::string>{"TA C 001                 "});
    EXPECT_TRUE(Holds(err, "verified the frequency and tag of 2 channels: the scanner holds them "
                           "as the backup shows them"));
}

// A whole backup table of the scanner, each row as `change` leaves it: channel 2 holds
// 155.0050 MHz and the tag "FIRE", the others nothing.
std::string WholeTable(const std::function<void(BackupChannel&)>& change) {
    std::vector<BackupChannel> rows;
    for (int i = 1; i <= 500; ++i) {
        BackupChannel row;
        row.channel = i;
        row.units = i == 2 ? 1550050 : 0;
        row.tag = i == 2 ? "FIRE" : "";
        row.attributes = ChannelAttributes{};
        // The change is made before the two recorded lines are built, so they agree with the
        // altered row. It may take away the units, which are then written as 0, but not the tag,
        // which is read below without a check.
        change(row);
        char line[64];
        // The number is padded to eight digits as in the scanner's answer, so channel 2 becomes
        // "C002 F01550050". The line is far shorter than the 64 bytes.
        std::snprintf(line, sizeof line, "C%03d F%08ld TF DF LF AF RF N000", i,
                      row.units.value_or(0));
        row.channelLine = line;
        row.tagLine = "TA C " + ChannelField(i) + (row.tag->empty() ? "" : " " + *row.tag);
        rows.push_back(row);
    }
    BackupHeader header;
    // A fixed time keeps the table the same from run to run.
    header.time = "2026-12-21T03:00:00+00:00";
    return BackupTable(header, rows);
}

// Files that restore refuses: nothing opened, nothing sent, the scanner not cleared.
TEST(CliRestoreRefuses, FilesThatAreNoWholeRecord) {
    struct Row {
        const char* name;
        std::string bytes; // "" for the folder's latest, which has none
        const char* says;
        bool oneLine = false; // all it says
    };
    const auto channel2 = [](std::function<void(BackupChannel&)> change) {
        return WholeTable([change](BackupChannel& row) {
            if (row.channel == 2) {
                change(row);
            }
        });
    };
    std::string unanswered;
    for (int i = 1; i <= 500; ++i) {
        unanswered += "CH" + ChannelField(i) + " 0.0000 >\r\n";
    }
    // The rows run from files that are no backup at all to sound tables with one value the scanner
    // could not take. 6000000 units are 600 MHz, which lies within 25-1300 but between the
    // receiver's bands, so a check of the outer limits alone would let it through.
    const std::vector<Row> rows = {
        {"a table cut short",
         "VELDRIX backup,1,channels,500\r\nChannel,Frequency\r\n1,146.5250\r\n",
         "no end line (VELDRIX backup end): the file is cut short"},
        {"lines of channels that never answered", unanswered,
         "knows the frequency of no channel: nothing was sent"},
        {"a list, not a backup: one line, and the command that programs it", "146.52\r\n",
         "b.txt is not a backup but a list of frequencies (or another file): nothing was sent "
         "(veldrix-cli write ",
         true},
        {"CHIRP's CSV, not a backup", "Location,Name,Frequency\r\n1,TOWER,118.7000\r\n",
         "b.txt is not a backup but a CHIRP CSV list: nothing was sent", true},
        {"a frequency outside the receiver's bands, which write refuses",
         channel2([](BackupChannel& row) { row.units = 6000000; }),
         "b.txt line 4: channel 002: 600.0000 MHz is outside the receiver's bands (25-512, "},
        {"a tag of 26 characters",
         channel2([](BackupChannel& row) { row.tag = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; }),
         "b.txt line 4: channel 002: its tag has 26 characters, the scanner's hold 16 at most"},
        {"a control character in a tag",
         channel2([](BackupChannel& row) { row.tag = "A\x1b[2JB"; }),
         "b.txt line 4: channel 002: its tag holds a control character, which no command line "
         "can carry"},
        {"no whole backup in the folder", "", "no whole backup in "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        // Empty bytes stand for no file: the command then asks for "latest" in a folder without a
        // backup.
        const std::string file =
            row.bytes.empty() ? std::string("latest") : rig.dir.write("b.txt", row.bytes);
        EXPECT_EQ(rig.run({"restore", file, "--yes"}), 5);
        EXPECT_TRUE(Holds(rig.err.str(), row.says)) << rig.err.str();
        if (row.oneLine) {
            const std::string err = rig.err.str();
            // Counting the newlines shows that the one message is all that was said, with no list
            // of bad lines after it.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        // The file is judged before the port is opened, so a bad file never reaches the scanner.
        EXPECT_EQ(rig.port.openCount, 0);
    }
}

// The verify says only what it compared: a tag on a channel without a frequency, which
// is not restored, is not among the tags verified.
TEST(CliRestoreTags, TheVerifyCountsOnlyTheTagsItCompared) {
    CliRig rig;
    const std::string backup = rig.dir.write("b.csv", WholeTable([](BackupChannel& row) {
                                                 // Two channels get a tag but no frequency. The tags
                                                 // of the other 498 are compared, and only channel 2
                                                 // has a frequency, so the attributes are compared on
                                                 // one channel.
                                                 if (row.channel == 3 || row.channel == 4) {
                                                     row.tag = "NO FREQUENCY";
                                                 }
                                             }));
    ASSERT_EQ(rig.run({"restore", backup, "--yes", "--no-backup"}), 0) << rig.err.str();
    EXPECT_TRUE(Holds(rig.err.str(), "the tags of channels 3-4, which hold no frequency, are not "
                                     "restored\n"));
    EXPECT_TRUE(Holds(rig.err.str(),
                      "verified the frequency of 500 channels, the tag of 498 and the "
                      "lockout, delay and attenuator of 1: the scanner holds them "
                      "as the backup shows them\n"))
        << rig.err.str();
}

// A row whose Tag is not the tag its recorded answer gives (a spreadsheet made "123" of
// "00123") is named before anything is programmed; its Tag is what is programmed.
TEST(CliRestoreTags, ARowWhoseTagIsNotItsAnswersIsNamedBeforeItIsProgrammed) {
    CliRig rig;
    const std::string table = WholeTable([](BackupChannel& row) {
        // At first the Tag and the recorded answer both say 123. The answer alone is changed back
        // below, which gives the mismatch.
        if (row.channel == 2) {
            row.tag = "123";
        }
    });
    // The answer as the scanner gave it, kept beside the Tag a spreadsheet changed.
    std::string bytes = table;
    const std::string row2 = "TA C 002 123";
    // The search includes "TA C 002", so it finds the recorded answer and not the Tag column. If
    // the text were not there, replace would throw std::out_of_range, and the test could not go on
    // with an unchanged table.
    bytes.replace(bytes.find(row2), row2.size(), "TA C 002 00123");
    const std::string backup = rig.dir.write("b.csv", bytes);
    std::size_t saidBeforePm = std::string::npos;
    rig.onLine = [&](const std::string& line) {
        // Only the first line that sets a channel is noted. The length of the messages at that
        // moment marks what the user had been told by then.
        if (line.rfind("PM", 0) == 0 && line.size() > 5 && saidBeforePm == std::string::npos) {
            saidBeforePm = rig.err.str().size();
        }
    };
    ASSERT_EQ(rig.run({"restore", backup, "--yes", "--no-backup"}), 0) << rig.err.str();
    const std::string said = backup + " line 4: channel 2's Tag \"123\" is not the tag its "
                                      "recorded answer gives (\"00123\"), as when a spreadsheet "
                                      "changes a tag: \"123\" is the one programmed\n";
    const std::size_t at = rig.err.str().find(said);
    ASSERT_NE(at, std::string::npos) << rig.err.str();
    // The warning has to begin before that mark, while there is still time to stop the command.
    EXPECT_LT(at, saidBeforePm) << "said before anything is programmed";
    EXPECT_EQ(rig.scanner.channel(2).tag, "123");
}

// A hang-up in each phase of a command ends it after the channel under way, says what
// was done and what not, and leaves every file the user had as it was.
TEST(CliHangUpPhases, EachPhaseEndsWith129AndTheUsersFilesAsTheyWere) {
    struct Row {
        const char* name;
        std::vector<std::string> args;                             // LIST, BACKUP: the rig's files
        std::function<bool(const std::string& line, int seen)> at; // `seen`: that line before
        std::vector<std::string> says;
        bool reportReplaced = false; // the write was done: its report is new, and whole
        const char* notSaid = nullptr;
    };
    // Fires the first time the wanted line is sent.
    const auto line = [](const std::string& wanted) {
        return [wanted](const std::string& l, int seen) { return l == wanted && seen == 0; };
    };
    // Fires after the line has been sent the given number of times. With 1 it is the second MA001
    // of the run, which in these rows belongs to the verify.
    const auto again = [](const std::string& wanted, int times) {
        return [wanted, times](const std::string& l, int seen) {
            return l == wanted && seen == times;
        };
    };
    // Each row picks its phase by the line being sent. "PM002 " with its blank is the line that
    // sets channel 2, and as the channel under way is finished, the message gives 1-2 as
    // programmed and only 3 as not.
    const std::vector<Row> rows = {
        {"write, during the probe: no backup was made, and none is named",
         {"write", "LIST", "--yes"},
         line("VR"),
         {"no backup was made: not a channel was read; nothing was programmed"},
         false,
         "the backup in "},
        {"write, during its backup",
         {"write", "LIST", "--yes"},
         line("TA C 100"),
         {"is not complete: nothing was programmed", "is kept in "}},
        {"write, while programming",
         {"write", "LIST", "--yes", "--no-backup"},
         [](const std::string& l, int) { return l.rfind("PM002 ", 0) == 0; },
         {"no report was written", "channels programmed: 1-2; not programmed: 3"}},
        {"write, during its verify",
         {"write", "LIST", "--yes", "--no-backup", "--verify"},
         again("MA001", 1),
         {"the verify is not complete"},
         true},
        {"restore, after its clear",
         {"restore", "BACKUP", "--yes", "--no-backup"},
         [](const std::string& l, int) { return l.rfind("PM001 ", 0) == 0; },
         {"the scanner was cleared: channels 11, 21"}},
        {"restore, during its verify",
         {"restore", "BACKUP", "--yes", "--no-backup"},
         again("MA001", 1),
         {"restored 50 channels", "the restore is not verified"}},
        {"read", {"read", "-o", "BACKUP"}, line("MA100"), {"is kept in "}},
        {"backups --take", {"backups", "--take"}, line("TA C 100"), {"is kept in "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        FillScanner(rig);
        fs::create_directory(rig.dir.file("lists"));
        const std::string list = rig.dir.write("lists/vhf.txt", "146.52\r\n155.005\r\n162.55\r\n");
        // write puts its report under this name beside the list. An older report is already there,
        // and a run that does not finish its programming must leave it alone.
        const std::string report = rig.dir.write("lists/Output.txt", "CH001 146.5200 >OK\r\n");
        std::string whole;
        // Records the filled scanner in the text form of backup, one line for each channel with
        // its answer. The units divided by 10000 give the MHz, so 1400125 becomes 140.0125.
        for (int i = 1; i <= 500; ++i) {
            char answer[64];
            std::snprintf(answer, sizeof answer, "C%03d F%08ld TF DF LF AF RF N000", i,
                          rig.held(i));
            whole += ChannelFileLine(i, static_cast<double>(rig.held(i)) / 10000, answer) + "\r\n";
        }
        const std::string backup = rig.dir.write("whole.txt", whole);
        std::vector<std::string> args;
        for (const std::string& arg : row.args) {
            // LIST and BACKUP become the paths of this row's files, which do not exist yet when
            // the table is written. All other words are passed on as they are.
            args.push_back(arg == "LIST" ? list : arg == "BACKUP" ? backup : arg);
        }
        std::map<std::string, int> seen;
        bool raised = false;
        rig.onLine = [&](const std::string& l) {
            // The hook sees how often the line was sent before this time, because the count goes
            // up only afterwards. The flag keeps the signal to one for each run.
            if (!raised && row.at(l, seen[l])) {
                raised = true;
                rig.stop.raise(kHangUp);
            }
            ++seen[l];
        };
        // 129 is 128 plus the hang-up's number, 1.
        EXPECT_EQ(rig.run(args), 129);
        // Shows that the phase was really reached, so the status cannot come from a command that
        // never sent the expected line.
        EXPECT_TRUE(raised);
        EXPECT_TRUE(Holds(rig.err.str(), "veldrix-cli: stopped"));
        for (const std::string& part : row.says) {
            EXPECT_TRUE(Holds(rig.err.str(), part));
        }
        if (row.notSaid != nullptr) {
            EXPECT_FALSE(Holds(rig.err.str(), row.notSaid));
        }
        EXPECT_EQ(TempDir::read(list), "146.52\r\n155.005\r\n162.55\r\n");
        // For read, this file is also the one named with -o. The interrupted read must keep its
        // part elsewhere and leave the old contents as they were.
        EXPECT_EQ(TempDir::read(backup), whole);
        if (row.reportReplaced) {
            // Three lines, one for each frequency in the list: the programming was done, so its
            // report is complete even though the verify was cut off.
            EXPECT_EQ(CrLfLines(TempDir::read(report)).size(), 3u);
        } else {
            EXPECT_EQ(TempDir::read(report), "CH001 146.5200 >OK\r\n");
        }
        for (const auto& entry : fs::directory_iterator(rig.dir.path())) {
            // rfind from position 0 tests how the name begins. A leading dot marks a new file that
            // was never finished.
            EXPECT_FALSE(entry.path().filename().string().rfind(".", 0) == 0)
                << "nothing of a new file left: " << entry.path();
        }
    }
}

// A report that cannot be written whole leaves the old one, and says the channels went.
TEST(CliReport, AReportWhoseCloseFailsLeavesTheOldOne) {
    CliRig rig;
    fs::create_directory(rig.dir.file("lists"));
    const std::string list = rig.dir.write("lists/vhf.txt", "146.52\r\n");
    const std::string report = rig.dir.write("lists/Output.txt", "the last report\r\n");
    FaultyFiles files(rig.disk);
    // Only the close fails, after the writes went well. An error can show up this late, so the new
    // report may not take the old one's place until its close has succeeded.
    files.faults[report].close = Failure{5, "Input/output error"};
    cli::StdioFiles stdio(files, rig.in, rig.out);
    EXPECT_EQ(rig.runWith(stdio, {"write", list, "--yes", "--no-backup", "--report", report}), 5);
    // The scanner was programmed before the report failed, which is why the message has to say
    // both things.
    EXPECT_EQ(rig.held(1), 1465200) << "programmed";
    EXPECT_TRUE(Holds(rig.err.str(), "Input/output error: " + report));
    EXPECT_TRUE(Holds(rig.err.str(), "the channels were programmed, but no report was written: " +
                                         report + " is left as it was"));
    EXPECT_EQ(TempDir::read(report), "the last report\r\n");
    // Stops the test here if no such file was ever opened, since the next check follows the
    // pointer.
    ASSERT_NE(files.last(report), nullptr);
    // The new file was given up and not put in place, which agrees with the old text still being
    // there.
    EXPECT_NE(files.last(report)->end, FaultyFiles::End::Committed);
}

} // namespace
} // namespace veldrix::testing
