// The wait for answers: what ends it, what it reports, and the answer bookkeeping
// of the command channel it relies on.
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

struct WaitRig {
    WaitRig() { (void)port.open(3, 9600); }
    RunState state;
    BufferConsole console;
    ScriptedPort port;
    VirtualPacer pacer{&port};
    CommandChannel channel{port, console, state};
};

TEST(AnswerWait, EndsWhenTheAnswersAreInOrAtTheDeadline) {
    struct Row {
        const char* name;
        std::string lines; // written just before the wait
        std::vector<std::pair<std::string, int>> arrivals;
        bool complete;
        std::uint64_t answers;
        bool anything;
        bool atDeadline;
    };
    const std::vector<Row> rows = {
        {"one answer in two pieces across the old pause",
         "MA001\r\n",
         {{"C001 F0118", 60}, {"3500 TF DN LF AF RF N000\r", 130}},
         true,
         1,
         true,
         false},
        {"two lines, two answers",
         "MA001\r\nST 5K\r\n",
         {{"C001\r", 30}, {"OK\r", 250}},
         true,
         2,
         true,
         false},
        {"an answer that never ends", "MA001\r\n", {{"C001 F01", 30}}, false, 0, true, true},
        {"no answer", "PM001 00250000\r\n", {}, false, 0, false, true},
        {"one of two answers", "MA001\r\nST 5K\r\n", {{"C001\r", 30}}, false, 1, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<WaitRig>();
        ASSERT_FALSE(rig->channel.WriteOutput(row.lines));
        for (const auto& [text, at] : row.arrivals)
            rig->port.arriveAfter(text, at);

        const AnswerWaitResult result = WaitForAnswers(rig->pacer, rig->channel, {});

        EXPECT_EQ(result.complete, row.complete);
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(result.answers, row.answers);
        EXPECT_EQ(result.anything, row.anything);
        const std::int64_t end = rig->pacer.nowMs();
        EXPECT_EQ(end >= kAnswerDeadlineMs, row.atDeadline) << "ended at " << end << " ms";
        EXPECT_LT(end, kAnswerDeadlineMs + 10);
        std::string all;
        for (const auto& arrival : row.arrivals)
            all += arrival.first;
        EXPECT_EQ(rig->console.ConsoleText(), all) << "every piece reached the console";
    }
}

TEST(AnswerWait, StopsAtOnceWhenToldOrWhenThePortCloses) {
    struct Row {
        const char* name;
        std::function<void(WaitRig&, bool& closing)> atTenthYield;
        bool stopped;
    };
    const std::vector<Row> rows = {
        {"the window closes", [](WaitRig&, bool& closing) { closing = true; }, true},
        {"the port closes", [](WaitRig& r, bool&) { (void)r.port.close(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<WaitRig>();
        ASSERT_FALSE(rig->channel.WriteOutput("MA001\r\n"));
        bool closing = false;
        rig->pacer.atYield(10, [&] { row.atTenthYield(*rig, closing); });
        AnswerWait wait;
        wait.stop = [&closing] { return closing; };

        const AnswerWaitResult result = WaitForAnswers(rig->pacer, rig->channel, wait);

        EXPECT_EQ(result.stopped, row.stopped);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(rig->pacer.yields, 10) << "no yield after it";
    }
}

// The old pacing, kept for comparison: one pause and one yield, whatever arrives.
TEST(AnswerWait, FixedPauseSleepsOnceAndYieldsOnce) {
    auto rig = std::make_unique<WaitRig>();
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
    EXPECT_EQ(rig->console.ConsoleText(), "C001 F0118") << "the answer is cut in two";
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.anything);
}

TEST(AnswerWait, OwedAnswersFollowTheLinesSentAndTheCRsReceived) {
    struct Row {
        const char* name;
        std::function<void(CommandChannel&)> send;
        std::string received;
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
        {"a CR beyond what is owed pays nothing in advance",
         [](CommandChannel& c) { (void)c.WriteOutput("ATN\r\nATF\r\n"); }, "OK\rOK\rOK\r", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rig = std::make_unique<WaitRig>();
        row.send(rig->channel);
        rig->port.arrive(row.received, 0);
        (void)rig->channel.Receive();
        EXPECT_EQ(rig->channel.answersOwed(), row.owed);
        (void)rig->channel.WriteOutput("MA001\r\n");
        EXPECT_EQ(rig->channel.answersOwed(), row.owed + 1);
    }
}

TEST(AnswerWait, ALineThatCannotBeWrittenOwesNothing) {
    auto rig = std::make_unique<WaitRig>();
    (void)rig->port.close();
    (void)rig->channel.WriteOutput("MA001\r\n");
    rig->channel.SendCommand("ATN");
    EXPECT_EQ(rig->channel.answersOwed(), 0u);
}

} // namespace
} // namespace veldrix::testing
