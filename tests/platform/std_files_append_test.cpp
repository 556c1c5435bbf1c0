// Adding to the end of a file: what it held stays, and only regular files are opened.
#include "platform/std/std_files.h"
#include "temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace veldrix {
namespace {

using testing::TempDir;

// Checks that StdFiles::append() adds to the end of a regular file, makes the file if it is
// missing, and refuses other kinds of path. Writers are used both closed and still open, and the
// bytes are read back from disk each time. The refusals are tested only off Windows, as they need
// mkfifo() and /dev/null.
TEST(StdFilesAppend, KeepsWhatTheFileHeldAndMakesAMissingOne) {
    TempDir dir;
    StdFiles files;
    const std::string held = dir.write("log.csv", "first\r\n");
    {
        CreateResult appended = files.append(held);
        ASSERT_TRUE(appended.writer) << appended.failure->description;
        EXPECT_FALSE(appended.writer->write("second\n"));
        // Only writeLine() adds CR LF; write() passes its bytes on as they are, so "second" keeps
        // its bare LF.
        EXPECT_FALSE(appended.writer->writeLine("third"));
        EXPECT_FALSE(appended.writer->close());
    }
    EXPECT_EQ(TempDir::read(held), "first\r\nsecond\nthird\r\n");
    // Two writers on one file both add to its end.
    CreateResult one = files.append(held);
    // Both are open before either writes. If each kept its own position, "b" would land on top of
    // "a".
    CreateResult two = files.append(held);
    ASSERT_TRUE(one.writer && two.writer);
    EXPECT_FALSE(one.writer->write("a\n"));
    EXPECT_FALSE(two.writer->write("b\n"));
    EXPECT_FALSE(one.writer->write("c\n"));
    // Read while both writers are still open, so a write may not wait for close() to reach the
    // file.
    EXPECT_EQ(TempDir::read(held), "first\r\nsecond\nthird\r\na\nb\nc\n");

    const std::string fresh = dir.file("new.csv");
    CreateResult made = files.append(fresh);
    ASSERT_TRUE(made.writer);
    EXPECT_FALSE(made.writer->write("x\n"));
    EXPECT_FALSE(made.writer->close());
    EXPECT_EQ(TempDir::read(fresh), "x\n");
    // The file may be missing, but not its folder.
    EXPECT_FALSE(files.append(dir.file("no/folder/x.csv")).writer);
}

#ifndef _WIN32
TEST(StdFilesAppend, RefusesWhatCreateRefuses) {
    TempDir dir;
    StdFiles files;
    const std::string target = dir.write("target.txt", "the user's own file\r\n");
    // Opening a pipe to write normally waits for a reader, and there is none here, so the refusal
    // must come without that wait.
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
    // The link was refused before anything reached the file behind it.
    EXPECT_EQ(TempDir::read(target), "the user's own file\r\n");
}
#endif

} // namespace
} // namespace veldrix
