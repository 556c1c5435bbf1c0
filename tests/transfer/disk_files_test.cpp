// The transfers against the real file system.
#include "platform/std/std_files.h"
#include "temp_dir.h"
#include "tiny_fs.h"
#include "transfer_rig.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace veldrix::testing {
namespace {

// "ERR: " + number, CR LF, and a description that is not empty.
void ExpectErrorText(const std::string& text) {
    SCOPED_TRACE(text);
    // With a start position of 0, rfind can match only at the beginning, so this is a test for the
    // prefix.
    EXPECT_EQ(text.rfind("ERR: ", 0), 0u);
    const std::size_t crlf = text.find("\r\n");
    // A fatal check leaves only this helper, and the calling test goes on with its own checks.
    ASSERT_NE(crlf, std::string::npos);
    // The description starts two characters after the CR, so at least one character must follow.
    // In "ERR:  2\r\nX" the CR is at 7 and the size is 10, and 9 < 10 holds.
    EXPECT_LT(crlf + 2, text.size());
}

// The scripted rig with real files in place of the in-memory ones. Tests have to pass onDisk to
// the transfer, because the inherited context still leads to the in-memory files.
struct DiskRig : TransferRig {
    DiskRig() {
        state.WorkDir = dir.path().string();
        state.OutputFile = dir.file("Output.txt");
    }
    // Members are built in the order written, so the folder and the disk exist before the context
    // that uses the disk. The constructor body runs after all of them and can already ask dir for
    // its path.
    TempDir dir;
    StdFiles disk;
    TransferContext onDisk{state, console, view, channel, messages, dialog, disk, pacer, cursor};
};

TEST(TransfersOnDisk, UploadReplacesTheReportWithCrLfLines) {
    DiskRig rig;
    rig.load({{25.0, "5K"}, {146.5125, "12.5K"}});
    rig.answerLikeScanner();
    // The old text has 47 bytes and the new report 39, so writing over it without cutting the file
    // would leave 8 old bytes at the end.
    rig.dir.write("Output.txt", "an old report that is longer than the new one\r\n");

    UploadChannels(rig.onDisk);

    EXPECT_EQ(TempDir::read(rig.state.OutputFile), "CH001 25.0000 >OK\r\nCH002 146.5125 >OK\r\n");
}

TEST(TransfersOnDisk, ReportInARemovedFolderIsAnError) {
    DiskRig rig;
    rig.load({{25.0, "5K"}});
    rig.answerLikeScanner();
    rig.state.OutputFile = (rig.dir.path() / "gone" / "Output.txt").string();

    UploadChannels(rig.onDisk);

    ExpectErrorText(rig.console.ConsoleText());
    EXPECT_FALSE(std::filesystem::exists(rig.state.OutputFile));
    // One channel is three commands. The folder is missed only when the report is written, after
    // the programming is over.
    EXPECT_EQ(rig.port.lines.size(), 3u) << "the channels are programmed all the same";
}

TEST(TransfersOnDisk, ReadBackIntoARemovedFolderPollsNothing) {
    DiskRig rig;
    rig.answerLikeScanner();
    const std::filesystem::path gone = rig.dir.path() / "gone";
    rig.dialog.choose((gone / "saved.txt").string());

    ReadBackChannels(rig.onDisk);

    ExpectErrorText(rig.console.ConsoleText());
    EXPECT_EQ(rig.port.written, "");
    // The working folder follows the choice in the dialog even though the file could not be
    // created there.
    EXPECT_EQ(rig.state.WorkDir, gone.string());
}

#ifndef _WIN32
// Something other than a regular file at the chosen name: refused before a single
// channel is polled, and left as it was.
TEST(TransfersOnDisk, ReadBackOntoAPipeOrALinkPollsNothing) {
    struct Row {
        const char* name;
        std::function<void(DiskRig&, const std::string& at)> plant;
    };
    // Opening a named pipe for writing normally waits until somebody reads from it, so code that
    // simply opened the chosen name would hang here instead of failing. For the link, the target
    // comes first and the new name second.
    const std::vector<Row> rows = {
        {"named pipe", [](DiskRig&, const std::string& at) { mkfifo(at.c_str(), 0600); }},
        {"link to another file",
         [](DiskRig& rig, const std::string& at) {
             std::filesystem::create_symlink(rig.dir.file("own.txt"), at);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DiskRig rig;
        rig.answerLikeScanner();
        const std::string own = rig.dir.write("own.txt", "the user's own file\r\n");
        const std::string chosen = rig.dir.file("saved.txt");
        row.plant(rig, chosen);
        rig.dialog.choose(chosen);

        ReadBackChannels(rig.onDisk);

        EXPECT_EQ(rig.console.ConsoleText(),
                  "ERR:  75\r\nPath/File access error: not a regular file");
        EXPECT_EQ(rig.port.written, "");
        EXPECT_EQ(TempDir::read(own), "the user's own file\r\n");
        // symlink_status looks at the link itself. Plain status would follow it to own.txt, a
        // regular file, and the check would fail although the link was left alone.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(chosen)));
    }
}

// The report is written at the end of the upload: whatever was put at its name
// meanwhile is refused at once, and a link's target stays untouched.
TEST(TransfersOnDisk, SomethingPlantedAtTheReportDuringAnUploadIsNotWrittenThrough) {
    struct Row {
        const char* name;
        std::function<void(DiskRig&)> plant;
    };
    const std::vector<Row> rows = {
        {"link to another file",
         [](DiskRig& rig) {
             std::filesystem::create_symlink(rig.dir.file("own.txt"), rig.state.OutputFile);
         }},
        {"named pipe", [](DiskRig& rig) { mkfifo(rig.state.OutputFile.c_str(), 0600); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DiskRig rig;
        rig.load({{25.0, "5K"}, {146.5125, "12.5K"}});
        rig.answerLikeScanner();
        const std::string own = rig.dir.write("own.txt", "the user's own file\r\n");
        rig.dir.write("Output.txt", "the old report\r\n");
        // The moment matters: mkfifo and create_symlink both fail on a name that is taken, so the
        // old report must be gone before the plant runs, and the new one must not be written yet.
        rig.pacer.atYield(2, [&] { row.plant(rig); }); // after the old report is deleted

        UploadChannels(rig.onDisk);

        EXPECT_EQ(rig.console.ConsoleText(),
                  "ERR:  75\r\nPath/File access error: not a regular file");
        EXPECT_EQ(TempDir::read(own), "the user's own file\r\n");
        EXPECT_EQ(rig.port.lines.size(), 6u) << "every channel is programmed all the same";
        EXPECT_TRUE(rig.messages.shown.size() == 1) << "no \"generated\" box";
        // The busy cursor and the file command have to be put back on the failing path as well, or
        // the window would stay locked after an error.
        EXPECT_EQ(rig.cursor.busy, 0);
        EXPECT_TRUE(rig.view.fileCommandEnabled);
    }
}

#endif

// A disk of 4 KiB: the transfer stops at the line that does not fit, says so, and
// leaves the lines that fitted.
TEST(TransfersOnDisk, AFullDiskStopsTheTransferAndSaysSo) {
    TinyFileSystem disk(4096);
    if (!disk.mounted()) {
        // Where such a disk cannot be set up the test is skipped with the reason, not failed.
        GTEST_SKIP() << "no tiny file system here: " << disk.whyNot();
    }
    const std::string noSpace = "ERR:  28\r\nNo space left on device";
    {
        SCOPED_TRACE("read-back");
        DiskRig rig;
        rig.answerLikeScanner();
        rig.dialog.choose(disk.file("saved.txt"));

        ReadBackChannels(rig.onDisk);

        EXPECT_EQ(rig.console.ConsoleText(), noSpace);
        // 50 bytes a line: 81 whole lines and a cut one, the last one polled.
        const std::string kept = TempDir::read(disk.file("saved.txt"));
        EXPECT_EQ(kept.size(), 4096u);
        EXPECT_EQ(kept.substr(0, 50), "CH001 0.0000 >C001 F00000000 TF DN LF AF RF N000\r\n");
        EXPECT_EQ(rig.port.lines.size(), 82u);
        EXPECT_EQ(rig.view.progress.back(), "1");
    }
    // Both halves share the one small disk. Without this the upload report would start on a full
    // disk and keep none of its lines.
    std::filesystem::remove(disk.file("saved.txt"));
    {
        SCOPED_TRACE("upload report");
        DiskRig rig;
        // 500 report lines of 20 bytes need 10000 bytes, so the disk runs full after 204 whole
        // lines and 16 bytes of the next.
        std::vector<TransferRig::Row> rows(500, {146.525, "5K"});
        rig.load(rows);
        rig.answerLikeScanner(1);
        rig.state.OutputFile = disk.file("Output.txt");

        UploadChannels(rig.onDisk);

        EXPECT_EQ(rig.console.ConsoleText(), noSpace);
        const std::string kept = TempDir::read(rig.state.OutputFile);
        EXPECT_EQ(kept.size(), 4096u);
        EXPECT_EQ(kept.substr(0, 20), "CH001 146.5250 >OK\r\n");
        EXPECT_TRUE(rig.messages.shown.size() == 1) << "no \"generated\" box";
        EXPECT_EQ(rig.cursor.busy, 0);
        EXPECT_TRUE(rig.view.fileCommandEnabled);
    }
}

} // namespace
} // namespace veldrix::testing
