// The transfers paced by their answers: every answer stays with its own channel
// however it is cut up or delayed, a scanner that stops answering stops the
// transfer, and closing the window ends a wait at once.
#include "transfer_rig.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

using Lines = std::vector<std::string>;

// Runs whole read-backs and uploads against a scripted scanner in virtual time. A test builds a
// rig, arms a fault on chosen lines, calls the transfer, which returns when it has ended, and then
// checks the files, the console and the lines sent. A read-back sends one MA line per channel and
// writes one file line for it; an upload sends MA, ST and PM per channel and writes its report at
// the end. In both, three unanswered lines in a row end the run.
const char* const kReport = "/work/Output.txt";
const char* const kChosen = "/work/radio/saved.txt";

// The read-back line that carries channel n's own answer.
std::string OwnLine(int channel) {
    char head[32];
    // The ramp rises by 0.0125 MHz a channel: channel 2 gives "CH002 25.0250 >". No two channels
    // share a frequency, so a misplaced answer shows.
    std::snprintf(head, sizeof head, "CH%03d %.4f >", channel, 25.0 + channel * 0.0125);
    return head + RampLine(channel);
}

std::string EmptyLine(int channel) {
    char line[32];
    // With no answer to parse the frequency reads as zero and nothing follows the ">".
    std::snprintf(line, sizeof line, "CH%03d 0.0000 >", channel);
    return line;
}

std::unique_ptr<TransferRig> ReadBackRig() {
    auto rig = std::make_unique<TransferRig>();
    rig->files.folders.insert("/work/radio");
    rig->dialog.choose(kChosen);
    return rig;
}

// Three channels make nine lines on the port, three for each.
const std::vector<TransferRig::Row> kThree = {{25.0, "5K"}, {146.5125, "12.5K"}, {1300.0, "5K"}};

// Only the answer to MA002 is disturbed, yet all 500 lines are compared, so an answer that slips
// into a neighbour's line is caught wherever it lands.
TEST(ReadBackAwaitingAnswers, EveryLineCarriesItsOwnChannelsAnswer) {
    struct Row {
        const char* name;
        Delivery answerTwo; // how the answer to MA002 comes
        std::string lineTwo;
    };
    // The deadline is 1000 ms and includes its last millisecond: an answer at 1000 counts, one at
    // 1001 is dropped and must not land in channel 3. The cut answer keeps its ten characters,
    // "C002 F0118", and the digits 0118 are read as 0.0118.
    const std::vector<Row> rows = {
        {"in pieces across the old pause", Delivery::InPieces({{10, 60}, {Delivery::kRest, 130}}),
         "CH002 118.3500 >C002 F01183500 TF DN LF AF RF N000"},
        {"complete only after the old pause", Delivery::After(250),
         "CH002 118.3500 >C002 F01183500 TF DN LF AF RF N000"},
        {"complete at the deadline", Delivery::After(1000),
         "CH002 118.3500 >C002 F01183500 TF DN LF AF RF N000"},
        // It comes while channel 3 is read, ahead of channel 3's own answer.
        {"complete 1 ms after the deadline", Delivery::After(1001), "CH002 0.0000 >"},
        {"only after the deadline", Delivery::After(1030), "CH002 0.0000 >"},
        {"never complete", Delivery::Cut(10, 60), "CH002 0.0118 >C002 F0118"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = ReadBackRig();
        rig->answerWithARamp().fault = ForLine("MA002", row.answerTwo);
        // 118.3500 in place of the ramp's 25.0250 sets channel 2's answer apart from its
        // neighbours'.
        rig->scanner->hold(2, 1183500);

        ReadBackChannels(rig->context);

        const Lines lines = rig->fileLines(kChosen);
        // Stops here on a short file, since the loop below indexes all 500 lines.
        ASSERT_EQ(lines.size(), 500u);
        for (int i = 1; i <= 500; ++i) {
            ASSERT_EQ(lines[static_cast<std::size_t>(i - 1)], i == 2 ? row.lineTwo : OwnLine(i))
                << "channel " << i;
        }
    }
}

// With two channels answered, 3, 4 and 5 are the three silent ones: each still gets its line in
// the file, and the error names channel 5. Text that never reaches a CR counts as silence too, but
// stays on the line of its own channel.
TEST(ReadBackAwaitingAnswers, SilentScannerStopsTheRunWithTheLinesReadSoFar) {
    struct Row {
        const char* name;
        int answered;       // channels answered before the scanner goes wrong
        // Empty means no answer at all; otherwise this text comes after 40 ms, without a CR.
        std::string broken; // what it sends to every line after them
        Lines file;
        const char* console;
    };
    const std::vector<Row> rows = {
        {"silent from channel 3",
         2,
         "",
         {OwnLine(1), OwnLine(2), EmptyLine(3), EmptyLine(4), EmptyLine(5)},
         "ERR:  24\r\nRADIO NOT ANSWERING at channel 5"},
        {"silent from the start",
         0,
         "",
         {EmptyLine(1), EmptyLine(2), EmptyLine(3)},
         "ERR:  24\r\nRADIO NOT ANSWERING at channel 3"},
        {"answers that never end from channel 3",
         2,
         "C00",
         {OwnLine(1), OwnLine(2), EmptyLine(3) + "C00", EmptyLine(4) + "C00", EmptyLine(5) + "C00"},
         "ERR:  24\r\nRADIO NOT ANSWERING at channel 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = ReadBackRig();
        rig->answerWithARamp().fault =
            AfterLines(row.answered,
                       row.broken.empty() ? Delivery::Never() : Delivery::Instead(row.broken, 40));

        ReadBackChannels(rig->context);

        EXPECT_EQ(rig->fileLines(kChosen), row.file);
        EXPECT_FALSE(rig->files.files[kChosen].open);
        // One line is sent per channel, so the port must have seen as many lines as the file
        // holds.
        EXPECT_EQ(rig->port.lines.size(), row.file.size()) << "nothing polled after the stop";
        EXPECT_EQ(rig->console.ConsoleText(), row.console);
        ASSERT_FALSE(rig->view.progress.empty());
        EXPECT_EQ(rig->view.progress.back(), "1");
    }
}

// An upload whose last line went unanswered leaves no silence to the next
// transfer: the read-back still gives a silent scanner its three lines.
TEST(ReadBackAwaitingAnswers, EachTransferCountsItsOwnSilence) {
    auto rig = ReadBackRig();
    rig->load({{25.0, "5K"}});
    // The count runs on across both transfers: the upload's PM is the third line and the first
    // silent one, and the read-back gets no answer at all.
    rig->answerLikeScanner().fault = AfterLines(2, Delivery::Never()); // MA and ST
    UploadChannels(rig->context);
    // One silent line is below the limit of three, so the upload ends normally and writes its
    // report, with nothing after the ">".
    ASSERT_EQ(rig->fileLines(kReport), Lines{"CH001 25.0000 >"});

    ReadBackChannels(rig->context);

    // Had the upload's silent line been carried over, the read-back would have stopped at channel
    // 2.
    EXPECT_EQ(rig->fileLines(kChosen), (Lines{EmptyLine(1), EmptyLine(2), EmptyLine(3)}));
    EXPECT_EQ(rig->console.ConsoleText(), "ERR:  24\r\nRADIO NOT ANSWERING at channel 3");
}

TEST(ReadBackAwaitingAnswers, ClosingTheWindowDuringAWaitStopsAtOnce) {
    auto rig = ReadBackRig();
    rig->answerWithARamp();
    int yieldsAtClose = -1;
    rig->pacer.everyYield = [&] {
        // Two lines sent means the wait for MA002 is on. The test for a negative value keeps the
        // first yield count and ignores later calls.
        if (rig->port.lines.size() == 2 && yieldsAtClose < 0) {
            rig->view.isClosing = true;
            yieldsAtClose = rig->pacer.yields;
        }
    };

    ReadBackChannels(rig->context);

    // An equal count means that the transfer did not yield even once more after the window began
    // to close.
    EXPECT_EQ(rig->pacer.yields, yieldsAtClose);
    EXPECT_EQ(rig->port.lines, (Lines{"MA001", "MA002"}));
    // Channel 1 was complete and is kept; channel 2, cut off in its wait, gets no line.
    EXPECT_EQ(rig->fileLines(kChosen), Lines{OwnLine(1)});
    EXPECT_FALSE(rig->files.files[kChosen].open);
}

// Each command kind is answered by its own letter, so an answer that slips into the wrong group
// can be seen in the console and in the report.
TEST(UploadAwaitingAnswers, LateAnswersStayWithTheirOwnChannel) {
    struct Row {
        const char* name;
        int ma, st, pm; // answer delays in ms
    };
    const std::vector<Row> rows = {
        {"within the old pause", 30, 40, 30},
        {"programming answered after the old pause", 30, 30, 250},
        {"MA and ST answered after the old pause", 150, 180, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        rig.load(kThree);
        rig.answerByLetter(row.ma, row.st, row.pm);

        UploadChannels(rig.context);

        // Each channel's three answers stand together with their CRs, closed by one CR LF; a late
        // answer would show up behind that break.
        EXPECT_EQ(rig.console.ConsoleText(), "M\rS\rP\r\r\nM\rS\rP\r\r\nM\rS\rP\r\r\n");
        // The report takes the answer to PM alone, so the M and S do not appear.
        EXPECT_EQ(rig.fileLines(kReport),
                  (Lines{"CH001 25.0000 >P", "CH002 146.5125 >P", "CH003 1300.0000 >P"}));
    }
}

// A scanner that drops one answer and goes on: one deadline, not one per group.
TEST(UploadAwaitingAnswers, ALostAnswerCostsOnlyItsOwnDeadline) {
    TransferRig rig;
    rig.load(kThree);
    rig.answerLikeScanner().fault = [](std::size_t n, const std::string&) {
        // Lines count from 1: channel 1's MA is 1 and its ST is 2.
        return n == 2 ? std::optional(Delivery::Never()) : std::nullopt; // the first ST
    };

    UploadChannels(rig.context);

    EXPECT_EQ(rig.fileLines(kReport),
              (Lines{"CH001 25.0000 >OK", "CH002 146.5125 >OK", "CH003 1300.0000 >OK"}));
    // A third wait to the deadline would bring the clock to at least 3000 ms, over the limit of
    // 2500.
    EXPECT_LT(rig.pacer.nowMs(), 2 * 1000 + 500) << "at most two waits ran to the deadline";
}

TEST(UploadAwaitingAnswers, SilentScannerEndsThroughTheErrorPath) {
    struct Row {
        const char* name;
        std::size_t answered; // lines answered before the scanner falls silent
        std::size_t sent;
        const char* console;
    };
    const std::vector<Row> rows = {
        {"silent from channel 3", 6, 9, "ERR:  24\r\nRADIO NOT ANSWERING at channel 3"},
        {"silent from programming channel 2", 5, 8, "ERR:  24\r\nRADIO NOT ANSWERING at channel 3"},
        {"silent from the start", 0, 3, "ERR:  24\r\nRADIO NOT ANSWERING at channel 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TransferRig rig;
        rig.load(kThree);
        // A report from an earlier run is in place, so its absence below proves that it was
        // removed and not just left unwritten.
        rig.files.files[kReport] = {"old report\r\n", false};
        rig.answerLikeScanner().fault = AfterLines(row.answered, Delivery::Never());

        UploadChannels(rig.context);

        EXPECT_EQ(rig.port.lines.size(), row.sent);
        EXPECT_EQ(rig.console.ConsoleText(), row.console);
        EXPECT_EQ(rig.files.files.count(kReport), 0u) << "no report";
        EXPECT_EQ(rig.messages.shown.size(), 1u) << "only the confirmation";
        EXPECT_TRUE(rig.view.fileCommandEnabled);
        EXPECT_EQ(rig.cursor.busy, 0);
        EXPECT_FALSE(rig.state.Capturing);
        // Channel 1's reply comes with its PM, the third line, so it is set only if at least three
        // lines were answered.
        EXPECT_EQ(rig.state.Channels(1).Reply, row.answered >= 3 ? "OK\r" : "");
    }
}

TEST(UploadAwaitingAnswers, ClosingTheWindowDuringAWaitStopsAtOnce) {
    TransferRig rig;
    rig.load(kThree);
    rig.answerLikeScanner();
    int yieldsAtClose = -1;
    rig.pacer.everyYield = [&] {
        // The fifth line is channel 2's ST, so the window closes in the middle of a channel.
        if (rig.port.lines.size() == 5 && yieldsAtClose < 0) {
            rig.view.isClosing = true;
            yieldsAtClose = rig.pacer.yields;
        }
    };

    UploadChannels(rig.context);

    EXPECT_EQ(rig.pacer.yields, yieldsAtClose);
    EXPECT_EQ(rig.port.lines.size(), 5u);
    // Unlike the read-back, which keeps the lines it has, a closed upload leaves no report, not
    // even for the finished channel 1.
    EXPECT_EQ(rig.files.files.count(kReport), 0u);
    EXPECT_EQ(rig.cursor.busy, 0);
    EXPECT_TRUE(rig.view.fileCommandEnabled);
    EXPECT_FALSE(rig.state.Capturing);
}

} // namespace
} // namespace veldrix::testing
