// The scripted files of the tests, on real ones: each fault fails where it says, and
// the real file keeps what a real failure there would leave.
#include "fakes.h"
#include "platform/std/std_files.h"
#include "temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

using testing::FaultyFiles;
using testing::TempDir;

// Runs FaultyFiles over a real StdFiles in a fresh temporary folder, so a scripted fault can be
// checked twice: in the record the fake keeps and in the bytes on disk. A test sets its faults
// before it opens the file, then writes, closes and commits through the handle it gets back.
// last() finds the record by the path the file was opened under. How a file ended can depend on
// its handle being gone, so some checks wait until an inner scope has dropped it.
const std::string kOld = "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n";
// Expected but not armed: the row that lets two writes through sets only a count, and the fake
// supplies this failure itself.
const Failure kFull{28, "No space left on device"};
const Failure kIo{5, "Input/output error"};
const Failure kCrossDevice{18, "Invalid cross-device link"};

// Each row arms at most one fault and then makes the same calls, so a difference in the results
// comes from that fault alone. An empty MaybeFailure means the call succeeds.
TEST(FaultyFiles, EachFaultStopsAReplacementWhereItSaysAndTheFileStaysAsItWas) {
    struct Row {
        const char* name;
        std::function<void(FaultyFiles::Faults&)> arm;
        MaybeFailure atOpen;   // replace() fails with this
        MaybeFailure atWrite;  // the third write fails with this
        MaybeFailure atClose;  // close() fails with this
        // A commit after a failed write or close repeats that earlier failure, so a caller that
        // ignored it still cannot replace the target.
        MaybeFailure atCommit; // commit() fails with this
        std::string bytes;     // what the record holds
        FaultyFiles::End end;  // how the record ends, once the file is dropped
    };
    // Lines are passed without an ending; writeLine() adds the CR LF that the record holds.
    const std::string two = "CH001 >OK\r\nCH002 >OK\r\n";
    const std::string three = two + "CH003 >OK\r\n";
    const std::vector<Row> rows = {
        {"no fault",
         [](FaultyFiles::Faults&) {},
         {},
         {},
         {},
         {},
         three,
         FaultyFiles::End::Committed},
        {"the file cannot be made",
         [](FaultyFiles::Faults& f) { f.open = kIo; },
         kIo,
         {},
         {},
         {},
         {},
         FaultyFiles::End::Open},
        {"the third write fails",
         [](FaultyFiles::Faults& f) { f.writesBeforeFailure = 2; },
         {},
         kFull,
         {},
         kFull,
         two,
         FaultyFiles::End::Discarded},
        {"only the close fails",
         [](FaultyFiles::Faults& f) { f.close = kIo; },
         {},
         {},
         kIo,
         kIo,
         three,
         FaultyFiles::End::Discarded},
        {"the rename fails",
         [](FaultyFiles::Faults& f) { f.commit = kCrossDevice; },
         {},
         {},
         {},
         kCrossDevice,
         three,
         FaultyFiles::End::Discarded},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        StdFiles disk;
        FaultyFiles files(disk);
        const std::string target = dir.write("scanner.txt", kOld);
        // Must come before replace(), the only call in which the open fault can show.
        row.arm(files.faults[target]);
        {
            NewFileResult made = files.replace(target);
            EXPECT_EQ(made.failure, row.atOpen);
            // With no file there is no record either, so this row's `bytes` and `end` are not
            // looked at and the checks below would fail on a null record.
            if (!made.file) {
                EXPECT_TRUE(files.written.empty());
                EXPECT_EQ(TempDir::read(target), kOld);
                continue;
            }
            EXPECT_FALSE(made.file->writeLine("CH001 >OK"));
            EXPECT_FALSE(made.file->writeLine("CH002 >OK"));
            EXPECT_EQ(made.file->writeLine("CH003 >OK"), row.atWrite);
            EXPECT_EQ(made.file->close(), row.atClose);
            // Called whatever the write and the close returned, to show that the commit is refused
            // after them.
            EXPECT_EQ(made.file->commit(), row.atCommit);
        }
        ASSERT_NE(files.last(target), nullptr);
        EXPECT_EQ(files.last(target)->how, "replace");
        EXPECT_EQ(files.last(target)->bytes, row.bytes);
        EXPECT_EQ(files.last(target)->end, row.end);
        // Only a commit that succeeds changes the target; in the other rows it still holds the old
        // line.
        EXPECT_EQ(TempDir::read(target), row.end == FaultyFiles::End::Committed ? three : kOld);
        // The one entry is the target itself; a leftover temporary file would make it two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing written is left beside the file";
    }
}

TEST(FaultyFiles, AWriterThatFailsOnlyOnCloseHasWrittenEverything) {
    TempDir dir;
    StdFiles disk;
    FaultyFiles files(disk);
    const std::string report = dir.file("Output.txt");
    files.faults[""].close = kIo; // every file
    CreateResult made = files.create(report);
    ASSERT_TRUE(made.writer);
    EXPECT_FALSE(made.writer->writeLine("CH001 146.5250 >OK"));
    EXPECT_EQ(made.writer->close(), kIo);
    EXPECT_EQ(TempDir::read(report), "CH001 146.5250 >OK\r\n");
    ASSERT_NE(files.last(report), nullptr);
    EXPECT_EQ(files.last(report)->how, "create");
    // The record says Closed although close() returned a failure, so `end` alone does not tell
    // whether the close worked.
    EXPECT_EQ(files.last(report)->end, FaultyFiles::End::Closed);
}

TEST(FaultyFiles, KeptAndPlacedFilesAreRecordedWhereTheyWent) {
    TempDir dir;
    StdFiles disk;
    FaultyFiles files(disk);
    const std::string target = dir.write("scanner.txt", kOld);
    const std::string partial = target + ".partial";
    {
        NewFileResult made = files.replace(target);
        ASSERT_TRUE(made.file);
        EXPECT_FALSE(made.file->writeLine("CH001 >C001"));
        EXPECT_FALSE(made.file->keepAs(partial));
    }
    EXPECT_EQ(files.last(target)->end, FaultyFiles::End::Kept);
    EXPECT_EQ(files.last(target)->at, partial);
    EXPECT_EQ(TempDir::read(partial), "CH001 >C001\r\n");
    EXPECT_EQ(TempDir::read(target), kOld);

    // A placement's clash comes from the files underneath, and the next name takes it.
    const std::string taken = dir.file("backup.txt");
    NewFileResult placed = files.place(taken);
    ASSERT_TRUE(placed.file);
    // Made after place() and before commit(), so the name is free at first and the clash shows
    // only at the commit.
    TempDir::write_to(taken, "another run's\r\n");
    ASSERT_TRUE(placed.file->commit().has_value());
    // This commits a second time: a clash does not use the file up, which is what lets commitAs()
    // succeed next.
    EXPECT_EQ(placed.file->commit()->number, EEXIST);
    EXPECT_FALSE(placed.file->commitAs(dir.file("backup-2.txt")));
    EXPECT_EQ(files.last(taken)->how, "place");
    EXPECT_EQ(files.last(taken)->end, FaultyFiles::End::Committed);
    // The record stays under the name first asked for, while `at` tells where the file ended up.
    EXPECT_EQ(files.last(taken)->at, dir.file("backup-2.txt"));
    EXPECT_EQ(TempDir::read(taken), "another run's\r\n");

    EXPECT_FALSE(files.remove(partial));
    EXPECT_EQ(files.removed, std::vector<std::string>{partial});
}

} // namespace
} // namespace veldrix
