/*
 * Runs whole uploads on the virtual clock and checks the lines sent, the console, the report, the
 * message boxes and the state the window is left in. UploadChannels returns only when the upload
 * is over, so anything that has to happen in the middle is hung on a pacer yield or a message box
 * before the call. Tests that count yields or compare pauses select Pacing::FixedPauses first; the
 * others keep the rig's default pacing.
 */
#include "transfer_rig.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

using Lines = std::vector<std::string>;

// The expected texts below derive from these rows: 146.5125 is sent as 01465125 and reported as
// 146.5125, and the tag follows "ST ".
const std::vector<TransferRig::Row> kThree = {{25.0, "5K"}, {146.5125, "12.5K"}, {1300.0, "5K"}};
// Must equal the OutputFile that the TransferRig constructor sets.
const char* const kReport = "/work/Output.txt";

// Compares the full text, so the confirmation question and other boxes are not counted.
int generatedBoxes(const TransferRig& rig) {
    int n = 0;
    for (const auto& box : rig.messages.shown) {
        n += box.text == std::string(kReport) + " generated" ? 1 : 0;
    }
    return n;
}

TEST(Upload, SendsThreeLinesPerChannelWithAPauseBeforeProgramming) {
    TransferRig rig;
    rig.context.pacing = Pacing::FixedPauses;
    rig.load(kThree);
    std::vector<std::pair<std::string, std::int64_t>> sent;
    // Records the virtual time of each line as it is sent, which makes the pauses exact to
    // compare.
    rig.answerLikeScanner().onLine = [&](const std::string& line) {
        sent.emplace_back(line, rig.port.now);
    };

    UploadChannels(rig.context);

    EXPECT_EQ(rig.port.written, "MA001\r\nST 5K\r\nPM001 00250000\r\n"
                                "MA002\r\nST 12.5K\r\nPM002 01465125\r\n"
                                "MA003\r\nST 5K\r\nPM003 13000000\r\n");
    // Stops the test here on a wrong count, because the loop reads three entries at a time: i is
    // MA, i + 1 is ST and i + 2 is PM.
    ASSERT_EQ(sent.size(), 9u);
    for (std::size_t i = 0; i < sent.size(); i += 3) {
        SCOPED_TRACE(sent[i].first);
        EXPECT_EQ(sent[i + 1].second, sent[i].second) << "ST goes straight after MA";
        EXPECT_GE(sent[i + 2].second - sent[i + 1].second, 100) << "PM waits for ST's answer";
    }
    // After the last channel the progress goes back to the start of its range.
    EXPECT_EQ(rig.view.progress, (Lines{"range 1..3", "1", "2", "3", "1"}));
}

TEST(Upload, ShowsEveryAnswerButCapturesOnlyWhatArrivesAfterProgramming) {
    TransferRig rig;
    rig.load(kThree);
    rig.console.SetConsole("help text");
    rig.answerByLetter(30, 40, 30);
    // Both variables start at the opposite of what is expected, so the test also fails if the
    // yield hook never runs.
    int busyDuring = 0;
    bool fileCommandDuring = true;
    rig.pacer.atYield(1, [&] {
        busyDuring = rig.cursor.busy;
        fileCommandDuring = rig.view.fileCommandEnabled;
    });

    UploadChannels(rig.context);

    // "help text" is gone, so the upload starts from an empty console. A CR LF closes each
    // channel's three answers.
    EXPECT_EQ(rig.console.ConsoleText(), "M\rS\rP\r\r\nM\rS\rP\r\r\nM\rS\rP\r\r\n");
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // M and S reach the console but not the reply, since capture takes in only what comes
        // after the PM line.
        EXPECT_EQ(rig.state.Channels(i).Reply, "P");
    }
    EXPECT_EQ(rig.fileLines(kReport),
              (Lines{"CH001 25.0000 >P", "CH002 146.5125 >P", "CH003 1300.0000 >P"}));
    // The texts below are read by index, so a missing box has to end the test here.
    ASSERT_EQ(rig.messages.shown.size(), 2u);
    EXPECT_EQ(rig.messages.shown[0].text,
              "This action replaces the radio's channels with those of the list?");
    EXPECT_EQ(rig.messages.shown[0].kind, "question");
    EXPECT_EQ(rig.messages.shown[1].text, "/work/Output.txt generated");
    EXPECT_EQ(rig.messages.shown[1].kind, "information");
    EXPECT_EQ(busyDuring, 1);
    EXPECT_FALSE(fileCommandDuring);
    EXPECT_EQ(rig.cursor.busy, 0);
    EXPECT_TRUE(rig.view.fileCommandEnabled);
}

TEST(Upload, LateAnswerStartsTheNextLineAndIsCapturedNowhere) {
    TransferRig rig;
    rig.context.pacing = Pacing::FixedPauses;
    rig.load(kThree);
    rig.answerByLetter(30, 30, 120);
    // The last channel's late answer comes while the closing box is open.
    rig.messages.onShow = [&] {
        // The sleep carries the clock past the last answer's 120 ms, and the yield gives that
        // answer its chance to come in.
        rig.pacer.sleepMs(200);
        rig.pacer.yieldOnce();
    };

    UploadChannels(rig.context);

    // Each P stands after its channel's CR LF and before the next M, so the pause after PM ends
    // before the 120 ms are up and the report lines stay empty.
    EXPECT_EQ(rig.console.ConsoleText(), "M\rS\r\r\nP\rM\rS\r\r\nP\rM\rS\r\r\nP\r");
    EXPECT_EQ(rig.fileLines(kReport),
              (Lines{"CH001 25.0000 >", "CH002 146.5125 >", "CH003 1300.0000 >"}));
    EXPECT_FALSE(rig.state.Capturing);
    EXPECT_EQ(rig.state.Channels(3).Reply, "") << "capture ended with the upload";
}

TEST(Upload, SilentScannerGivesLinesEndingAfterTheMarker) {
    TransferRig rig;
    rig.context.pacing = Pacing::FixedPauses;
    rig.load(kThree);

    // No scanner was set up, so nothing answers. The upload still runs to its end and writes a
    // line for each channel.
    UploadChannels(rig.context);

    EXPECT_EQ(rig.fileLines(kReport),
              (Lines{"CH001 25.0000 >", "CH002 146.5125 >", "CH003 1300.0000 >"}));
    EXPECT_EQ(generatedBoxes(rig), 1);
}

TEST(Upload, SecondUploadReportsOnlyItsOwnAnswers) {
    TransferRig rig;
    rig.load(kThree);
    // Only the programming lines are answered: OK the first time, NG the second.
    std::string answer = "OK\r";
    // `answer` is captured by reference, so assigning it between the two uploads changes what the
    // same scanner replies.
    rig.answerLikeScanner().fault = [&](std::size_t, const std::string& line) {
        return line.rfind("PM", 0) == 0 ? Delivery::Instead(answer, 30) : Delivery::Never();
    };
    UploadChannels(rig.context);
    answer = "NG\r";

    UploadChannels(rig.context);

    // The second report replaces the first, and each channel's capture starts empty: the lines end
    // in NG, not OKNG.
    EXPECT_EQ(rig.fileLines(kReport),
              (Lines{"CH001 25.0000 >NG", "CH002 146.5125 >NG", "CH003 1300.0000 >NG"}));
}

TEST(Upload, FullTableOfFiveHundredChannels) {
    TransferRig rig;
    rig.context.pacing = Pacing::FixedPauses;
    std::vector<TransferRig::Row> rows(500, {446.0125, "12.5K"});
    rows.front() = {25.0, "5K"};
    rows.back() = {1300.0, "5K"};
    rig.load(rows);

    UploadChannels(rig.context);

    // Three lines a channel give 1500. Channel 500 starts at index 499 * 3 = 1497 with MA and ends
    // at 1499 with PM.
    ASSERT_EQ(rig.port.lines.size(), 1500u);
    EXPECT_EQ(rig.port.lines[1497], "MA500");
    EXPECT_EQ(rig.port.lines[1499], "PM500 13000000");
    Lines report = rig.fileLines(kReport);
    ASSERT_EQ(report.size(), 500u);
    EXPECT_EQ(report.back(), "CH500 1300.0000 >");
    EXPECT_EQ(rig.view.progress.front(), "range 1..500");
}

TEST(Upload, RefusalsChangeOnlyTheConsole) {
    struct Case {
        const char* name;
        std::function<void(TransferRig&)> setup;
        std::string console;
    };
    const std::vector<Case> cases = {
        {"cancel at the confirmation", [](TransferRig& r) { r.messages.answers = {false}; },
         "before"},
        {"port closed", [](TransferRig& r) { r.view.open = 0; }, "Port Closed"},
        {"empty table", [](TransferRig& r) { r.state.ChannelCount = 0; }, "NO FREQUENCIES"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        rig.load(kThree);
        rig.answerLikeScanner();
        rig.files.files[kReport] = {"old report\r\n", false};
        rig.console.SetConsole("before");
        // Comes last so that it can override the loaded table, for example by setting ChannelCount
        // to 0.
        row.setup(rig);

        UploadChannels(rig.context);

        EXPECT_EQ(rig.console.ConsoleText(), row.console);
        EXPECT_EQ(rig.port.written, "");
        // A refused upload leaves the previous report alone, unlike one that starts and then
        // fails.
        EXPECT_EQ(rig.fileLines(kReport), Lines{"old report"});
        // One box in each case; after a cancel this is the question itself, with no closing box
        // behind it.
        EXPECT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_TRUE(rig.view.progress.empty());
        EXPECT_EQ(rig.cursor.busy, 0);
    }
}

TEST(Upload, ErrorPathRestoresTheWindowAndReportsTheFailure) {
    struct Case {
        const char* name;
        std::function<void(TransferRig&)> setup;
        // 3 means the failure came once channel 1 was out; 9 means that all channels were
        // programmed and only the report failed.
        std::size_t linesSent;
        std::string console;
        Lines report;
        bool reportExists;
    };
    const std::vector<Case> cases = {
        {"port closed in the middle",
         [](TransferRig& r) { r.pacer.atYield(2, [&r] { (void)r.port.close(); }); },
         3,
         "ERR:  10\r\nDevice is not open",
         {},
         false},
        {"report folder removed",
         [](TransferRig& r) { r.files.folders.clear(); },
         9,
         "ERR:  2\r\nNo such file or directory",
         {},
         false},
        {"report line cannot be written",
         [](TransferRig& r) { r.files.linesBeforeFailure = 1; },
         9,
         "ERR:  28\r\nNo space left on device",
         {"CH001 25.0000 >OK"},
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        rig.context.pacing = Pacing::FixedPauses;
        rig.load(kThree);
        rig.answerLikeScanner();
        // An old report is put in place to show that an upload under way removes it: when the port
        // closes or the folder is missing, no report is left at all.
        rig.files.files[kReport] = {"old report\r\n", false};
        row.setup(rig);

        UploadChannels(rig.context);

        EXPECT_EQ(rig.port.lines.size(), row.linesSent);
        EXPECT_EQ(rig.console.ConsoleText(), row.console);
        EXPECT_EQ(rig.files.files.count(kReport) > 0, row.reportExists);
        EXPECT_EQ(rig.fileLines(kReport), row.report);
        // The check also keeps operator[] from adding an empty entry for a report that does not
        // exist.
        if (row.reportExists) {
            EXPECT_FALSE(rig.files.files[kReport].open) << "the report is closed";
        }
        EXPECT_EQ(generatedBoxes(rig), 0);
        EXPECT_TRUE(rig.view.fileCommandEnabled);
        EXPECT_EQ(rig.cursor.busy, 0);
        EXPECT_FALSE(rig.state.Capturing);
    }
}

TEST(Upload, ClosingTheWindowStopsAtOnce) {
    struct Case {
        const char* name;
        // Yields count from 1 and come twice a channel with fixed pauses, before and after PM: 3
        // is ahead of PM002 and 4 follows it.
        int yield;
        bool portClosesToo;
        Lines sent;
    };
    const std::vector<Case> cases = {
        {"before programming channel 2",
         3,
         false,
         {"MA001", "ST 5K", "PM001 00250000", "MA002", "ST 12.5K"}},
        {"before programming channel 2, port closed",
         3,
         true,
         {"MA001", "ST 5K", "PM001 00250000", "MA002", "ST 12.5K"}},
        {"after programming channel 2",
         4,
         false,
         {"MA001", "ST 5K", "PM001 00250000", "MA002", "ST 12.5K", "PM002 01465125"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        rig.context.pacing = Pacing::FixedPauses;
        rig.load(kThree);
        rig.answerLikeScanner();
        rig.pacer.atYield(row.yield, [&] {
            rig.view.isClosing = true;
            if (row.portClosesToo) {
                (void)rig.port.close();
            }
        });

        UploadChannels(rig.context);

        EXPECT_EQ(rig.port.lines, row.sent);
        // Answers already captured are not written out when the window closes; there is no report
        // and no closing box.
        EXPECT_EQ(rig.files.files.count(kReport), 0u);
        EXPECT_EQ(generatedBoxes(rig), 0);
        EXPECT_FALSE(rig.state.Capturing);
        EXPECT_EQ(rig.cursor.busy, 0);
        // The command and the busy cursor are restored on this way out too.
        EXPECT_TRUE(rig.view.fileCommandEnabled);
    }
}

TEST(Upload, SecondClickDuringAYieldRunsAWholeNestedUpload) {
    TransferRig rig;
    rig.context.pacing = Pacing::FixedPauses;
    rig.load({{25.0, "5K"}, {146.5125, "12.5K"}});
    rig.answerLikeScanner();
    // Yield 2 follows the outer upload's PM001, so the nested upload sends both channels before
    // the outer one goes on with MA002.
    rig.pacer.atYield(2, [&] { UploadChannels(rig.context); });

    UploadChannels(rig.context);

    EXPECT_EQ(rig.port.lines, (Lines{"MA001", "ST 5K", "PM001 00250000",    //
                                     "MA001", "ST 5K", "PM001 00250000",    //
                                     "MA002", "ST 12.5K", "PM002 01465125", //
                                     "MA002", "ST 12.5K", "PM002 01465125"}));
    // Each upload shows its own closing box, but the report holds two lines, not four, because the
    // one written last replaces the other.
    EXPECT_EQ(generatedBoxes(rig), 2);
    EXPECT_EQ(rig.fileLines(kReport).size(), 2u);
    EXPECT_EQ(rig.cursor.busy, 0);
    EXPECT_TRUE(rig.view.fileCommandEnabled);
}

TEST(Upload, RowsBeyondACountChangedMeanwhileAreStillSent) {
    TransferRig rig;
    rig.context.pacing = Pacing::FixedPauses;
    rig.load(kThree);
    // The count changes before PM001 is sent. The sending loop keeps to the three rows it started
    // with, while the report goes by the count at the time of writing and so has one line.
    rig.pacer.atYield(1, [&] { rig.state.ChannelCount = 1; });

    UploadChannels(rig.context);

    EXPECT_EQ(rig.port.lines.size(), 9u);
    EXPECT_EQ(rig.port.lines.back(), "PM003 13000000");
    EXPECT_EQ(rig.fileLines(kReport), Lines{"CH001 25.0000 >"});
}

} // namespace
} // namespace veldrix::testing
