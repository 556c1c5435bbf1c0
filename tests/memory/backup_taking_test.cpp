// A backup taken over the line: whole only when every answer was the channel's own
// and a restore would take it whole; otherwise kept at its partial name, or not at all
// when nothing was read, and what went wrong told as data.
#include "memory/backup_file.h"
#include "memory/backup_taking.h"
#include "memory_rig.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;
using Kept = BackupTaken::Kept;

// Runs TakeBackup against the simulated scanner and checks that three things agree: how the backup
// is said to be kept, where its file really is, and the findings that explain it. Each table row
// arms a fresh rig with at most one scanner fault, stop or file failure before the read begins.
// The tests after the table look at the header as loaded from disk, a name already taken, the
// user's own file and the trial made ahead of a read. File names can be foretold because the rig's
// clock stands still at 03:15:00.
struct Row {
    const char* name;
    std::function<void(MemoryRig&)> arm;
    Kept kept;
    const char* at; // the name it is kept at in the backup folder; "" for none
    std::function<void(const BackupTaken&)> check;
};

std::vector<Row> Rows() {
    // Gives back the arming step and not the fault itself, because the scanner it is set on exists
    // only once the test has built that row's MemoryRig.
    const auto fault7 = [](sim::AnswerFault fault) {
        return [fault](MemoryRig& r) {
            r.rig.scanner->fault =
                ForReads(sim::FaultTarget::Lines, 7, Delivery::Faulty(fault, 20));
        };
    };
    return {
        {"every answer its channel's own", [](MemoryRig&) {}, Kept::Whole, "2026-12-21_031500.csv",
         [](const BackupTaken& t) {
             EXPECT_EQ(t.channels.size(), 500u);
             EXPECT_TRUE(t.read.findings.allOwn());
             EXPECT_EQ(t.read.outcome.end, TransferOutcome::End::Done);
         }},
        {"NG to channel 7's line", fault7(sim::AnswerFault::Ng), Kept::Partial,
         "2026-12-21_031500.csv.partial",
         [](const BackupTaken& t) {
             // The faulty answer costs only its own channel: the number is noted, the other
             // channels are still asked, and the table keeps 500 rows.
             EXPECT_EQ(t.read.findings.notOwn, std::vector<int>{7});
             EXPECT_EQ(t.channels.size(), 500u) << "the read goes on past it";
         }},
        {"channel 8's line in answer to channel 7", fault7(sim::AnswerFault::OtherChannel),
         Kept::Partial, "2026-12-21_031500.csv.partial",
         [](const BackupTaken& t) {
             // A table a restore would take whole, yet not the scanner's channel 7.
             EXPECT_TRUE(t.readerProblems.empty());
             EXPECT_EQ(t.read.findings.notOwn, std::vector<int>{7});
         }},
        {"no answer to channel 7", fault7(sim::AnswerFault::Silent), Kept::Partial,
         "2026-12-21_031500.csv.partial",
         [](const BackupTaken& t) { EXPECT_EQ(t.read.findings.unanswered, std::vector<int>{7}); }},
        {"a frequency a restore refuses",
         [](MemoryRig& r) { r.rig.scanner->hold(9, 6000000, "FAR"); }, Kept::Partial,
         "2026-12-21_031500.csv.partial",
         [](const BackupTaken& t) {
             // Here every answer was the channel's own, so the findings are clean and only the
             // check of what a restore would accept keeps the backup from being whole.
             ASSERT_FALSE(t.readerProblems.empty());
             EXPECT_TRUE(t.read.findings.allOwn());
         }},
        {"a stop after some channels",
         [](MemoryRig& r) { r.rig.pacer.atMs(2000, [&r] { r.rig.view.stopAsked = true; }); },
         Kept::Partial, "2026-12-21_031500.csv.partial",
         [](const BackupTaken& t) {
             EXPECT_EQ(t.read.outcome.end, TransferOutcome::End::Stopped);
             // The stop falls at 2000 ms of the virtual clock, after the first answers and before
             // the 500th. A change of the answer delay or of the pacing must leave it between the
             // two.
             EXPECT_GT(t.channels.size(), 0u);
             EXPECT_LT(t.channels.size(), 500u);
         }},
        {"the disk full after 40 rows",
         [](MemoryRig& r) { r.files.faults[""].writesBeforeFailure = 41; }, Kept::Partial,
         "2026-12-21_031500.csv.partial",
         [](const BackupTaken& t) {
             ASSERT_TRUE(t.lineLost);
             EXPECT_EQ(t.lineLost->failure.number, 28);
             // 41 writes succeed but only 40 channels are counted, since one of the writes is not
             // a channel's row.
             EXPECT_EQ(t.channels.size(), 40u) << "the read stops at the lost line";
         }},
        {"the disk full before a row",
         [](MemoryRig& r) { r.files.faults[""].writesBeforeFailure = 0; }, Kept::Nothing, "",
         [](const BackupTaken& t) {
             ASSERT_TRUE(t.lineLost);
             // With the very first write failing there is no row worth keeping, so no file is left
             // and the path stays empty, unlike the row above, which keeps its 40.
             EXPECT_TRUE(t.channels.empty());
             EXPECT_TRUE(t.path.empty());
         }},
        {"lines lost on closing",
         [](MemoryRig& r) {
             r.files.faults[""].close = Failure{5, "Input/output error"};
         },
         Kept::Partial, "2026-12-21_031500.csv.partial",
         [](const BackupTaken& t) { ASSERT_TRUE(t.nameLost) << "whole as read, not as kept"; }},
        {"no name taken at all",
         [](MemoryRig& r) {
             r.files.faults[""].commit = Failure{5, "Input/output error"};
         },
         Kept::Nothing, "",
         [](const BackupTaken& t) {
             // The same commit failure meets both attempts, first the whole name and then the
             // partial one, and each is told in a field of its own.
             ASSERT_TRUE(t.nameLost);
             ASSERT_TRUE(t.partialLost) << "nor kept at its partial name";
         }},
        {"the folder cannot be made",
         [](MemoryRig& r) { TempDir::write_to(r.dir.file("backups"), "a file"); }, Kept::Nothing,
         "",
         [](const BackupTaken& t) {
             // A plain file stands where the folder should be. That is found before the first
             // question, so the scanner is not read for a backup that has nowhere to go.
             ASSERT_TRUE(t.notOpened);
             EXPECT_TRUE(t.read.outcome.channels.empty()) << "nothing was read";
         }},
    };
}

TEST(BackupTaking, WholeOnlyWhenEveryAnswerIsTheChannelsOwn) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        MemoryRig r;
        row.arm(r);
        // With no path given, the name is made from the services' clock and put in their folder,
        // which is why the rows can state it in advance.
        const BackupTaken taken = TakeBackup(r.link, r.services(), {}, {kWhyTake, ""});
        EXPECT_EQ(taken.kept, row.kept);
        // An empty `at` must stay empty and not become the folder's own path, because it is
        // compared with the path of a backup that was not kept.
        const std::string at =
            std::string(row.at).empty() ? "" : r.dir.file("backups/" + std::string(row.at));
        EXPECT_EQ(taken.path, at);
        if (!at.empty()) {
            EXPECT_TRUE(fs::exists(at));
        }
        // Never a whole backup's name for one that is not whole.
        if (row.kept != Kept::Whole) {
            EXPECT_FALSE(fs::exists(r.dir.file("backups/2026-12-21_031500.csv")));
        }
        row.check(taken);
    }
}

TEST(BackupTaking, ItsHeaderNamesThePortTheScannerAndWhy) {
    MemoryRig r;
    const BackupTaken taken = TakeBackup(r.link, r.services(), {}, {kWhyWrite, "/home/u/vhf.txt"});
    ASSERT_TRUE(taken.whole());
    // The header is checked as loaded from the file, so writing and reading it are covered
    // together.
    const LoadedBackup loaded = LoadBackup(r.disk, taken.path);
    const BackupHeader& h = loaded.contents.header;
    EXPECT_EQ(h.port, "COM3");
    EXPECT_EQ(h.baud, 19200);
    EXPECT_EQ(h.scanner, "VR1.00");
    EXPECT_EQ(h.why, kWhyWrite);
    EXPECT_EQ(h.whyFile, "/home/u/vhf.txt");
    // The rig's local time is 03:15:00 and its offset 3600 seconds, which is written as "+01:00".
    EXPECT_EQ(h.time, "2026-12-21T03:15:00+01:00");
    EXPECT_TRUE(WholeBackup(loaded.contents));
    ASSERT_EQ(r.link.stages.size(), 1u);
    EXPECT_EQ(r.link.stages[0].kind, Stage::Kind::Backup);
    EXPECT_EQ(r.link.stages[0].channels, 500);
    // One begin and one end: the link is told when the stage is over as well as when it starts.
    EXPECT_EQ(r.link.ended, 1);
}

TEST(BackupTaking, ASecondBackupOfTheSameSecondTakesTheNextName) {
    MemoryRig r;
    const BackupTaken first = TakeBackup(r.link, r.services(), {}, {kWhyTake, ""});
    // The clock has not moved between the two calls, so both ask for the same name. The second
    // gets "-2" before the extension and the first file is not replaced.
    const BackupTaken second = TakeBackup(r.link, r.services(), {}, {kWhyTake, ""});
    EXPECT_EQ(first.path, r.dir.file("backups/2026-12-21_031500.csv"));
    EXPECT_EQ(second.path, r.dir.file("backups/2026-12-21_031500-2.csv"));
}

TEST(BackupTaking, TheUsersOwnFileIsLeftAsItWasWhenNotWhole) {
    MemoryRig r;
    // Written before the backup starts, so that `existed` is true and there is content that could
    // be lost.
    const std::string mine = r.dir.write("mine.csv", "the user's own\r\n");
    r.rig.scanner->fault =
        ForReads(sim::FaultTarget::Lines, 7, Delivery::Faulty(sim::AnswerFault::Garbage, 20));
    const BackupTaken taken = TakeBackup(r.link, r.services(), {mine}, {kWhyTake, ""});
    EXPECT_EQ(taken.kept, Kept::Partial);
    EXPECT_TRUE(taken.existed);
    // The partial file stands beside the user's file under the longer name, not in the backups
    // folder.
    EXPECT_EQ(taken.path, mine + ".partial");
    EXPECT_EQ(TempDir::read(mine), "the user's own\r\n");
}

TEST(BackupTaking, WhetherItCanBeMadeIsFoundWithoutLeavingAFile) {
    MemoryRig r;
    EXPECT_FALSE(BackupCannotBeMade(r.services(), {}));
    // is_empty throws for a path that does not exist, so this also asks that the folder is there
    // after the trial, with nothing in it.
    EXPECT_TRUE(fs::is_empty(r.dir.file("backups")));
    r.files.faults[""].open = Failure{13, "Permission denied"};
    const std::optional<FileTrouble> trouble = BackupCannotBeMade(r.services(), {});
    ASSERT_TRUE(trouble);
    EXPECT_EQ(trouble->failure.number, 13);
    // The trouble names the file the backup would have been given, worked out from the clock
    // although nothing was opened.
    EXPECT_EQ(trouble->path, r.dir.file("backups/2026-12-21_031500.csv"));
}

} // namespace
} // namespace veldrix::testing
