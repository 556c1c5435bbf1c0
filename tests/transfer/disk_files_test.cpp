// The transfers against the real file system.
#include "platform/std/std_files.h"
#include "temp_dir.h"
#include "transfer_rig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace veldrix::testing {
namespace {

// "ERR: " + number, CR LF, and a description that is not empty.
void ExpectErrorText(const std::string& text) {
    SCOPED_TRACE(text);
    EXPECT_EQ(text.rfind("ERR: ", 0), 0u);
    const std::size_t crlf = text.find("\r\n");
    ASSERT_NE(crlf, std::string::npos);
    EXPECT_LT(crlf + 2, text.size());
}

struct DiskRig : TransferRig {
    DiskRig() {
        state.WorkDir = dir.path().string();
        state.OutputFile = dir.file("Output.txt");
    }
    TempDir dir;
    StdFiles disk;
    TransferContext onDisk{state, console, view, channel, messages, dialog, disk, pacer, cursor};
};

TEST(TransfersOnDisk, UploadReplacesTheReportWithCrLfLines) {
    DiskRig rig;
    rig.load({{25.0, "5K"}, {146.5125, "12.5K"}});
    rig.answerLikeScanner();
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
    EXPECT_EQ(rig.state.WorkDir, gone.string());
}

} // namespace
} // namespace veldrix::testing
