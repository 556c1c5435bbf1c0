// The wait for answers: what ends it, when, and what may happen while it waits.
#include "link/answer_wait.h"
#include "link/commands.h"
#include "link_rig.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

// The lines are written at 0 ms, so the deadline is at 1000 ms (with a deadline for
// each answer, 1000 ms after the last that came).
TEST(AnswerWait, EndsWhenTheAnswersAreInOrAtTheDeadline) {
    struct Row {
        const char* name;
        std::string lines; // written just before the wait
        // Pieces with their arrival times in ms, listed in time order. An answer split over two
        // entries shows that its CR completes it, not its first characters.
        std::vector<std::pair<std::string, int>> arrivals;
        bool complete;
        std::int64_t endsAt;
        std::uint64_t answers;           // CRs that came
        bool deadlineEachAnswer = false; // AnswerWait::deadlineEachAnswer
    };
    const std::string fourParts = "MA001\r\nTA C 001\r\nRM\r\nDL\r\n";
    // Gaps of 700, 700, 700 and 800 ms: each is under 1000 ms though the whole takes 2900. With
    // one deadline the wait ends at 1000 with one answer in; with a deadline for each answer it
    // moves to 1700, 2400 and 3100, so the last answer at 2900 is still in time.
    const std::vector<std::pair<std::string, int>> slowInTurn = {
        {"C001\r", 700}, {"TA C 001\r", 1400}, {"RM AUTO\r", 2100}, {"DLF\r", 2900}};
    // The deadline is inclusive: a CR at 1000 ms completes the wait, one at 1001 does not. An
    // answer counts once its CR is in, so "C001" without one leaves the count at 0. In the last
    // row the answer at 1400 moves the deadline to 2400, where the wait gives up with two of four.
    const std::vector<Row> rows = {
        {"one answer in two pieces across the old pause",
         "MA001\r\n",
         {{"C001 F0118", 60}, {"3500 TF DN LF AF RF N000\r", 130}},
         true,
         130,
         1},
        {"two lines, two answers",
         "MA001\r\nST 5K\r\n",
         {{"C001\r", 30}, {"OK\r", 250}},
         true,
         250,
         2},
        {"complete 1 ms before the deadline", "MA001\r\n", {{"C001\r", 999}}, true, 999, 1},
        {"complete at the deadline", "MA001\r\n", {{"C001", 500}, {"\r", 1000}}, true, 1000, 1},
        {"complete 1 ms after the deadline",
         "MA001\r\n",
         {{"C001", 500}, {"\r", 1001}},
         false,
         1000,
         0},
        {"an answer that never ends", "MA001\r\n", {{"C001 F01", 30}}, false, 1000, 0},
        {"no answer", "PM001 00250000\r\n", {}, false, 1000, 0},
        {"one of two answers", "MA001\r\nST 5K\r\n", {{"C001\r", 30}}, false, 1000, 1},
        {"one deadline for the whole wait: a slow scanner's four answers in turn", fourParts,
         slowInTurn, false, 1000, 1},
        {"each answer its own deadline: the last of four 2.9 s after the lines", fourParts,
         slowInTurn, true, 2900, 4, true},
        {"each answer its own deadline: none for a whole deadline after the last",
         fourParts,
         {{"C001\r", 700}, {"TA C 001\r", 1400}},
         false,
         2400,
         2,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new rig for each row: the expected times are absolute and need a clock that starts at
        // 0, and console text or unpaid answers from the row before would change the results.
        auto rig = std::make_unique<ChannelRig>();
        // Taken before the lines go out, so that cameSince counts from the start of this row.
        const AnswerLedger::Mark mark = rig->channel.answers().mark();
        ASSERT_FALSE(rig->channel.WriteOutput(row.lines));
        std::string due;
        for (const auto& [text, at] : row.arrivals) {
            rig->port.arriveAfter(text, at);
            // Pieces due at the very end count as well, but later ones must not be in the console:
            // in the row that ends at 1000 with its CR at 1001, just "C001" is expected.
            if (at <= row.endsAt) {
                due += text;
            }
        }

        AnswerWait wait;
        wait.deadlineEachAnswer = row.deadlineEachAnswer;
        const AnswerWaitResult result = WaitForAnswers(rig->pacer, rig->channel, wait);

        EXPECT_EQ(result.complete, row.complete);
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(rig->pacer.nowMs(), row.endsAt);
        EXPECT_EQ(rig->channel.answers().cameSince(mark), row.answers);
        EXPECT_EQ(rig->console.ConsoleText(), due) << "every piece due reached the console";
        EXPECT_EQ(rig->pacer.sleeps, 0) << "nothing sleeps a fixed time";
        // One wake for each piece plus one for the deadline, so two pieces allow three waits. A
        // loop that polled at short intervals could end at the same time but would break this
        // bound.
        EXPECT_LE(rig->pacer.waits, static_cast<int>(row.arrivals.size()) + 1)
            << "it wakes only for what comes and for its deadline";
    }
}

// Over a network an answer comes a round trip later: the deadline moves by two of the
// port's round trips, and on a local line (0) not at all.
TEST(AnswerWait, TheDeadlineAllowsForTheNetworksRoundTrip) {
    struct Row {
        const char* name;
        int roundTripMs;
        int answerAtMs;
        bool complete;
        std::int64_t endsAt;
    };
    // The limit is 1000 ms plus twice the round trip: 1160 at 80 ms and 4000 at 1500 ms. So
    // answers at 1080 and 3900 are in time, and one at 1161 is 1 ms late.
    const std::vector<Row> rows = {
        {"a local line", 0, 1001, false, 1000},
        {"80 ms away, an answer late by its round trip", 80, 1080, true, 1080},
        {"80 ms away, past both round trips", 80, 1161, false, 1160},
        {"1.5 s away", 1500, 3900, true, 3900},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<ChannelRig>();
        rig->port.roundTripMsToSay = row.roundTripMs;
        ASSERT_FALSE(rig->channel.WriteOutput("MA001\r\n"));
        rig->port.arriveAfter("C001\r", row.answerAtMs);
        const AnswerWaitResult result = WaitForAnswers(rig->pacer, rig->channel, {});
        EXPECT_EQ(result.complete, row.complete);
        EXPECT_EQ(rig->pacer.nowMs(), row.endsAt);
    }
}

// Whatever the user does meanwhile runs at once, and the wait goes on after it
// unless that ended it.
TEST(AnswerWait, ClicksRunDuringTheWait) {
    struct Row {
        const char* name;
        std::function<void(ChannelRig&, bool& closing)> clickAt300;
        bool complete;
        bool stopped;
        std::int64_t endsAt;
        std::string console;
    };
    // A closing window and a closed port both end the wait at 300 ms, well before the answer at
    // 600 and the deadline, but `stopped` is set for the window alone. That is how a caller can
    // tell the two apart.
    const std::vector<Row> rows = {
        {"a panel command: the wait goes on to the answer",
         [](ChannelRig& r, bool&) { r.channel.SendCommand("ATN"); }, true, false, 600, "C001\r"},
        {"the window closes: the wait stops at once",
         [](ChannelRig&, bool& closing) { closing = true; }, false, true, 300, ""},
        {"the port closes: the wait ends", [](ChannelRig& r, bool&) { (void)r.port.close(); },
         false, false, 300, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<ChannelRig>();
        ASSERT_FALSE(rig->channel.WriteOutput("MA001\r\n"));
        rig->port.arriveAfter("C001\r", 600);
        bool closing = false;
        // Stays -1 if the click never ran, which the check for 1 below would then report.
        int passesAtClick = -1;
        // The lambda holds references to locals of this pass, so it has to run before the pass
        // ends; the wait below is what takes the clock to 300.
        rig->pacer.atMs(300, [&] {
            passesAtClick = rig->pacer.yields;
            row.clickAt300(*rig, closing);
        });
        AnswerWait wait;
        // Ends on the channel's own answer, whatever the panel's command owes.
        wait.complete = [&] { return rig->console.ConsoleText().find('\r') != std::string::npos; };
        wait.stop = [&closing] { return closing; };

        const AnswerWaitResult result = WaitForAnswers(rig->pacer, rig->channel, wait);

        EXPECT_EQ(passesAtClick, 1) << "the wait woke for the click";
        EXPECT_EQ(result.complete, row.complete);
        EXPECT_EQ(result.stopped, row.stopped);
        EXPECT_EQ(rig->pacer.nowMs(), row.endsAt);
        EXPECT_EQ(rig->console.ConsoleText(), row.console);
    }
}

// The old pacing, kept for comparison: one pause and one yield, whatever arrives.
TEST(AnswerWait, FixedPauseSleepsOnceAndYieldsOnce) {
    // The 100 ms pause ends between the pieces at 60 and 130 ms, so the first is read and the
    // second, with the CR, is left out.
    auto rig = std::make_unique<ChannelRig>();
    ASSERT_FALSE(rig->channel.WriteOutput("MA001\r\n"));
    rig->port.arriveAfter("C001 F0118", 60);
    rig->port.arriveAfter("3500\r", 130);
    AnswerWait wait;
    wait.pacing = Pacing::FixedPauses;
    wait.fixedPauseMs = 100;

    const AnswerWaitResult result = WaitForAnswers(rig->pacer, rig->channel, wait);

    EXPECT_EQ(rig->pacer.sleptMs, 100);
    EXPECT_EQ(rig->pacer.sleeps, 1);
    EXPECT_EQ(rig->pacer.yields, 1);
    EXPECT_EQ(rig->pacer.waits, 0);
    EXPECT_EQ(rig->console.ConsoleText(), "C001 F0118") << "the answer is cut in two";
    EXPECT_FALSE(result.complete);
}

// Every line the channel writes and every character it receives goes through its
// ledger; a line that never left owes nothing.
TEST(AnswerWait, TheChannelKeepsItsLedger) {
    struct Row {
        const char* name;
        std::function<void(CommandChannel&)> send;
        std::string received;
        // What is still owed once `received` has been read: an answer for each line sent that has
        // content, less one for each CR that came.
        std::uint64_t owed;
    };
    const std::vector<Row> rows = {
        {"a line owes one answer", [](CommandChannel& c) { (void)c.WriteOutput("VR\r\n"); }, "", 1},
        {"its CR pays it", [](CommandChannel& c) { (void)c.WriteOutput("VR\r\n"); }, "VR1.00\r", 0},
        {"a piece without CR pays nothing",
         [](CommandChannel& c) { (void)c.WriteOutput("VR\r\n"); }, "VR1.0", 1},
        {"AC owes one answer, its empty line none",
         [](CommandChannel& c) { c.SendCommand(commands::ClearAll()); }, "", 1},
        {"an empty user line owes nothing", [](CommandChannel& c) { c.SendCommand(""); }, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<ChannelRig>();
        row.send(rig->channel);
        rig->port.arrive(row.received, 0);
        (void)rig->channel.Receive();
        EXPECT_EQ(rig->channel.answers().owed(), row.owed);
        (void)rig->channel.WriteOutput("MA001\r\n");
        // One more line must add exactly one, whether or not the row left something owed.
        EXPECT_EQ(rig->channel.answers().owed(), row.owed + 1);
    }

    // Both ways of sending are tried on a closed port. If a failed write were counted, a later
    // wait would expect an answer that cannot come and would run to its deadline.
    auto rig = std::make_unique<ChannelRig>();
    (void)rig->port.close();
    (void)rig->channel.WriteOutput("MA001\r\n");
    rig->channel.SendCommand("ATN");
    EXPECT_EQ(rig->channel.answers().owed(), 0u) << "lines that could not be written";
}

} // namespace
} // namespace veldrix::testing
