// The upload and the read-back on a set of channels of their own numbering: what
// the command line builds restore, --only-changed and --channels on.
#include "channels/text_forms.h"
#include "transfer_rig.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

TEST(ChannelSet, ProgramsEachChannelFromItsOwnRowAndReportsJustThose) {
    TransferRig rig;
    rig.answerLikeScanner();
    rig.state.Channels(7) = {146.5125, "12.5K", "old"};
    rig.state.Channels(300) = {446.005, "5K", ""};
    // The set is given out of numeric order, 300 before 7. The expectations below keep that order
    // for the commands, the report and the returned channels, so a version that sorted the set
    // would fail.
    rig.state.ChannelCount = 2; // the list's own count plays no part

    const TransferOutcome outcome = ProgramChannelSet(rig.context, {300, 7});

    EXPECT_EQ(outcome.end, TransferOutcome::End::Done);
    EXPECT_EQ(outcome.channels, (std::vector<int>{300, 7}));
    // One channel takes three commands: select it, set its step, program its frequency. The
    // frequency is sent in units of 100 Hz, padded to eight digits: 446.005 MHz times 10000 is
    // 4460050, sent as 04460050. Channel numbers are padded to three digits.
    EXPECT_EQ(rig.port.lines, (std::vector<std::string>{"MA300", "ST 5K", "PM300 04460050", "MA007",
                                                        "ST 12.5K", "PM007 01465125"}));
    EXPECT_EQ(rig.fileLines("/work/Output.txt"),
              (std::vector<std::string>{"CH300 446.0050 >OK", "CH007 146.5125 >OK"}));
    // Progress counts positions in the set, not channel numbers: two channels give the range 1..2
    // and the steps 1 and 2, and the last entry puts the bar back to 1.
    EXPECT_EQ(rig.view.progress, (std::vector<std::string>{"range 1..2", "1", "2", "1"}));
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, "/work/Output.txt generated");
}

TEST(ChannelSet, WithoutAReportFileNothingIsWrittenOrSaid) {
    TransferRig rig;
    rig.answerLikeScanner();
    rig.state.Channels(9) = {155.0, "5K", ""};
    // An older report is put at the usual name so that a write or a delete would show. It is the
    // empty OutputFile below that turns the report off.
    rig.files.files["/work/Output.txt"] = {"an older report", false};
    rig.state.OutputFile.clear();
    EXPECT_EQ(ProgramChannelSet(rig.context, {9}).end, TransferOutcome::End::Done);
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_EQ(rig.files.files["/work/Output.txt"].bytes, "an older report");
}

TEST(ChannelSet, AStopRequestEndsBeforeTheNextChannel) {
    TransferRig rig;
    for (int i = 1; i <= 5; ++i) {
        // Channel 2 gets 152.0 MHz, so its last command is the "PM002 01520000" that the hook
        // below waits for.
        rig.state.Channels(i) = {150.0 + i, "5K", ""};
    }
    // Asked during the second channel's wait: the second still goes in full.
    rig.answerLikeScanner().onLine = [&rig](const std::string& line) {
        if (line == "PM002 01520000") {
            rig.view.stopAsked = true;
        }
    };
    const TransferOutcome upload = ProgramChannelSet(rig.context, ChannelSpan(1, 5));
    EXPECT_EQ(upload.end, TransferOutcome::End::Stopped);
    // Channel 2 counts as done because its three commands went out before the request was looked
    // at. A stop is an end of its own and carries no failure.
    EXPECT_EQ(upload.channels, (std::vector<int>{1, 2}));
    EXPECT_FALSE(upload.failure);
    EXPECT_TRUE(rig.fileLines("/work/Output.txt").empty()) << "no report, as when closing";

    // The request stays set until it is cleared, and a read started with it still set would be
    // told to stop at once.
    rig.view.stopAsked = false;
    rig.answerLikeScanner();
    std::vector<int> taken;
    const TransferOutcome read =
        ReadChannelSet(rig.context, ChannelSpan(10, 14), [&](const ReadChannel& c) {
            taken.push_back(c.channel);
            // True for channel 11 alone, so the request comes from inside the taker, after that
            // channel was handed over. The read must notice it before it asks for channel 12.
            rig.view.stopAsked = c.channel == 11;
            return MaybeFailure{};
        });
    EXPECT_EQ(read.end, TransferOutcome::End::Stopped);
    EXPECT_EQ(taken, (std::vector<int>{10, 11}));
    EXPECT_EQ(read.channels, taken);
}

TEST(ChannelSet, ReadsARangeAndATakerFailureEndsIt) {
    TransferRig rig;
    rig.answerLikeScanner();
    std::vector<std::string> lines;
    const TransferOutcome outcome =
        ReadChannelSet(rig.context, ChannelSpan(498, 500), [&](const ReadChannel& c) {
            lines.push_back(std::to_string(c.channel) + " " + c.reply);
            // An empty MaybeFailure lets the read go on, and a filled one ends it. Channel 499 is
            // the middle of three, so the test sees both a channel accepted before the failure and
            // one never asked for after it.
            return c.channel == 499 ? MaybeFailure{Failure{28, "No space left on device"}}
                                    : MaybeFailure{};
        });
    EXPECT_EQ(lines, (std::vector<std::string>{"498 C498 F00000000 TF DN LF AF RF N000",
                                               "499 C499 F00000000 TF DN LF AF RF N000"}));
    EXPECT_EQ(outcome.end, TransferOutcome::End::Failed);
    EXPECT_TRUE(outcome.fileFailed);
    // Channel 499 was asked and its answer handed over, but the taker refused it, so it is not
    // among the finished channels. A taker's failure is also reported as a file failure and shown
    // on the console.
    EXPECT_EQ(outcome.channels, (std::vector<int>{498}));
    EXPECT_EQ(rig.console.ConsoleText(), "ERR:  28\r\nNo space left on device");
    EXPECT_EQ(rig.port.lines, (std::vector<std::string>{"MA498", "MA499"}));
}

} // namespace
} // namespace veldrix::testing

namespace veldrix::testing {
namespace {

TEST(ChannelSet, InPairsTwoQuestionsGoTogetherAndEachAnswerToItsChannel) {
    TransferRig rig;
    SimulatedScanner& scanner = rig.answerLikeScanner();
    for (int n = 5; n <= 7; ++n) { // 145, 146, 147 MHz, the delay off
        sim::Channel channel;
        // The simulated scanner holds frequencies in units of 100 Hz: for n = 5 this is 1450000,
        // which is 145 MHz and comes back as F01450000.
        channel.frequency = 1400000 + 10000L * n;
        scanner.core.setChannel(n, channel);
    }
    // Each answer in two pieces, the second a while later: a pair's answers come one
    // after the other, as the scanner sends them.
    std::int64_t busyUntil = 0;
    scanner.fault = [&](std::size_t, const std::string&) {
        const std::int64_t now = rig.port.now;
        // An answer starts 20 after its command at the earliest, and not before the previous one
        // is out. Two commands at time 0 are answered from 20 to 50 and from 50 to 80. The piece
        // times are offsets from now, hence the subtraction. Nine characters cut the answer inside
        // its frequency, as "C005 F014", so a reader that took the first piece for the whole
        // answer would fail.
        const std::int64_t start = std::max(now + 20, busyUntil);
        busyUntil = start + 30;
        return Delivery::InPieces({{9, start + 5 - now}, {Delivery::kRest, start + 30 - now}});
    };
    std::vector<std::string> taken;
    // Three channels make one full pair and one left over, so the odd end of a set is covered too.
    const TransferOutcome outcome = ReadChannelSet(
        rig.context, {5, 6, 7},
        [&](const ReadChannel& c) {
            taken.push_back(std::to_string(c.channel) + " " + FourDecimal(c.mhz) + " " + c.reply);
            return MaybeFailure{};
        },
        TagReading::Skip, ReadPace::InPairs);
    EXPECT_EQ(outcome.end, TransferOutcome::End::Done);
    EXPECT_EQ(rig.port.written, "MA005\r\nMA006\r\nMA007\r\n");
    EXPECT_EQ(taken, (std::vector<std::string>{"5 145.0000 C005 F01450000 TF DF LF AF RF N000",
                                               "6 146.0000 C006 F01460000 TF DF LF AF RF N000",
                                               "7 147.0000 C007 F01470000 TF DF LF AF RF N000"}));
    // No answer may still be expected once the read is over, or a later exchange could take a late
    // one for its own.
    EXPECT_EQ(rig.channel.answers().owed(), 0u);
}

TEST(ChannelSet, InPairsALostAnswerLeavesTheLastOfThePairWithout) {
    TransferRig rig;
    rig.answerLikeScanner().fault = ForLine("MA001", Delivery::Never());
    std::vector<std::string> replies;
    ReadChannelSet(
        rig.context, {1, 2},
        [&](const ReadChannel& c) {
            // Only the text is kept, so the place in the list stands for the channel: the first
            // entry was handed over for channel 1 although it names C002.
            replies.push_back(c.reply);
            return MaybeFailure{};
        },
        TagReading::Skip, ReadPace::InPairs);
    // The answers are taken in turn: the one that came goes first, and the second
    // channel has none, which tells the reader that one went missing.
    EXPECT_EQ(replies, (std::vector<std::string>{"C002 F00000000 TF DN LF AF RF N000", ""}));
}

} // namespace
} // namespace veldrix::testing
