// New files that take their name only when whole: replacing a file, or placed where
// nothing is yet.
#include "platform/std/std_files.h"
#include "temp_dir.h"
#include "tiny_fs.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace veldrix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TinyFileSystem;

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    // The iterator skips "." and ".." but lists other dot files, so a temporary file left behind
    // shows up in each exact comparison with this list.
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted by byte to compare with literal
    // lists. A '-' (0x2D) comes before a '.' (0x2E), and a leading '.' before a letter.
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kOld = "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n";

TEST(StdNewFile, ACommittedReplacementIsWholeAtItsNameAndNothingElseIsLeft) {
    TempDir dir;
    StdFiles files;
    const std::string target = dir.write("scanner.txt", kOld);
    NewFileResult made = files.replace(target);
    ASSERT_FALSE(made.failure.has_value());
    ASSERT_TRUE(made.file);
    // Writing calls return a MaybeFailure, so EXPECT_FALSE means success. writeLine() adds CR LF
    // and write() puts the bytes down as given, hence "...>OK\r\nnum,freq,\n" below.
    EXPECT_FALSE(made.file->writeLine("CH001 155.0050 >OK"));
    EXPECT_FALSE(made.file->write("num,freq,\n"));
    // While it is written the name keeps the old file, and the new one is beside it.
    EXPECT_EQ(TempDir::read(target), kOld);
    const std::vector<std::string> during = Names(dir.path().string());
    // This has to be fatal, since during[0] is read next. The leading '.' sorts before the 's' of
    // scanner.txt, so index 0 is the temporary file.
    ASSERT_EQ(during.size(), 2u);
    // rfind() with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(during[0].rfind(".scanner.txt.", 0), 0u) << during[0];
    EXPECT_EQ(during[0].substr(during[0].size() - 4), ".tmp");

    EXPECT_FALSE(made.file->commit());
    EXPECT_EQ(TempDir::read(target), "CH001 155.0050 >OK\r\nnum,freq,\n");
    EXPECT_EQ(Names(dir.path().string()), std::vector<std::string>{"scanner.txt"});
    // Done with: it writes and commits no more.
    EXPECT_TRUE(made.file->writeLine("late").has_value());
    EXPECT_TRUE(made.file->commit().has_value());
    // Destroying the object after a commit must not take the committed file away with it, so the
    // target is read once more.
    made.file.reset();
    EXPECT_EQ(TempDir::read(target), "CH001 155.0050 >OK\r\nnum,freq,\n");
}

TEST(StdNewFile, ClosedFirstThenCommittedOrPlacedWhereNothingWas) {
    TempDir dir;
    StdFiles files;
    // Both rounds share one folder and leave their files there, so each needs its own name and the
    // listing at the end shows both.
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "place");
        const std::string target = dir.file(replace ? "new-replaced.txt" : "new-placed.txt");
        NewFileResult made = replace ? files.replace(target) : files.place(target);
        ASSERT_TRUE(made.file);
        EXPECT_FALSE(made.file->writeLine("x"));
        EXPECT_FALSE(made.file->close());
        EXPECT_TRUE(made.file->close().has_value()) << "closed once only";
        // Closing finishes the content but gives no name: the target appears only with commit(),
        // which still works on a closed file, even after the refused second close().
        EXPECT_FALSE(fs::exists(target));
        EXPECT_FALSE(made.file->commit());
        EXPECT_EQ(TempDir::read(target), "x\r\n");
    }
    EXPECT_EQ(Names(dir.path().string()),
              (std::vector<std::string>{"new-placed.txt", "new-replaced.txt"}));
}

// However the writing ends short of a commit, the old file is there byte for byte,
// and nothing written stays behind.
TEST(StdNewFile, AnythingShortOfACommitLeavesTheOldFileAsItWas) {
    struct Row {
        const char* name;
        // Takes the pointer by reference so that a row can destroy the file itself. Each row must
        // leave it null, which is checked after the call.
        std::function<void(std::unique_ptr<NewFile>&, const TempDir&)> end;
    };
    const std::vector<Row> rows = {
        {"dropped without a word",
         [](std::unique_ptr<NewFile>& file, const TempDir&) { file.reset(); }},
        {"discarded",
         [](std::unique_ptr<NewFile>& file, const TempDir&) {
             file->discard();
             EXPECT_TRUE(file->commit().has_value()) << "a discarded file is not committed";
             file.reset();
         }},
        {"closed, then dropped",
         [](std::unique_ptr<NewFile>& file, const TempDir&) {
             EXPECT_FALSE(file->close());
             file.reset();
         }},
        {"an exception while it is written",
         [](std::unique_ptr<NewFile>& file, const TempDir&) {
             try {
                 // Moved into the try block, the file is destroyed by stack unwinding before the
                 // handler runs, and the caller's pointer is already null.
                 std::unique_ptr<NewFile> owned = std::move(file);
                 EXPECT_FALSE(owned->writeLine("more"));
                 throw std::runtime_error("the scanner's answer could not be read");
             } catch (const std::runtime_error&) {
             }
         }},
        {"committed into a folder that is not there",
         [](std::unique_ptr<NewFile>& file, const TempDir& dir) {
             // A commit that fails this way leaves the object alive and still holding its
             // temporary file; the reset() below is what removes it. The ASSERT in between returns
             // from the lambda only, and the null check after the call would then fail too.
             const MaybeFailure failure = file->commitAs(dir.file("gone/scanner.txt"));
             ASSERT_TRUE(failure.has_value());
             EXPECT_EQ(failure->number, ENOENT);
             file.reset();
         }},
    };
    StdFiles files;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, so that what one ending leaves behind can't be counted
        // against the next.
        TempDir dir;
        const std::string target = dir.write("scanner.txt", kOld);
        NewFileResult made = files.replace(target);
        ASSERT_TRUE(made.file);
        EXPECT_FALSE(made.file->writeLine(std::string(5000, 'n')));
        row.end(made.file, dir);
        // The file object must be gone by now, because the two checks below look at what its
        // destructor left in the folder.
        EXPECT_FALSE(made.file);
        EXPECT_EQ(TempDir::read(target), kOld);
        EXPECT_EQ(Names(dir.path().string()), std::vector<std::string>{"scanner.txt"});
    }
}

TEST(StdNewFile, WhatIsNotWholeIsKeptUnderANameThatSaysSo) {
    TempDir dir;
    StdFiles files;
    const std::string target = dir.write("scanner.txt", kOld);
    // The partial name is already taken on purpose: keepAs() goes over an older file there, unlike
    // the commit of a placed file, which refuses with EEXIST.
    const std::string partial = dir.write("scanner.txt.partial", "from an earlier run\r\n");
    NewFileResult made = files.replace(target);
    ASSERT_TRUE(made.file);
    EXPECT_FALSE(made.file->writeLine("CH001 155.0050 >C001 F01550050 TF DF LF AF RF N000"));
    EXPECT_FALSE(made.file->keepAs(partial));
    EXPECT_TRUE(made.file->commit().has_value()) << "kept, it is not committed as well";
    made.file.reset();
    EXPECT_EQ(TempDir::read(target), kOld);
    EXPECT_EQ(TempDir::read(partial), "CH001 155.0050 >C001 F01550050 TF DF LF AF RF N000\r\n");
    EXPECT_EQ(Names(dir.path().string()),
              (std::vector<std::string>{"scanner.txt", "scanner.txt.partial"}));
}

TEST(StdNewFile, APlacementNeverGoesOverAFile) {
    TempDir dir;
    StdFiles files;
    const std::string taken = dir.write("2026-12-21_175218.txt", kOld);
    // A name that is taken is refused before anything is written, and no file object is handed
    // out.
    const NewFileResult refused = files.place(taken);
    EXPECT_FALSE(refused.file);
    ASSERT_TRUE(refused.failure.has_value());
    EXPECT_EQ(refused.failure->number, EEXIST);

    // Taken while it was written: the commit says so, and the next name takes it.
    const std::string name = dir.file("2026-12-21_175219.txt");
    NewFileResult made = files.place(name);
    ASSERT_TRUE(made.file);
    EXPECT_FALSE(made.file->writeLine("mine"));
    // place() accepted the name but does not reserve it, so another writer can still take it
    // before the commit.
    TempDir::write_to(name, "another writer's\r\n");
    // A clash does not use the file up: its content stays, and commitAs() below can still give it
    // another name. A caller can therefore try names in turn without writing the content again.
    const MaybeFailure clash = made.file->commit();
    ASSERT_TRUE(clash.has_value());
    EXPECT_EQ(clash->number, EEXIST);
    EXPECT_EQ(TempDir::read(name), "another writer's\r\n");
    const std::string next = dir.file("2026-12-21_175219-2.txt");
    EXPECT_FALSE(made.file->commitAs(next));
    EXPECT_EQ(TempDir::read(next), "mine\r\n");
    EXPECT_EQ(TempDir::read(taken), kOld);
    made.file.reset();
    EXPECT_EQ(Names(dir.path().string()),
              (std::vector<std::string>{"2026-12-21_175218.txt", "2026-12-21_175219-2.txt",
                                        "2026-12-21_175219.txt"}));
}

TEST(StdNewFile, AFolderAtTheNameIsRefusedAtOnce) {
    TempDir dir;
    StdFiles files;
    fs::create_directory(dir.file("folder"));
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "place");
        const NewFileResult made =
            replace ? files.replace(dir.file("folder")) : files.place(dir.file("folder"));
        EXPECT_FALSE(made.file);
        ASSERT_TRUE(made.failure.has_value());
        EXPECT_EQ(made.failure->number, EISDIR);
    }
    // Neither call may leave a temporary file, whether beside the folder (this line) or inside it
    // (the next).
    EXPECT_EQ(Names(dir.path().string()), std::vector<std::string>{"folder"});
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
}

#ifndef _WIN32

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // lstat() looks at a link itself and not at its target. The check can't be an ASSERT, which
    // needs a function returning void; when it fails, the zeroed st gives mode 0.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    // Drops the file type and keeps the permission, set-id and sticky bits: 0100640 becomes 0640.
    return st.st_mode & 07777;
}

mode_t CurrentUmask() {
    // The mask can be read only by setting it, so it is put back at once. It belongs to the whole
    // process: a file made by another thread in between would get 022.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

TEST(StdNewFile, AReplacementIsPrivateWhileWrittenAndThenTakesTheFilesMode) {
    TempDir dir;
    StdFiles files;
    const std::string target = dir.write("scanner.txt", kOld);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    NewFileResult made = files.replace(target);
    ASSERT_TRUE(made.file);
    EXPECT_FALSE(made.file->writeLine("new"));
    const std::vector<std::string> during = Names(dir.path().string());
    ASSERT_EQ(during.size(), 2u);
    // The target has 0640 at this point, so 0600 shows that the temporary file is narrower than
    // the file it will replace.
    EXPECT_EQ(ModeOf(dir.file(during[0])), 0600u);
    // The mode it takes is the file's as it is at the end.
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    // 0604 differs from both the 0640 seen at the start and the private 0600, so finding it
    // afterwards proves that the mode is read at commit time.
    EXPECT_FALSE(made.file->commit());
    EXPECT_EQ(ModeOf(target), 0604u);
    EXPECT_EQ(TempDir::read(target), "new\r\n");

    // A file new at its name gets what create() gives one.
    const std::string fresh = dir.file("fresh.txt");
    NewFileResult placed = files.place(fresh);
    ASSERT_TRUE(placed.file);
    EXPECT_FALSE(placed.file->commit());
    // With a mask of 022 this is 0644. The private mode used while writing must not stay on a file
    // that replaces nothing.
    EXPECT_EQ(ModeOf(fresh), 0666u & ~CurrentUmask());
}

TEST(StdNewFile, AReplacementKeepsTheOwnerAndGroupWhereTheSystemAllows) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root gives a file to another owner";
    }
    TempDir dir;
    StdFiles files;
    const std::string target = dir.write("scanner.txt", kOld);
    // Plain numbers need no accounts on the machine, and two different ones would show an owner
    // and group that were swapped.
    ASSERT_EQ(::chown(target.c_str(), 1234, 4321), 0);
    NewFileResult made = files.replace(target);
    ASSERT_TRUE(made.file);
    EXPECT_FALSE(made.file->commit());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 4321u);
}

TEST(StdNewFile, NamesThatAreNotRegularFilesAreRefusedAsCreateRefusesThem) {
    TempDir dir;
    StdFiles files;
    const std::string target = dir.write("target.txt", "the user's own file\r\n");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    fs::create_symlink(target, dir.file("link"));
    // A link to nothing must be refused as well. Following it would create nowhere.txt, which is
    // checked for below.
    fs::create_symlink(dir.file("nowhere.txt"), dir.file("dangling link"));
    struct Row {
        const char* name;
        std::string path;
    };
    const std::vector<Row> rows = {
        {"named pipe", dir.file("pipe")},
        {"device", "/dev/null"},
        {"link to a file", dir.file("link")},
        {"link to nothing", dir.file("dangling link")},
    };
    for (const Row& row : rows) {
        for (const bool replace : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (replace ? ", replace" : ", place"));
            const NewFileResult made = replace ? files.replace(row.path) : files.place(row.path);
            EXPECT_FALSE(made.file);
            ASSERT_TRUE(made.failure.has_value());
            // Compares the whole failure and not just its number, so each kind of name gets the
            // same answer in both modes.
            EXPECT_EQ(*made.failure, failures::notARegularFile());
        }
    }
    EXPECT_EQ(TempDir::read(target), "the user's own file\r\n");
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe")));
    EXPECT_FALSE(fs::exists(dir.file("nowhere.txt")));
    EXPECT_EQ(Names(dir.path().string()),
              (std::vector<std::string>{"dangling link", "link", "pipe", "target.txt"}));

    // A link that comes at the name while the file is written is not replaced either.
    const std::string name = dir.file("later.txt");
    NewFileResult made = files.replace(name);
    ASSERT_TRUE(made.file);
    EXPECT_FALSE(made.file->writeLine("x"));
    // The name was free when replace() looked, so only a second look during the commit can catch
    // this link.
    fs::create_symlink(target, name);
    EXPECT_EQ(made.file->commit(), failures::notARegularFile());
    made.file.reset();
    EXPECT_TRUE(fs::is_symlink(name));
    EXPECT_EQ(TempDir::read(target), "the user's own file\r\n");
}

// Root's right to write any file is given up for the test, so that it runs as root too.
TEST(StdNewFile, AFileThatMayNotBeWrittenIsNotReplaced) {
    TempDir dir;
    StdFiles files;
    const std::string target = dir.write("kept.txt", kOld);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    NewFileResult made;
    // The lambda's result comes out through the captured variable. A false return means the
    // permissions could not be made to count, so there is nothing to judge and the test is
    // skipped.
    if (!testing::AsFileOwner([&] { made = files.replace(target); })) {
        GTEST_SKIP() << "the permission bits cannot be made to hold here";
    }
    EXPECT_FALSE(made.file);
    ASSERT_TRUE(made.failure.has_value());
    // Renaming over a file needs write permission on its folder only, so a 0444 file would not
    // stop a rename. The refusal has to come from replace() itself, before a temporary file is
    // left.
    EXPECT_EQ(made.failure->number, EACCES);
    EXPECT_EQ(TempDir::read(target), kOld);
    EXPECT_EQ(Names(dir.path().string()), std::vector<std::string>{"kept.txt"});
}

// A write refused by the system (here over the file-size limit, which needs no root)
// leaves a file that is never committed: the old one stays.
TEST(StdNewFile, AFileWhoseWriteFailedIsNeverCommitted) {
    TempDir dir;
    StdFiles files;
    const std::string target = dir.write("scanner.txt", kOld);
    NewFileResult made = files.replace(target);
    ASSERT_TRUE(made.file);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = before;
    // Only the soft limit is lowered. The hard one stays, since a process without privileges could
    // not raise it again afterwards.
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // 5000 characters and CR LF make 5002 bytes, over the limit of 4096. Limit and signal handler
    // are restored before the result is asserted, so a failure there does not leak them into later
    // tests.
    const MaybeFailure failure = made.file->writeLine(std::string(5000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number, EFBIG);
    // A later write can succeed again, but the first failure is remembered: commit() returns that
    // same failure, because the content now has a gap.
    EXPECT_FALSE(made.file->writeLine("a line that fits"));
    EXPECT_EQ(made.file->commit(), failure);
    made.file.reset();
    EXPECT_EQ(TempDir::read(target), kOld);
    EXPECT_EQ(Names(dir.path().string()), std::vector<std::string>{"scanner.txt"});
}

// Several processes commit files for one name at the same moment, as two backups
// made in the same second would: one takes it, whole, and each other one hears
// EEXIST and leaves nothing behind.
TEST(StdNewFile, OneOfSeveralProcessesRacingForANameTakesIt) {
    constexpr int kWriters = 4;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        const std::string name = dir.file("2026-12-21_175218.txt");
        // Nothing is ever written to this pipe. A child's read() blocks while any write end is
        // open and returns at end of file once the last is closed. Each child therefore closes its
        // own copy first, and the parent closes its copy only after all forks, which releases the
        // waiting writers together.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> writers;
        for (int k = 0; k < kWriters; ++k) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(gate[1]);
                // Exit codes: 0 took the name, 1 heard EEXIST, 2 means the commit failed in
                // another way, and 3, left unchanged, that place() was refused for another reason.
                int status = 3;
                {
                    // The inner block ends before _exit(), which runs no destructors. Without it a
                    // losing writer's temporary file would stay and fail the listing below.
                    StdFiles files;
                    NewFileResult made = files.place(name);
                    // A writer slow to start finds the name taken already: the same refusal.
                    if (!made.file && made.failure && made.failure->number == EEXIST) {
                        status = 1;
                    }
                    if (made.file) {
                        // Every line carries the writer's number, so a file mixed from two writers
                        // or cut short can't match the expected text.
                        for (int line = 0; line < 500; ++line) {
                            (void)made.file->writeLine("writer " + std::to_string(k));
                        }
                        char byte;
                        (void)!::read(gate[0], &byte, 1); // until the gate opens for all
                        const MaybeFailure failure = made.file->commit();
                        status = !failure ? 0 : failure->number == EEXIST ? 1 : 2;
                    }
                }
                ::_exit(status);
            }
            writers.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        std::vector<int> statuses;
        // Children are waited for in the order they were forked, so the index of a status is the
        // writer's number k, and the position of the single 0 names the winner.
        for (pid_t pid : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            statuses.push_back(WEXITSTATUS(status));
        }
        ASSERT_EQ(std::count(statuses.begin(), statuses.end(), 0), 1);
        ASSERT_EQ(std::count(statuses.begin(), statuses.end(), 1), kWriters - 1);
        const int winner =
            static_cast<int>(std::find(statuses.begin(), statuses.end(), 0) - statuses.begin());
        std::string whole;
        for (int line = 0; line < 500; ++line) {
            whole += "writer " + std::to_string(winner) + "\r\n";
        }
        ASSERT_EQ(TempDir::read(name), whole);
        ASSERT_EQ(Names(dir.path().string()), std::vector<std::string>{"2026-12-21_175218.txt"});
    }
}

#endif

TEST(StdNewFile, AFullDiskLeavesTheOldFileAndTheNewOneCannotBeCommitted) {
    TinyFileSystem disk(16384);
    if (!disk.mounted()) {
        GTEST_SKIP() << "no tiny file system here: " << disk.whyNot();
    }
    StdFiles files;
    const std::string target = disk.file("scanner.txt");
    // The old file has to be there before the disk is filled, as there would be no room for it
    // later.
    TempDir::write_to(target, kOld);
    // 48 characters and CR LF make 50 bytes a line, so 16384 bytes hold at most 327 lines. The
    // bound of 10000 in the loop only stops it if the disk never reports being full.
    const std::string line(48, 'x');
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept as partial" : "committed");
        NewFileResult made = files.replace(target);
        ASSERT_TRUE(made.file);
        MaybeFailure failure;
        int written = 0;
        while (!failure && written < 10000) {
            failure = made.file->writeLine(line);
            // Counts only lines that went in whole; the one that met the full disk adds nothing.
            written += failure ? 0 : 1;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->number, ENOSPC);
        EXPECT_GT(written, 0);
        EXPECT_EQ(made.file->commit(), failure) << "a file cut short is never committed";
        if (keep) {
            // Renaming takes no room: what fitted is kept under its own name.
            EXPECT_FALSE(made.file->keepAs(target + ".partial"));
            // The first 50 bytes are one complete line. Only these are compared, since where the
            // content breaks off depends on the file system.
            EXPECT_EQ(TempDir::read(target + ".partial").substr(0, 50), line + "\r\n");
            fs::remove(target + ".partial");
        }
        // Dropping the file frees the room it took, which the next round needs in order to write
        // anything. After a keepAs() that room belongs to the partial file, which is why it is
        // removed above.
        made.file.reset();
        EXPECT_EQ(TempDir::read(target), kOld);
        EXPECT_EQ(Names(disk.path()), std::vector<std::string>{"scanner.txt"});
    }
}

} // namespace
} // namespace veldrix
