// The command channel: sending lines, and the receive handler's console and capture.
#include "link_rig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

TEST(CommandChannel, PiecesAreAppendedInOrderWithEveryCharacterKept) {
    auto rig = std::make_unique<ChannelRig>();
    // The last piece is given with its length, 5, because a plain literal would end at the NUL and
    // lose the "x" after it.
    const std::vector<std::string> pieces = {"C007 F01", "455000 TF\r", "\n",
                                             std::string("OK\r\0x", 5)};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        rig->port.arrive(pieces[i], static_cast<std::int64_t>(10 * (i + 1)));
    }
    std::string expected;
    for (const std::string& piece : pieces) {
        // The pieces are due 10 ms apart and the sleep takes 9, so it is the yield that brings
        // each one, and every round adds exactly one piece to the console.
        rig->pacer.sleepMs(9);
        rig->pacer.yieldOnce();
        expected += piece;
        EXPECT_EQ(rig->console.ConsoleText(), expected);
    }
    EXPECT_EQ(rig->state.Channels(0).Reply, "");
}

TEST(CommandChannel, CaptureOnlyWhileCapturing) {
    auto rig = std::make_unique<ChannelRig>();
    // Capturing and CaptureIndex together choose the Reply that gets a copy of what arrives; the
    // console gets the text either way. "OK" and "\r" add up to "OK\r" in channel 7, while
    // "late\r" comes with Capturing off and reaches the console alone.
    rig->state.Capturing = true;
    rig->state.CaptureIndex = 7;
    rig->port.arriveAfter("OK", 1);
    rig->pacer.yieldOnce();
    rig->port.arriveAfter("\r", 1);
    rig->pacer.yieldOnce();
    rig->state.Capturing = false;
    rig->port.arriveAfter("late\r", 1);
    rig->pacer.yieldOnce();

    EXPECT_EQ(rig->state.Channels(7).Reply, "OK\r");
    EXPECT_EQ(rig->console.ConsoleText(), "OK\rlate\r");
}

TEST(CommandChannel, NothingWaitingChangesNothing) {
    auto rig = std::make_unique<ChannelRig>();
    rig->state.Capturing = true;
    rig->state.CaptureIndex = 7;
    // Both places start with text, so a receive that cleared or overwrote them with nothing would
    // show.
    rig->state.Channels(7).Reply = "kept";
    rig->console.SetConsole("kept");

    EXPECT_EQ(rig->channel.Receive(), std::nullopt);
    EXPECT_EQ(rig->console.ConsoleText(), "kept");
    EXPECT_EQ(rig->state.Channels(7).Reply, "kept");
}

TEST(CommandChannel, SendCommandAppendsCrLfAndClearsTheConsole) {
    struct Row {
        const char* name;
        bool open;
        const char* command;
        const char* bytes;
    };
    const std::vector<Row> rows = {
        {"a line", true, "MA007", "MA007\r\n"},
        {"an empty line", true, "", "\r\n"},
        {"port closed sends nothing", false, "MA007", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<ChannelRig>();
        if (!row.open) {
            (void)rig->port.close();
        }
        rig->console.SetConsole("old");
        rig->channel.SendCommand(row.command);
        EXPECT_EQ(rig->port.written, row.bytes);
        // The console is cleared even when the port is closed and no byte was written.
        EXPECT_EQ(rig->console.ConsoleText(), "");
    }
}

} // namespace
} // namespace veldrix::testing
