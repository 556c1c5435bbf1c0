// Adding to the end of a file: what it held stays, and only regular files are opened.
#include "platform/std/std_files.h"
#include "temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace veldrix {
namespace {

using testing::TempDir;

TEST(StdFilesAppend, KeepsWhatTheFileHeldAndMakesAMissingOne) {
    TempDir dir;
    StdFiles files;
    const std::string held = dir.write("log.csv", "first\r\n");
    {
        CreateResult appended = files.append(held);
        ASSERT_TRUE(appended.writer) << appended.failure->description;
        EXPECT_FALSE(appended.writer->write("second\n"));
        EXPECT_FALSE(appended.writer->writeLine("third"));
        EXPECT_FALSE(appended.writer->close());
    }
    EXPECT_EQ(TempDir::read(held), "first\r\nsecond\nthird\r\n");
    // Two writers on one file both add to its end.
    CreateResult one = files.append(held);
    CreateResult two = files.append(held);
    ASSERT_TRUE(one.writer && two.writer);
    EXPECT_FALSE(one.writer->write("a\n"));
    EXPECT_FALSE(two.writer->write("b\n"));
    EXPECT_FALSE(one.writer->write("c\n"));
    EXPECT_EQ(TempDir::read(held), "first\r\nsecond\nthird\r\na\nb\nc\n");

    const std::string fresh = dir.file("new.csv");
    CreateResult made = files.append(fresh);
    ASSERT_TRUE(made.writer);
    EXPECT_FALSE(made.writer->write("x\n"));
    EXPECT_FALSE(made.writer->close());
    EXPECT_EQ(TempDir::read(fresh), "x\n");
    EXPECT_FALSE(files.append(dir.file("no/folder/x.csv")).writer);
}

#ifndef _WIN32
// A write that the disk cuts short takes back what it wrote: the file ends where it
// did, never in a piece of a record. The disk is full where the file may grow no more
// (RLIMIT_FSIZE, in a child of its own: no root needed, nothing else limited).
TEST(StdFilesAppend, AWriteThatFailsOnItsWayLeavesNothingOfItself) {
    TempDir dir;
    const std::string head = "start,end,seconds,channel,frequency,tag,level\r\n";
    const std::string log = dir.write("log.csv", head);
    const std::string record =
        "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,4.5,1,154.4300,FIRE,128\r\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        const rlimit limit{head.size() + record.size() / 2, head.size() + record.size() / 2};
        StdFiles files;
        CreateResult appended = files.append(log);
        const bool refused = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 && appended.writer &&
                             appended.writer->write(record).has_value();
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write said it failed";
    EXPECT_EQ(TempDir::read(log), head) << "nothing of the record is left";
}

TEST(StdFilesAppend, RefusesWhatCreateRefuses) {
    TempDir dir;
    StdFiles files;
    const std::string target = dir.write("target.txt", "the user's own file\r\n");
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(target, dir.file("link"));
    std::filesystem::create_directory(dir.file("folder"));
    struct Row {
        const char* name;
        std::string path;
        int refusal;
    };
    const std::vector<Row> rows = {
        {"named pipe", dir.file("pipe"), 75},
        {"device", "/dev/null", 75},
        {"link to a file", dir.file("link"), 75},
        {"folder", dir.file("folder"), EISDIR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CreateResult appended = files.append(row.path);
        EXPECT_FALSE(appended.writer);
        ASSERT_TRUE(appended.failure.has_value());
        EXPECT_EQ(appended.failure->number, row.refusal);
    }
    EXPECT_EQ(TempDir::read(target), "the user's own file\r\n");
}
#endif

} // namespace
} // namespace veldrix
