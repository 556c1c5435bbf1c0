/*
 * Runs StdFiles against real files in a fresh temporary folder, covering lookup, whole reads,
 * writing through the writer that create hands out, and removal. Errors come back as values rather
 * than exceptions: a result carries an optional failure with the system's number and a
 * description, and the writer's calls return such an optional themselves. An EXPECT_FALSE around a
 * write, close or remove therefore means that it succeeded. Tests assert that a failure or writer
 * is present before they look inside it.
 */
#include "platform/std/std_files.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace veldrix {
namespace {

using testing::TempDir;

// A path with no regular file behind it is an answer, not an error, so the failure stays empty in
// these rows. The path through a file matters because POSIX systems report it as ENOTDIR rather
// than ENOENT, and both must come out as a plain no.
TEST(StdFiles, ExistsOnlyForARegularFile) {
    TempDir dir;
    StdFiles files;
    const std::string file = dir.write("a.txt", "x");
    std::filesystem::create_directory(dir.file("folder"));
    struct Case {
        const char* name;
        std::string path;
        bool exists;
    };
    const std::vector<Case> cases = {
        {"regular file", file, true},
        {"folder", dir.file("folder"), false},
        {"missing file", dir.file("missing.txt"), false},
        {"path through a file", file + "/inside.txt", false},
        {"empty path", "", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ExistsResult result = files.exists(row.path);
        EXPECT_EQ(result.exists, row.exists);
        EXPECT_FALSE(result.failure.has_value());
    }
}

TEST(StdFiles, FolderThatCannotBeSearchedIsAFailure) {
    // Where the bits are not enforced the lookup would succeed, and the EACCES expected below
    // could not arise.
    if (testing::PermissionsAreIgnored())
        GTEST_SKIP() << "permission bits do not apply here";
    TempDir dir;
    StdFiles files;
    std::filesystem::create_directory(dir.file("locked"));
    dir.write("locked/a.txt", "x");
    // The file has to be written before the folder loses its permissions, since afterwards nothing
    // could be created in it.
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::none);
    const ExistsResult result = files.exists(dir.file("locked/a.txt"));
    EXPECT_FALSE(result.exists);
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.failure->number, EACCES);
    EXPECT_FALSE(result.failure->description.empty());
}

TEST(StdFiles, ReadsEveryByte) {
    TempDir dir;
    StdFiles files;
    std::string bytes;
    // 200000 bytes are 781 full runs of the 256 byte values and 64 more, so NUL, CR and LF all
    // occur. A read that stops at NUL, translates line ends or takes just one small block would
    // not match.
    for (int i = 0; i < 200000; ++i)
        bytes.push_back(static_cast<char>(i % 256));
    const FileContents contents = files.readAll(dir.write("bin.dat", bytes));
    EXPECT_FALSE(contents.failure.has_value());
    EXPECT_EQ(contents.bytes, bytes);
}

TEST(StdFiles, ReadFailuresCarryTheSystemsNumber) {
    TempDir dir;
    StdFiles files;
    const FileContents missing = files.readAll(dir.file("missing.txt"));
    ASSERT_TRUE(missing.failure.has_value());
    EXPECT_EQ(missing.failure->number, ENOENT);
    EXPECT_EQ(missing.failure->description, "No such file or directory");

    const FileContents folder = files.readAll(dir.path().string());
    ASSERT_TRUE(folder.failure.has_value());
#ifdef _WIN32
    EXPECT_EQ(folder.failure->number, EACCES); // Windows will not open a folder as a file
#else
    // POSIX systems can let a folder be opened for reading and refuse the read itself, so a check
    // of the open alone would miss this.
    EXPECT_EQ(folder.failure->number, EISDIR);
#endif
    EXPECT_FALSE(folder.failure->description.empty());
}

TEST(StdFiles, CreateReplacesAndEndsLinesWithCrLf) {
    TempDir dir;
    StdFiles files;
    // The old content is 28 bytes and the new one 27, so a file that was not cut back would show a
    // stale byte at its end.
    const std::string path = dir.write("out.txt", "old content that is longer\r\n");
    CreateResult created = files.create(path);
    ASSERT_FALSE(created.failure.has_value());
    ASSERT_TRUE(created.writer);
    EXPECT_FALSE(created.writer->writeLine("CH001 146.5250 >OK"));
    EXPECT_FALSE(created.writer->writeLine(""));
    // The length is given because the text begins with NUL and would otherwise be taken as empty.
    // Its own line feed stays as it is.
    EXPECT_FALSE(created.writer->writeLine(std::string("\0\xff\n", 3)));
    EXPECT_FALSE(created.writer->close());
    // 18, 0 and 3 bytes of text with a CR LF after each make 20 + 2 + 5 = 27 bytes.
    EXPECT_EQ(TempDir::read(path), std::string("CH001 146.5250 >OK\r\n\r\n\0\xff\n\r\n", 27));

    // Text written as it stands, for a format with LF line ends.
    CreateResult plain = files.create(path);
    ASSERT_TRUE(plain.writer);
    EXPECT_FALSE(plain.writer->write("num,freq,\n"));
    EXPECT_FALSE(plain.writer->writeLine("1,0,"));
    EXPECT_FALSE(plain.writer->write("2,0,\n"));
    EXPECT_FALSE(plain.writer->close());
    EXPECT_EQ(TempDir::read(path), "num,freq,\n1,0,\r\n2,0,\n");
}

TEST(StdFiles, WritesAfterCloseFail) {
    TempDir dir;
    StdFiles files;
    CreateResult created = files.create(dir.file("out.txt"));
    ASSERT_TRUE(created.writer);
    EXPECT_FALSE(created.writer->close());
    // Once closed, the writer reports a failure for a late line and for a second close, and the
    // file stays empty.
    const MaybeFailure write = created.writer->writeLine("late");
    ASSERT_TRUE(write.has_value());
    EXPECT_FALSE(write->description.empty());
    EXPECT_TRUE(created.writer->close().has_value());
    EXPECT_EQ(TempDir::read(dir.file("out.txt")), "");
}

TEST(StdFiles, CreateInAMissingFolderFails) {
    TempDir dir;
    StdFiles files;
    // create does not make the folders on the way, and a failed create hands out no writer.
    const CreateResult created = files.create(dir.file("no/such/folder/out.txt"));
    EXPECT_FALSE(created.writer);
    ASSERT_TRUE(created.failure.has_value());
    EXPECT_EQ(created.failure->number, ENOENT);
}

TEST(StdFiles, RemoveDeletesFilesOnly) {
    TempDir dir;
    StdFiles files;
    const std::string path = dir.write("old.txt", "x");
    EXPECT_FALSE(files.remove(path));
    EXPECT_FALSE(std::filesystem::exists(path));

    // Unlike exists, remove treats a missing file as a failure.
    const MaybeFailure again = files.remove(path);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->number, ENOENT);

    std::filesystem::create_directory(dir.file("folder"));
    // The folder is empty on purpose: std::filesystem::remove would delete an empty folder, so
    // this refusal has to come from StdFiles.
    EXPECT_TRUE(files.remove(dir.file("folder")).has_value());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
}

} // namespace
} // namespace veldrix
