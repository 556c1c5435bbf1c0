/*
 * Runs LoadFrequencyFile against real, scripted and generated files and checks what a load leaves
 * behind: the returned failure flag, the console text, the channel count, the list entries and the
 * report path. Each rig starts with the traces of an earlier load, which shows how far a failing
 * load got: one that stops at the existence test leaves them alone, while one that fails later has
 * already emptied the table and set the report path. While lines are read the list shows plain
 * numbers; a load that succeeds replaces them with numbered channels rounded to their step.
 */
#include "channels/loader.h"
#include "channels/text_forms.h"
#include "generated_list.h"
#include "huge.h"
#include "platform/paths.h"
#include "platform/std/std_files.h"
#include "temp_dir.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veldrix {
namespace {

using testing::HugeBytes;
using testing::LargeBytes;
using testing::TempDir;

// Real files, with failures and a hook the test can arm.
class ScriptedFiles : public StdFiles {
public:
    // An armed failure is returned before the disk is looked at. Otherwise the real answer is
    // taken first and the hook runs after it, so a test can remove or replace the file while the
    // loader still holds the answer that it exists.
    ExistsResult exists(const std::string& path) override {
        if (existsFailure) {
            return {false, existsFailure};
        }
        ExistsResult result = StdFiles::exists(path);
        if (afterExists) {
            afterExists(path);
        }
        return result;
    }
    // The memory failure takes precedence over a read failure. With readFailure set, opening
    // succeeds and the reader delivers readBeforeFailure before it fails, so the file written to
    // disk plays no part beyond passing the existence test.
    OpenResult openRead(const std::string& path) override {
        if (outOfMemory) {
            throw std::bad_alloc();
        }
        if (readFailure) {
            return {std::make_unique<MemoryReader>(readBeforeFailure, readFailure), {}};
        }
        return StdFiles::openRead(path);
    }

    MaybeFailure existsFailure;
    MaybeFailure readFailure;
    // Matters only while readFailure is set. Left empty, the read fails before any line is
    // complete.
    std::string readBeforeFailure;
    bool outOfMemory = false; // opening throws, as an allocation that fails does
    std::function<void(const std::string&)> afterExists;
};

// Expected wherever a load must stop before it touches the list; it has the same two frequencies
// as the table that Rig fills in.
const std::vector<std::string> kEarlierList = {"CH001 146.5250", "CH002 155.0050"};

struct Rig {
    RunState state;
    BufferConsole console;
    MemoryListView list;
    ScriptedFiles files;
    TempDir dir;
    // The context works on this rig's own members, which is why a test can arm files or change
    // state after construction and read the results from the same objects afterwards. It is
    // declared below the members it is built from, since members are initialised in order of
    // declaration.
    LoaderContext context{state, console, list, files};

    Rig() {
        // What an earlier load left behind.
        state.WorkDir = dir.path().string();
        // A marker rather than a path: if it is still there after a load, the loader never set the
        // report path.
        state.OutputFile = "earlier report";
        state.ChannelCount = 2;
        // Channels are numbered from 1. The replies differ per row so that a load which moved or
        // cleared them would show.
        state.Channels(1) = {146.525, "5K", "reply 1"};
        state.Channels(2) = {155.005, "5K", "reply 2"};
        list.entries = kEarlierList;
        // A successful load within the 500-channel limit writes nothing to the console, so the
        // tests expect this text to survive it.
        console.SetConsole("earlier text");
    }
    // Worked out from WorkDir at the time of the call, so it follows a later change of the folder.
    std::string output() const { return state.WorkDir + kPathSeparator + "Output.txt"; }
};

std::string Fixture(const char* name) {
    return std::string(VELDRIX_TEST_DATA) + "/" + name;
}

TEST(LoadFrequencyFile, Outcomes) {
    struct Case {
        const char* name;
        std::function<std::string(Rig&)> setup; // returns the path to load
        bool failed;
        std::string console;
        int count;
        std::vector<std::string> list;
        bool outputSet;
    };
    // Makes a setup step that writes the given bytes. They are captured by copy because the
    // returned function outlives this call. Taking a std::string lets NUL bytes through: the
    // binary case passes its length of 17, as a plain literal would end at its first byte.
    const auto file = [](std::string bytes) {
        return [bytes](Rig& rig) { return rig.dir.write("list.txt", bytes); };
    };
    std::string everyByte;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        everyByte.push_back(static_cast<char>(b));
    }
    // Three lines: a frequency followed by blanks and a letter, which reads as 146.525; a run of
    // nines far above the window, which is skipped; and a fraction whose only non-zero digit is
    // too far out to matter, which reads as 146.0000.
    const std::string longLines = "146.525" + std::string(100000, ' ') + "x\r\n" +
                                  std::string(200000, '9') + "\r\n" + "146." +
                                  std::string(100000, '0') + "1\r\n";

    // Accepted values run from 25 to 1300, both included. Values are brought to the nearest step:
    // 155.0063 becomes 155.0050 and 146.5234 becomes 146.5250. In the spreadsheet rows the first
    // field, 30, lies inside the window, so without the rule for channel numbers it would load as
    // a frequency. That rule needs a number after the separator: "146.525;note" still loads,
    // "146;88.5" does not. A first field of 15 characters still counts as a channel number, one of
    // 16 does not.
    const std::vector<Case> cases = {
        {"empty path", [](Rig&) { return std::string(); }, true, "File not found", 2, kEarlierList,
         false},
        {"no such file", [](Rig& rig) { return rig.dir.file("missing.txt"); }, true,
         "File not found", 2, kEarlierList, false},
        {"a folder is not a file", [](Rig& rig) { return rig.dir.path().string(); }, true,
         "File not found", 2, kEarlierList, false},
        {"path that cannot be examined",
         [](Rig& rig) {
             // The console shows the failure as its number, a space and its text. This happens at
             // the existence test, so the earlier channels stay.
             rig.files.existsFailure = Failure{13, "Permission denied"};
             return rig.dir.write("list.txt", "146.525\r\n");
         },
         true, "13 Permission denied", 2, kEarlierList, false},
        {"comma in the third of five lines",
         file("146.525\r\n155.0063\r\n146,525\r\n155\r\n160\r\n"),
         true,
         "Invalid decimal separator",
         0,
         {"146.525", "155.0063"},
         true},
        {"comma after a skipped line",
         file("text\r\n146,5\r\n"),
         true,
         "Invalid decimal separator",
         0,
         {},
         true},
        {"no acceptable line",
         file("\r\nfrequencies\r\n   \r\n24\r\n1300.5\r\n"),
         true,
         "No frequencies or invalid values",
         0,
         {},
         true},
        {"empty file", file(""), true, "62 Input past end of file", 0, {}, true},
        {"only a line end", file("\r\n"), true, "No frequencies or invalid values", 0, {}, true},
        {"memory runs out while reading",
         [](Rig& rig) {
             // The exception must not escape the loader: it becomes a console message and a failed
             // result. The table is already empty by then.
             rig.files.outOfMemory = true;
             return rig.dir.write("list.txt", "146.525\r\n");
         },
         true,
         "7 Out of memory",
         0,
         {},
         true},
        {"file that cannot be read",
         [](Rig& rig) {
             rig.files.readFailure = Failure{5, "Input/output error"};
             return rig.dir.write("list.txt", "146.525\r\n");
         },
         true,
         "5 Input/output error",
         0,
         {},
         true},
        {"read fails part-way: the whole lines before it show",
         [](Rig& rig) {
             rig.files.readFailure = Failure{5, "Input/output error"};
             // The lone CR ends a line too, so "note" is skipped and 155.005 is accepted. The
             // closing 162 has no line end when the read fails; it might be the start of a longer
             // number and must not be listed.
             rig.files.readBeforeFailure = "146.525\r\nnote\r155.005\r\n162";
             return rig.dir.write("list.txt", "146.525\r\n");
         },
         true,
         "5 Input/output error",
         0,
         {"146.525", "155.005"},
         true},
        {"read fails after a comma: the comma is met first",
         [](Rig& rig) {
             rig.files.readFailure = Failure{5, "Input/output error"};
             // Lines are judged as they arrive, so the comma in the second line ends the load
             // before the read failure is reached, and 162.5 never shows.
             rig.files.readBeforeFailure = "146.525\r\n155,005\r\n162.5\r\n";
             return rig.dir.write("list.txt", "146.525\r\n");
         },
         true,
         "Invalid decimal separator",
         0,
         {"146.525"},
         true},
        {"file vanishes after the existence test",
         [](Rig& rig) {
             // Removes the file once the existence test has its answer, so it is the opening that
             // fails, after the table has been emptied. Compare the missing file above, which
             // leaves the earlier list in place.
             rig.files.afterExists = [](const std::string& p) { std::filesystem::remove(p); };
             return rig.dir.write("list.txt", "146.525\r\n");
         },
         true,
         "2 No such file or directory",
         0,
         {},
         true},
        {"one channel without line end",
         file("146.5234"),
         false,
         "earlier text",
         1,
         {"CH001 146.5250"},
         true},
        {"LF-only line ends: a line per LF, as veldrix-cli reads it",
         [](Rig&) { return Fixture("lf_only.txt"); },
         false,
         "earlier text",
         2,
         {"CH001 146.5200", "CH002 155.0000"},
         true},
        {"a lone LF after a first line ended by CR LF stays inside its line",
         file("146.5\r\n146.52\n155.00\r\n"),
         false,
         "earlier text",
         2,
         {"CH001 146.5000", "CH002 146.5200"},
         true},
        {"a spreadsheet's rows: no channel number is taken for a frequency",
         file("Kanal;Frequenz;Name\r\n30;146.520;Anruf 2m\r\n31;146520000;S20\r\n"),
         true,
         "No frequencies or invalid values",
         0,
         {},
         true},
        {"a first field past 15 characters is no channel number: the line is its number",
         file("000000000000030;146.520\r\n0000000000000146;88.5\r\n"),
         false,
         "earlier text",
         1,
         {"CH001 146.0000"},
         true},
        {"a note after a frequency and a separator is read as it always was",
         file("146.525;note\r\n155.0063; 12 kHz off\r\n146;88.5\r\n"),
         false,
         "earlier text",
         2,
         {"CH001 146.5250", "CH002 155.0050"},
         true},
        {"CR-only line ends",
         file("155.0063\r146.5125\r"),
         false,
         "earlier text",
         2,
         {"CH001 155.0050", "CH002 146.5125"},
         true},
        {"report file loaded back",
         [](Rig&) { return Fixture("report.txt"); },
         false,
         "earlier text",
         4,
         {"CH001 146.5250", "CH002 27.1850", "CH003 1300.0000", "CH004 446.0050"},
         true},
        {"binary bytes around a frequency",
         file(std::string("\0\x01\xfe\r\n146.525\r\n\xff\x80\0", 17)),
         false,
         "earlier text",
         1,
         {"CH001 146.5250"},
         true},
        {"every byte value", file(everyByte), true, "Invalid decimal separator", 0, {}, true},
        {"very long lines",
         file(longLines),
         false,
         "earlier text",
         2,
         {"CH001 146.5250", "CH002 146.0000"},
         true},
        {"window edges",
         file("25\r\n24.9999\r\n1300\r\n1300.0001\r\n"),
         false,
         "earlier text",
         2,
         {"CH001 25.0000", "CH002 1300.0000"},
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new rig per row keeps armed failures, hooks and files of one case out of the next.
        Rig rig;
        // Must run before the load, as it may arm this rig's files as well as write the list.
        const std::string path = row.setup(rig);
        EXPECT_EQ(LoadFrequencyFile(path, rig.context), row.failed);
        EXPECT_EQ(rig.console.ConsoleText(), row.console);
        EXPECT_EQ(rig.state.ChannelCount, row.count);
        EXPECT_EQ(rig.list.entries, row.list);
        // The report path is set even by loads that fail, provided they got past the existence
        // test.
        EXPECT_EQ(rig.state.OutputFile, row.outputSet ? rig.output() : "earlier report");
        EXPECT_EQ(rig.state.Channels(1).Reply, "reply 1") << "replies are never touched";
        EXPECT_EQ(rig.state.Channels(2).Reply, "reply 2");
    }
}

TEST(LoadFrequencyFile, SortedBoxDecidesTheOrder) {
    struct Case {
        const char* name;
        bool sorted;
        std::vector<std::string> list;
        std::vector<std::string> tags;
    };
    const std::vector<Case> cases = {
        {"file order",
         false,
         {"CH001 155.0050", "CH002 146.5250", "CH003 146.5125", "CH004 145.0000"},
         {"5K", "5K", "12.5K", "5K"}},
        {"ascending",
         true,
         {"CH001 145.0000", "CH002 146.5125", "CH003 146.5250", "CH004 155.0050"},
         {"5K", "12.5K", "5K", "5K"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.list.sorted = row.sorted;
        // The frequencies fall from line to line, so file order and ascending order are exact
        // opposites. 146.5125 fits a 12.5 kHz step and not a 5 kHz one; its tag must move with it
        // from third place to second when the box is ticked.
        const std::string path = rig.dir.write("list.txt", "155.0063\r\n146.5234\r\n"
                                                           "146.5125\r\n145\r\n");
        EXPECT_FALSE(LoadFrequencyFile(path, rig.context));
        EXPECT_EQ(rig.list.entries, row.list);
        ASSERT_EQ(rig.state.ChannelCount, 4);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(rig.state.Channels(i).StepTag, row.tags[static_cast<std::size_t>(i) - 1]);
        }
        // Replies belong to the channel number, so sorting must not carry them along with the
        // frequencies.
        EXPECT_EQ(rig.state.Channels(1).Reply, "reply 1");
    }
}

// `count` accepted lines: 100, 100.5, 101, ...
std::string ManyLines(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += FifteenDigits(100.0 + 0.5 * i) + "\r\n";
    }
    return bytes;
}

// The table takes 1500 rows and the scanner 500 channels: up to 500 load as they are,
// up to 1500 are cut to 500 with a notice, a 1501st fails the load after the list has
// shown the 1500 read so far.
TEST(LoadFrequencyFile, KeepsTheFirst500ChannelsOf1500AtMost) {
    struct Row {
        int accepted; // lines in the file, all of them frequencies
        bool failed;
        const char* console;
        int count;
        std::size_t entries;
        const char* first;
        const char* last;
    };
    // The last row keeps the plain numbers, "100" to "849.5", because the load fails before they
    // are turned into numbered channels. Its count is 0 although 1500 entries remain on show.
    const std::vector<Row> rows = {
        {500, false, "earlier text", 500, 500, "CH001 100.0000", "CH500 349.5000"},
        {501, false, "Number of channels limited to 500 MAX", 500, 500, "CH001 100.0000",
         "CH500 349.5000"},
        {1500, false, "Number of channels limited to 500 MAX", 500, 500, "CH001 100.0000",
         "CH500 349.5000"},
        {1501, true, "9 Subscript out of range", 0, 1500, "100", "849.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.accepted) + " accepted lines");
        Rig rig;
        const std::string path = rig.dir.write("list.txt", ManyLines(row.accepted));
        EXPECT_EQ(LoadFrequencyFile(path, rig.context), row.failed);
        EXPECT_EQ(rig.console.ConsoleText(), row.console);
        EXPECT_EQ(rig.state.ChannelCount, row.count);
        // This has to stop the test on a mismatch: front() and back() on an empty list are
        // undefined.
        ASSERT_EQ(rig.list.entries.size(), row.entries);
        EXPECT_EQ(rig.list.entries.front(), row.first);
        EXPECT_EQ(rig.list.entries.back(), row.last);
    }
}

// The system's own number and text, at whichever step meets it: looking at the name
// (the earlier list is still untouched then), opening the file or reading it (the
// table has been emptied by then). Each row but the first fails for root too.
TEST(LoadFrequencyFile, UnreadableFileShowsTheSystemsReason) {
    struct Row {
        const char* name;
        // An empty path makes the loop pass over that row alone, for cases the machine or the user
        // cannot produce.
        std::function<std::string(const TempDir&)> make; // the path to load; "" to skip
        int number;
        const char* description;
        bool atTheName; // the name itself cannot be looked at
    };
    const std::vector<Row> rows = {
        {"no permission to read",
         [](const TempDir& dir) {
             if (testing::PermissionsAreIgnored()) {
                 return std::string(); // root reads it all the same
             }
             const std::string path = dir.write("list.txt", "146.525\r\n");
             // Looking at the name needs no permission on the file itself, so the existence test
             // passes and the failure comes from opening it.
             std::filesystem::permissions(path, std::filesystem::perms::none);
             return path;
         },
         13, "Permission denied", false},
#ifndef _WIN32
        {"a link that points to itself",
         [](const TempDir& dir) {
             // The relative target is resolved in the link's own folder, so the link leads back to
             // itself.
             std::filesystem::create_symlink("loop.txt", dir.file("loop.txt"));
             return dir.file("loop.txt");
         },
         ELOOP, std::strerror(ELOOP), true},
        {"a name longer than the file system allows",
         [](const TempDir& dir) {
             // The limit is asked of the file system that holds the folder, since it varies; one
             // character more is the shortest name that must fail.
             const long longest = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
             return dir.file(std::string(static_cast<std::size_t>(longest) + 1, 'n'));
         },
         ENAMETOOLONG, std::strerror(ENAMETOOLONG), true},
#endif
#ifdef __linux__
        // A regular file of size 0 whose first byte is at an address nothing maps.
        {"a file whose reading fails",
         [](const TempDir&) {
             return std::filesystem::exists("/proc/self/mem") ? std::string("/proc/self/mem")
                                                              : std::string();
         },
         EIO, std::strerror(EIO), false},
#endif
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        const std::string path = row.make(rig.dir);
        if (path.empty()) {
            continue;
        }
        EXPECT_TRUE(LoadFrequencyFile(path, rig.context));
        EXPECT_EQ(rig.console.ConsoleText(), std::to_string(row.number) + " " + row.description);
        // 2 is the earlier load's count, still there when the name itself could not be looked at.
        EXPECT_EQ(rig.state.ChannelCount, row.atTheName ? 2 : 0);
        EXPECT_EQ(rig.list.entries, row.atTheName ? kEarlierList : std::vector<std::string>{});
    }
}

// Lists far larger than memory should hold, made up as they are read: each loads with
// the result a reader that kept the whole file would give.
TEST(LoadFrequencyFile, HugeListsLoadAsAnyOther) {
    // The list field holds just the leading entries, and entries holds the full number: the
    // "frequencies" case fills all 1500 rows but names only the first.
    struct Case {
        const char* shape;
        std::uint64_t bytes;
        bool failed;
        std::string console;
        int count;
        std::vector<std::string> list; // the first entries
        std::size_t entries;
    };
    const std::uint64_t huge = HugeBytes();
    const std::uint64_t large = LargeBytes();
    const std::vector<Case> cases = {
        {"digits", huge, true, "No frequencies or invalid values", 0, {}, 0},
        {"frequency-then-digits", large, false, "earlier text", 1, {"CH001 146.5250"}, 1},
        {"frequencies", large, true, "9 Subscript out of range", 0, {"146.525"}, 1500},
        {"short-lines", large, false, "earlier text", 1, {"CH001 155.0050"}, 1},
        {"blanks", large, false, "earlier text", 1, {"CH001 146.5250"}, 1},
        {"line-ends", large, true, "No frequencies or invalid values", 0, {}, 0},
        {"long-reply", large, false, "earlier text", 1, {"CH001 146.5250"}, 1},
        {"comma-at-end", large, true, "Invalid decimal separator", 0, {}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.shape);
        const lists::ListShape* shape = lists::FindShape(row.shape);
        // Stops here on an unknown shape name, as the pointer is dereferenced below.
        ASSERT_NE(shape, nullptr);
        Rig rig;
        lists::GeneratedFiles files(*shape, row.bytes, "/generated/list.txt");
        // A context of its own, because rig.context is tied to the rig's disk files. State,
        // console and list are still the rig's, so the checks read from there. The path handed to
        // the loader must be the one given to the generated files.
        LoaderContext context{rig.state, rig.console, rig.list, files};
        EXPECT_EQ(LoadFrequencyFile("/generated/list.txt", context), row.failed);
        EXPECT_EQ(rig.console.ConsoleText(), row.console);
        EXPECT_EQ(rig.state.ChannelCount, row.count);
        EXPECT_EQ(rig.list.entries.size(), row.entries);
        // Both bounds are needed: a wrong entry count above does not stop the test, and the list
        // may then be shorter than expected.
        for (std::size_t i = 0; i < row.list.size() && i < rig.list.entries.size(); ++i) {
            EXPECT_EQ(rig.list.entries[i], row.list[i]);
        }
    }
}

// A real file, nearly all of it a hole that reads as NUL bytes.
TEST(LoadFrequencyFile, SparseFileOnDisk) {
    Rig rig;
    const std::string path = rig.dir.file("sparse.txt");
    // The tail begins with a line end, which closes the line made of NUL bytes; without it
    // 446.00625 would be part of that line. Its turning up as CH003 shows that the reader got
    // through the whole hole.
    ASSERT_TRUE(
        lists::WriteSparseList(path, "146.525\r\n155.0063\r\n", HugeBytes(), "\r\n446.00625\r\n"));
    EXPECT_FALSE(LoadFrequencyFile(path, rig.context));
    EXPECT_EQ(rig.list.entries,
              (std::vector<std::string>{"CH001 146.5250", "CH002 155.0050", "CH003 446.0050"}));
}

#ifndef _WIN32
TEST(LoadFrequencyFile, APipeInPlaceOfTheListIsNotWaitedFor) {
    Rig rig;
    const std::string path = rig.dir.file("pipe.txt");
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here, so a loader that opened it the plain way would hang the test.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_TRUE(LoadFrequencyFile(path, rig.context));
    EXPECT_EQ(rig.console.ConsoleText(), "File not found");
    // Replaced by a pipe after the existence test: refused on opening, not waited for.
    const std::string list = rig.dir.write("list.txt", "146.525\r\n");
    // Armed only now, so the first load above ran without it. If the pipe could not be made, the
    // path would be missing and the console text below would not match.
    rig.files.afterExists = [&](const std::string& p) {
        std::filesystem::remove(p);
        (void)mkfifo(p.c_str(), 0600);
    };
    EXPECT_TRUE(LoadFrequencyFile(list, rig.context));
    EXPECT_EQ(rig.console.ConsoleText(), "75 Path/File access error: not a regular file");
}
#endif

TEST(LoadFrequencyFile, ReportGoesIntoTheCurrentWorkingFolder) {
    Rig rig;
    const std::string path = rig.dir.write("list.txt", "146.525\r\n");
    // Changed after the rig was built and different from the list's folder, so the expected path
    // can come only from WorkDir as it stands at the time of the load. The test does not create
    // this folder, and the load has to succeed all the same.
    rig.state.WorkDir = "/elsewhere/readback";
    EXPECT_FALSE(LoadFrequencyFile(path, rig.context));
    EXPECT_EQ(rig.state.OutputFile,
              std::string("/elsewhere/readback") + kPathSeparator + "Output.txt");
}

} // namespace
} // namespace veldrix
