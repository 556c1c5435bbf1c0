/*
 * Runs StdFiles against a real file system: a temporary folder, or a tiny mounted disk for the
 * test that fills one. A typical test sets up names, calls an operation, then looks at the result
 * and at what the disk holds afterwards. Failures travel as values, an optional with a number and
 * a description, so EXPECT_FALSE on a write, a close or a remove means that it worked. Writing
 * goes create, write or writeLine, then close, and TempDir::read fetches the bytes back.
 * ReadRestOf is tried on a reader in memory instead.
 */
#include "platform/std/std_files.h"
#include "temp_dir.h"
#include "tiny_fs.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veldrix {
namespace {

using testing::TempDir;
using testing::TinyFileSystem;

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
    // None of these rows may report a failure. The path through a file matters most: POSIX systems
    // answer it with ENOTDIR instead of ENOENT, and both have to count as "not there".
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

// A path that cannot be followed is a failure with the system's reason, not a file
// that is simply not there. Each row but the first fails for root too.
TEST(StdFiles, FolderThatCannotBeSearchedIsAFailure) {
    struct Row {
        const char* name;
        std::function<std::string(const TempDir&)> make; // the path to look at; "" to skip
        int number;
    };
    const std::vector<Row> rows = {
        {"no permission to search it",
         [](const TempDir& dir) {
             if (testing::PermissionsAreIgnored()) {
                 return std::string(); // root searches it all the same
             }
             std::filesystem::create_directory(dir.file("locked"));
             dir.write("locked/a.txt", "x");
             // The file goes in before the permissions are taken away, since afterwards nothing
             // could be created inside the folder.
             std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::none);
             return dir.file("locked/a.txt");
         },
         EACCES},
#ifndef _WIN32
        {"a link to itself where the folder should be",
         [](const TempDir& dir) {
             // The link's target is relative, so it is looked up in the link's own folder and
             // leads back to the link itself until the system gives up with ELOOP.
             std::filesystem::create_symlink("loop", dir.file("loop"));
             return dir.file("loop/a.txt");
         },
         ELOOP},
        {"a folder name longer than the file system allows",
         [](const TempDir& dir) {
             // The limit belongs to the file system that holds the temporary folder, so it is
             // asked for and not assumed. With a limit of 255 the folder name gets 256 characters.
             const long longest = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
             return dir.file(std::string(static_cast<std::size_t>(longest) + 1, 'n') + "/a.txt");
         },
         ENAMETOOLONG},
#endif
    };
    StdFiles files;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh folder for each row, so that a locked folder or a looping link cannot disturb
        // the row after it.
        TempDir dir;
        const std::string path = row.make(dir);
        if (path.empty()) {
            continue;
        }
        const ExistsResult result = files.exists(path);
        EXPECT_FALSE(result.exists);
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->number, row.number);
        EXPECT_FALSE(result.failure->description.empty());
    }
}

// The whole file, read in pieces of `piece` bytes.
FileContents ReadWhole(Files& files, const std::string& path, std::size_t piece = 4096) {
    OpenResult opened = files.openRead(path);
    if (opened.failure) {
        // An open that fails gives no bytes and the opener's own failure, so callers check one
        // result for both opening and reading.
        return {{}, opened.failure};
    }
    FileContents contents;
    std::vector<char> buffer(piece);
    for (;;) {
        const ReadChunk chunk = opened.reader->read(buffer.data(), buffer.size());
        // The bytes are added before the failure is looked at, so whatever arrived ahead of a
        // failed read is kept. A chunk shorter than the buffer does not end the loop; an empty one
        // does, with or without a failure.
        contents.bytes.append(buffer.data(), chunk.size);
        if (chunk.failure || chunk.size == 0) {
            contents.failure = chunk.failure;
            return contents;
        }
    }
}

TEST(StdFiles, ReadsEveryByteInPieces) {
    TempDir dir;
    StdFiles files;
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        // Runs through all 256 byte values again and again, so NUL, CR, LF and bytes above 127
        // would show up any translation or early stop.
        bytes.push_back(static_cast<char>(i % 256));
    }
    const std::string path = dir.write("bin.dat", bytes);
    // The file is 200 pieces of 1000 bytes with no remainder, so its end shows only as an empty
    // read. The second size, 1048576, is larger than the whole file.
    for (std::size_t piece : {std::size_t{1000}, std::size_t{1} << 20}) {
        const FileContents contents = ReadWhole(files, path, piece);
        EXPECT_FALSE(contents.failure.has_value());
        EXPECT_EQ(contents.bytes, bytes);
    }
}

TEST(StdFiles, ReadFailuresCarryTheSystemsNumber) {
    TempDir dir;
    StdFiles files;
    const FileContents missing = ReadWhole(files, dir.file("missing.txt"));
    ASSERT_TRUE(missing.failure.has_value());
    EXPECT_EQ(missing.failure->number, ENOENT);
    EXPECT_EQ(missing.failure->description, "No such file or directory");

    // On Linux a folder can be opened for reading and fails with EISDIR at the first read.
    // ReadWhole hands back a failure from either step, so the test holds wherever it is noticed.
    const FileContents folder = ReadWhole(files, dir.path().string());
    ASSERT_TRUE(folder.failure.has_value());
    EXPECT_EQ(folder.failure->number, EISDIR);
    EXPECT_FALSE(folder.failure->description.empty());
}

#ifndef _WIN32
// A pipe or a device at a name would block an open until someone else acts, and a
// link would send the writing elsewhere: each is refused at once, the pipe still a
// pipe and the link's target untouched. Reading may go through a link.
// A file read whole (a backup, a CSV list) stops at its limit instead of taking
// whatever memory a huge or endless file would need.
TEST(ReadRestOf, StopsAtItsLimitAndKeepsTheHead) {
    // This is 1048576 bytes, which the description checked below has to name as 1 MiB.
    constexpr std::size_t kLimit = std::size_t{1} << 20;
    struct Case {
        const char* name;
        std::size_t size;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"empty", 0, false},
        {"one byte under the limit", kLimit - 1, false},
        {"at the limit", kLimit, false},
        {"one byte over", kLimit + 1, true},
        {"far over", 5 * kLimit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size is split as if a caller had already read the start: up to four 'h' bytes are
        // the head, the rest are 'x' bytes still in the reader. At the limit that is 4 + 1048572
        // bytes, so the head has to be counted too.
        MemoryReader reader(std::string(c.size > 4 ? c.size - 4 : 0, 'x'));
        const FileContents contents =
            ReadRestOf(reader, std::string(std::min<std::size_t>(c.size, 4), 'h'), kLimit);
        if (c.refused) {
            ASSERT_TRUE(contents.failure.has_value());
            EXPECT_EQ(*contents.failure, failures::tooLargeToReadWhole(kLimit));
            EXPECT_EQ(contents.failure->description,
                      "Out of memory: the file is larger than 1 MiB");
            // A refusal may come after some bytes past the limit were taken in, but at most 65536
            // of them. In the row of 5 MiB this shows that the reading stopped early.
            EXPECT_LE(contents.bytes.size(), kLimit + (1 << 16));
        } else {
            EXPECT_FALSE(contents.failure.has_value());
            EXPECT_EQ(contents.bytes.size(), c.size);
            // The head has to come first in the result, ahead of what the reader gives.
            EXPECT_EQ(contents.bytes.substr(0, std::min<std::size_t>(c.size, 4)),
                      std::string(std::min<std::size_t>(c.size, 4), 'h'));
        }
    }
}

TEST(StdFiles, NamesThatAreNotRegularFilesAreRefusedAtOnce) {
    TempDir dir;
    StdFiles files;
    const std::string target = dir.write("target.txt", "the user's own file\r\n");
    struct Row {
        const char* name;
        std::string path;
        int createRefusal; // the failure's number
        bool readable;
    };
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.file("pipe with a reader").c_str(), 0600), 0);
    // With O_NONBLOCK the reading end opens without waiting for a writer. While it is held, even a
    // non-blocking open for writing would succeed on this pipe, where one without a reader fails
    // with ENXIO. The refusal therefore has to come from the kind of file.
    const int reader = open(dir.file("pipe with a reader").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::filesystem::create_symlink(target, dir.file("link"));
    std::filesystem::create_symlink(dir.file("nowhere.txt"), dir.file("dangling link"));
    std::filesystem::create_directory(dir.file("folder"));
    const std::vector<Row> rows = {
        {"named pipe", dir.file("pipe"), 75, false},
        {"named pipe with a reader", dir.file("pipe with a reader"), 75, false},
        {"device", "/dev/null", 75, false},
        {"link to a file", dir.file("link"), 75, true},
        {"link to nothing", dir.file("dangling link"), 75, false},
        {"folder", dir.file("folder"), EISDIR, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CreateResult created = files.create(row.path);
        // If create() waited for the other end of the plain pipe, the test would hang before this
        // check.
        EXPECT_FALSE(created.writer);
        ASSERT_TRUE(created.failure.has_value());
        EXPECT_EQ(created.failure->number, row.createRefusal);
        EXPECT_FALSE(created.failure->description.empty());

        const OpenResult opened = files.openRead(row.path);
        // A reader and a failure exclude each other: a row gives one or the other, and neither is
        // left out.
        EXPECT_EQ(opened.reader != nullptr, row.readable);
        EXPECT_EQ(opened.failure.has_value(), !row.readable);
    }
    close(reader);
    EXPECT_EQ(TempDir::read(target), "the user's own file\r\n");
    // An ordinary creating open follows a dangling link and makes its target, so the absence of
    // this file shows that the link was not followed.
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere.txt")));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe")));
}
#endif

TEST(StdFiles, FullDiskFailsTheLineItCutsAndKeepsWhatFitted) {
    TinyFileSystem disk(4096);
    if (!disk.mounted()) {
        GTEST_SKIP() << "no tiny file system here: " << disk.whyNot();
    }
    StdFiles files;
    CreateResult created = files.create(disk.file("out.txt"));
    ASSERT_TRUE(created.writer);
    const std::string line(48, 'x'); // 50 bytes with CR LF
    MaybeFailure failure;
    int written = 0;
    // The bound ends the loop after 1000 lines, 50000 bytes, should the disk never report itself
    // full.
    while (!failure && written < 1000) {
        failure = created.writer->writeLine(line);
        written += failure ? 0 : 1;
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number, ENOSPC);
    EXPECT_EQ(failure->description, "No space left on device");
    EXPECT_EQ(written, 4096 / 50);
    EXPECT_FALSE(created.writer->close());
    const std::string kept = TempDir::read(disk.file("out.txt"));
    // The 46 bytes of the cut line stay in the file beside the 81 whole ones. The failed write
    // does not make close() fail either.
    EXPECT_EQ(kept.size(), 4096u);
    EXPECT_EQ(kept.substr(0, 50), line + "\r\n");
}

TEST(StdFiles, CreateReplacesAndEndsLinesWithCrLf) {
    TempDir dir;
    StdFiles files;
    // The old content is 28 bytes and the new one 27, so a file that was not emptied first would
    // keep one old byte at its end.
    const std::string path = dir.write("out.txt", "old content that is longer\r\n");
    CreateResult created = files.create(path);
    ASSERT_FALSE(created.failure.has_value());
    ASSERT_TRUE(created.writer);
    EXPECT_FALSE(created.writer->writeLine("CH001 146.5250 >OK"));
    EXPECT_FALSE(created.writer->writeLine(""));
    // The length is given because the text starts with a NUL. A LF inside the line passes through
    // as it is, and CR LF still follows.
    EXPECT_FALSE(created.writer->writeLine(std::string("\0\xff\n", 3)));
    EXPECT_FALSE(created.writer->close());
    EXPECT_EQ(TempDir::read(path), std::string("CH001 146.5250 >OK\r\n\r\n\0\xff\n\r\n", 27));

    // Text written as it stands, for a format with LF line ends.
    CreateResult plain = files.create(path);
    ASSERT_TRUE(plain.writer);
    // write() adds nothing and writeLine() adds CR LF, and the two may be mixed in one file in the
    // order of the calls.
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
    const MaybeFailure write = created.writer->writeLine("late");
    ASSERT_TRUE(write.has_value());
    EXPECT_FALSE(write->description.empty());
    // Closing is not repeatable: a second close() reports a failure, although the first one
    // succeeded.
    EXPECT_TRUE(created.writer->close().has_value());
    EXPECT_EQ(TempDir::read(dir.file("out.txt")), "");
}

TEST(StdFiles, CreateInAMissingFolderFails) {
    TempDir dir;
    StdFiles files;
    const CreateResult created = files.create(dir.file("no/such/folder/out.txt"));
    EXPECT_FALSE(created.writer);
    ASSERT_TRUE(created.failure.has_value());
    // create() makes the file but none of the folders above it.
    EXPECT_EQ(created.failure->number, ENOENT);
}

TEST(StdFiles, RemoveDeletesFilesOnly) {
    TempDir dir;
    StdFiles files;
    const std::string path = dir.write("old.txt", "x");
    EXPECT_FALSE(files.remove(path));
    EXPECT_FALSE(std::filesystem::exists(path));

    // Removing a name that is already gone is a failure and not a silent success.
    const MaybeFailure again = files.remove(path);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->number, ENOENT);

    std::filesystem::create_directory(dir.file("folder"));
    // The folder is empty, and POSIX remove() would delete an empty folder, so the refusal has to
    // be made on purpose.
    EXPECT_TRUE(files.remove(dir.file("folder")).has_value());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
}

} // namespace
} // namespace veldrix
