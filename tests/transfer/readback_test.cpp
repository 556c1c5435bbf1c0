/*
 * Runs the read-back of all 500 channels against a scripted scanner and in-memory files, and
 * checks the saved lines, the commands sent, the console text and the progress. The confirmation
 * and the port check come before the file dialog; the chosen folder then becomes the working
 * folder, the file is created, and only after that is the first channel polled. From there each
 * answer becomes one line of the file. The tests break in at these points and check what was
 * already done and what must not have happened. A rig has to be scripted before the transfer is
 * called, because the call returns only when the whole run is over.
 */
#include "transfer_rig.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

using Lines = std::vector<std::string>;

const char* const kChosen = "/work/radio/saved.txt";

// The folder has to be known to the in-memory files, or creating the chosen file fails with error
// 2. The dialog's answer is set in advance, so a test that wants another outcome must take it back
// first.
struct ReadBackRig : TransferRig {
    ReadBackRig() {
        files.folders.insert("/work/radio");
        dialog.choose(kChosen);
    }
};

TEST(ReadBack, WritesFiveHundredLinesFromTheChannelAnswers) {
    ReadBackRig rig;
    // Channel n answers with 25 MHz plus n times 0.0125: 25.0125 for channel 1 and 31.25 for
    // channel 500. As no two channels share a frequency, a line that slipped by one channel would
    // show.
    rig.answerWithARamp();

    ReadBackChannels(rig.context);

    Lines lines = rig.fileLines(kChosen);
    ASSERT_EQ(lines.size(), 500u);
    // The number before the ">" is taken from the answer, not from the channel list, which this
    // test leaves unloaded: F00250125 divided by 10000 is 25.0125.
    EXPECT_EQ(lines[0], "CH001 25.0125 >C001 F00250125 TF DN LF AF RF N000");
    EXPECT_EQ(lines[1], "CH002 25.0250 >C002 F00250250 TF DN LF AF RF N000");
    EXPECT_EQ(lines[499], "CH500 31.2500 >C500 F00312500 TF DN LF AF RF N000");
    EXPECT_FALSE(rig.files.files[kChosen].open);
    ASSERT_EQ(rig.port.lines.size(), 500u);
    EXPECT_EQ(rig.port.lines[0], "MA001");
    EXPECT_EQ(rig.port.lines[499], "MA500");
    EXPECT_EQ(rig.port.written.substr(0, 14), "MA001\r\nMA002\r\n");
    // The console keeps the last answer with its CR, while the lines in the file have it removed.
    EXPECT_EQ(rig.console.ConsoleText(), "C500 F00312500 TF DN LF AF RF N000\r");
    // One entry of "1" before the range is set, the range, 500 steps and the return to 1 make 503.
    ASSERT_EQ(rig.view.progress.size(), 503u);
    EXPECT_EQ(rig.view.progress[0], "1");
    EXPECT_EQ(rig.view.progress[1], "range 1..500");
    EXPECT_EQ(rig.view.progress[2], "1");
    EXPECT_EQ(rig.view.progress[501], "500");
    EXPECT_EQ(rig.view.progress[502], "1");
    EXPECT_EQ(rig.messages.shown.size(), 1u) << "no message at the end";
}

TEST(ReadBack, AsksWithTheSaveDialogAndMovesTheWorkingFolder) {
    ReadBackRig rig;

    ReadBackChannels(rig.context);

    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text,
              "This action save the radio's channels to BC780_SAV.TXT?");
    EXPECT_EQ(rig.messages.shown[0].kind, "question");
    ASSERT_EQ(rig.dialog.requests.size(), 1u);
    const FileDialogRequest& request = rig.dialog.requests[0];
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::Save);
    // The dialog opens in the working folder as it was before the choice. The folder of the chosen
    // file replaces it afterwards, as the last check shows.
    EXPECT_EQ(request.initDir, "/work");
    EXPECT_EQ(request.title, "Save Channels to a TXT File");
    EXPECT_EQ(request.fileName, "");
    EXPECT_EQ(request.filter, "TXT file|*.txt");
    EXPECT_EQ(request.filterIndex, 0);
    EXPECT_EQ(request.flags, 2);
    EXPECT_EQ(rig.state.WorkDir, "/work/radio");
}

// A field the number parse reads as too large for a double is a failed step: the
// frequency stays what the channel before gave (0 for the first), the answer is kept.
TEST(ReadBack, AnOverflowingFieldKeepsThePreviousFrequency) {
    struct Row {
        const char* name;
        int channel;        // the one that answers with `answer`
        const char* answer; // without its CR
        Lines first3;
    };
    // What follows the F is read as a number with an exponent, and D marks one as well as E.
    // 9E999999 is far above the largest double, about 1.8E308, so channel 2 repeats the 25.0125 of
    // channel 1. Channel 3 reads normally again, so the old value does not stick.
    const std::vector<Row> rows = {
        {"at channel 2",
         2,
         "C002 F9E999999 TF DN LF AF RF N000",
         {"CH001 25.0125 >C001 F00250125 TF DN LF AF RF N000",
          "CH002 25.0125 >C002 F9E999999 TF DN LF AF RF N000",
          "CH003 25.0375 >C003 F00250375 TF DN LF AF RF N000"}},
        {"at channel 1, D for the exponent",
         1,
         "C001 F1D999999 TF DN LF AF RF N000",
         {"CH001 0.0000 >C001 F1D999999 TF DN LF AF RF N000",
          "CH002 25.0250 >C002 F00250250 TF DN LF AF RF N000",
          "CH003 25.0375 >C003 F00250375 TF DN LF AF RF N000"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReadBackRig rig;
        // The fixed "MA00" gives a proper three-digit command only for channels 1 to 9.
        rig.answerWithARamp().fault =
            ForLine("MA00" + std::to_string(row.channel),
                    Delivery::Instead(std::string(row.answer) + "\r", 40));

        ReadBackChannels(rig.context);

        Lines lines = rig.fileLines(kChosen);
        ASSERT_EQ(lines.size(), 500u);
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), row.first3);
    }
}

TEST(ReadBack, SilentScannerGivesFrequencyZeroAndNoReply) {
    ReadBackRig rig;
    rig.context.pacing = Pacing::FixedPauses;

    ReadBackChannels(rig.context);

    Lines lines = rig.fileLines(kChosen);
    ASSERT_EQ(lines.size(), 500u);
    for (int i = 1; i <= 500; ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "CH%03d 0.0000 >", i);
        // A fatal check stops at the first wrong line instead of reporting up to 500 of them. With
        // no answer the line ends right after the ">".
        ASSERT_EQ(lines[static_cast<std::size_t>(i - 1)], expected);
    }
}

TEST(ReadBack, StopsBeforeSendingAnything) {
    struct Case {
        const char* name;
        std::function<void(ReadBackRig&)> setup;
        std::string console;
        std::size_t dialogs;
    };
    // "before" is the text put on the console ahead of the run: a cancel must leave it alone,
    // while a closed port replaces it. The dialog count shows how far the run got.
    const std::vector<Case> cases = {
        {"cancel at the confirmation", [](ReadBackRig& r) { r.messages.answers = {false}; },
         "before", 0},
        {"port closed", [](ReadBackRig& r) { r.view.open = 0; }, "Port Closed", 0},
        {"cancel in the dialog",
         [](ReadBackRig& r) {
             // The rig's constructor has already set a chosen file, which must go first or the
             // dialog would still have that choice to give.
             r.dialog.results.clear();
             r.dialog.cancel();
         },
         "before", 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ReadBackRig rig;
        rig.answerWithARamp();
        rig.console.SetConsole("before");
        row.setup(rig);

        ReadBackChannels(rig.context);

        EXPECT_EQ(rig.console.ConsoleText(), row.console);
        EXPECT_EQ(rig.dialog.requests.size(), row.dialogs);
        EXPECT_EQ(rig.port.written, "");
        EXPECT_EQ(rig.files.files.size(), 0u);
        EXPECT_EQ(rig.state.WorkDir, "/work");
        // Not even the first "1" may appear, because progress starts only once a file has been
        // chosen.
        EXPECT_TRUE(rig.view.progress.empty());
    }
}

TEST(ReadBack, FileThatCannotBeCreatedIsReportedAndNothingIsPolled) {
    ReadBackRig rig;
    rig.answerWithARamp();
    rig.files.folders.erase("/work/radio");

    ReadBackChannels(rig.context);

    EXPECT_EQ(rig.console.ConsoleText(), "ERR:  2\r\nNo such file or directory");
    EXPECT_EQ(rig.port.written, "");
    EXPECT_EQ(rig.files.files.size(), 0u);
    EXPECT_EQ(rig.state.WorkDir, "/work/radio");
}

TEST(ReadBack, AFileThatTakesNoMoreStopsThePollAndSaysSo) {
    ReadBackRig rig;
    rig.answerWithARamp();
    // The fourth line is the one refused. Its channel had to be polled before there was anything
    // to write, hence four commands but three lines.
    rig.files.linesBeforeFailure = 3;

    ReadBackChannels(rig.context);

    EXPECT_EQ(rig.console.ConsoleText(), "ERR:  28\r\nNo space left on device");
    EXPECT_EQ(rig.port.lines, (Lines{"MA001", "MA002", "MA003", "MA004"}));
    Lines lines = rig.fileLines(kChosen);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "CH003 25.0375 >C003 F00250375 TF DN LF AF RF N000");
    EXPECT_FALSE(rig.files.files[kChosen].open);
    EXPECT_EQ(rig.view.progress.back(), "1");
}

TEST(ReadBack, ClosingTheWindowKeepsTheLinesReadSoFar) {
    for (bool portClosesToo : {false, true}) {
        SCOPED_TRACE(portClosesToo ? "port closed too" : "port stays open");
        ReadBackRig rig;
        rig.context.pacing = Pacing::FixedPauses;
        rig.answerWithARamp();
        // The third yield falls in the wait for channel 3, after MA003 has gone out. Closing then
        // drops that channel's line, so three commands leave two lines, and the file must still be
        // closed properly.
        rig.pacer.atYield(3, [&] {
            rig.view.isClosing = true;
            if (portClosesToo) {
                (void)rig.port.close();
            }
        });

        ReadBackChannels(rig.context);

        EXPECT_EQ(rig.port.lines, (Lines{"MA001", "MA002", "MA003"}));
        Lines lines = rig.fileLines(kChosen);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], "CH002 25.0250 >C002 F00250250 TF DN LF AF RF N000");
        EXPECT_FALSE(rig.files.files[kChosen].open);
    }
}

TEST(ReadBack, PortClosedMidwayGivesEmptyLinesToTheEnd) {
    ReadBackRig rig;
    rig.context.pacing = Pacing::FixedPauses;
    rig.answerWithARamp();
    // Unlike a closing window, a closed port does not end the loop. The answer to channel 1 still
    // counts, and the channels after it get an empty one. An empty answer gives 0.0000, not the
    // 25.0125 of the channel before, which only an overflowing field would keep.
    rig.pacer.atYield(1, [&] { (void)rig.port.close(); });

    ReadBackChannels(rig.context);

    Lines lines = rig.fileLines(kChosen);
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines[0], "CH001 25.0125 >C001 F00250125 TF DN LF AF RF N000");
    EXPECT_EQ(lines[1], "CH002 0.0000 >");
    EXPECT_EQ(lines[499], "CH500 0.0000 >");
}

TEST(ReadBack, UploadLeavesNothingCapturedDuringALaterReadBack) {
    ReadBackRig rig;
    rig.load({{25.0, "5K"}});
    rig.answerLikeScanner();
    UploadChannels(rig.context);
    // The scanner now answers with channel lines instead of "OK". If the upload had left its
    // capture of replies switched on, channel 1 would end up with a text such as "C001 F00250125"
    // in its Reply.
    rig.answerWithARamp();

    ReadBackChannels(rig.context);

    EXPECT_EQ(rig.state.Channels(1).Reply, "OK");
}

} // namespace
} // namespace veldrix::testing
