// The answer ledger's rules, step by step: what each pause means, what it
// changes, when the scanner counts as gone, and whose answers a text holds.
#include "link/answer_ledger.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

using Pause = AnswerLedger::Pause;

// Lets a failed comparison print words instead of numbers. The switch has no default, so a
// compiler can warn when a new Pause is not named here.
const char* Name(Pause pause) {
    switch (pause) {
    case Pause::Complete:
        return "Complete";
    case Pause::EarlierLost:
        return "EarlierLost";
    case Pause::Incomplete:
        return "Incomplete";
    case Pause::Silent:
        return "Silent";
    case Pause::NotAnswering:
        return "NotAnswering";
    }
    return "?";
}

// One group of lines and its pause.
struct Step {
    int lines;         // lines of the group, each owing one answer (0: the write failed)
    std::string comes; // everything received during its pause
    Pause pause;       // what settle says
    // This and the silence are the ledger's counts after settle, not what the step alone adds.
    std::uint64_t owed;
    std::uint64_t silence;
};

// Each line is a command that owes one answer. A count of 0 gives an empty text, which stands for
// a group that was never written.
std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "MA001\r\n";
    }
    return text;
}

// Each row is one conversation: its steps run on the same ledger, so a step's expected counts
// build on those before it.
TEST(AnswerLedger, PausesAndTheSilenceThatStopsATransfer) {
    struct Row {
        const char* name;
        std::vector<Step> steps;
    };
    // The limit is three unanswered lines, however they are grouped: two and then one stop the
    // transfer just as three single ones do, and both counts then return to 0. In the row with the
    // split text, the second step owes 2 and gets one CR. That covers its own line, so the earlier
    // one is given up and nothing is owed.
    const std::vector<Row> rows = {
        {"the third line in a row without an answer stops it",
         {{1, "", Pause::Silent, 1, 1},
          {1, "", Pause::Silent, 2, 2},
          {1, "", Pause::NotAnswering, 0, 0},
          {1, "", Pause::Silent, 1, 1}}},
        {"a silent group counts each of its lines",
         {{2, "", Pause::Silent, 2, 2}, {1, "", Pause::NotAnswering, 0, 0}}},
        {"an answer ends the silence",
         {{1, "", Pause::Silent, 1, 1},
          {1, "", Pause::Silent, 2, 2},
          {1, "C\rC\rC\r", Pause::Complete, 0, 0},
          {1, "", Pause::Silent, 1, 1},
          {1, "", Pause::Silent, 2, 2}}},
        {"answers lost on the way are given up once the group's own have come",
         {{1, "", Pause::Silent, 1, 1}, {1, "C\r", Pause::EarlierLost, 0, 0}}},
        {"half a group answered: the silence is what is still owed",
         {{2, "OK\r", Pause::Incomplete, 1, 1},
          {1, "", Pause::Silent, 2, 2},
          {1, "", Pause::NotAnswering, 0, 0}}},
        {"text without its CR is not an answer, but the scanner is there",
         {{1, "C00", Pause::Incomplete, 1, 1},
          {1, "1\rC00", Pause::EarlierLost, 0, 0},
          {1, "2", Pause::Incomplete, 1, 1}}},
        {"answers that never end stop it as silence does",
         {{1, "C0", Pause::Incomplete, 1, 1},
          {1, "C0", Pause::Incomplete, 2, 2},
          {1, "C0", Pause::NotAnswering, 0, 0}}},
        {"a group that could not be written changes nothing",
         {{1, "", Pause::Silent, 1, 1},
          {0, "", Pause::Silent, 1, 1},
          {1, "", Pause::Silent, 2, 2}}},
        {"a CR beyond what is owed pays nothing in advance",
         {{1, "OK\rOK\rOK\r", Pause::Complete, 0, 0}, {1, "", Pause::Silent, 1, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new ledger for each row keeps one row's debt and silence out of the next.
        AnswerLedger ledger;
        int n = 0;
        for (const Step& step : row.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            // The mark comes before the lines are sent and before anything is received, since
            // settle judges the group by what came after it.
            const AnswerLedger::Mark mark = ledger.mark();
            ledger.sent(Lines(step.lines));
            // A silent pause is shown as no call at all rather than a call with empty text.
            if (!step.comes.empty()) {
                ledger.received(step.comes);
            }
            // The group's size is passed apart from the text sent, and the two must agree for the
            // counts to hold.
            const Pause pause = ledger.settle(mark, static_cast<std::uint64_t>(step.lines));
            EXPECT_STREQ(Name(pause), Name(step.pause));
            EXPECT_EQ(ledger.owed(), step.owed);
            EXPECT_EQ(ledger.silence(), step.silence);
        }
    }
}

// The expected number is what came, capped at all that was owed, less the group's own answers and
// never below 0. With one owed before, one of its own and four CRs, that is 2 - 1 = 1.
TEST(AnswerLedger, EarlierAnswersAreTheOnesBeyondTheGroupsOwn) {
    struct Row {
        const char* name;
        int owedBefore; // lines still unanswered when the group is marked
        int own;        // answers the group brings
        int came;       // CRs received since the mark
        std::uint64_t earlier;
    };
    const std::vector<Row> rows = {
        {"nothing owed before", 0, 1, 1, 0},
        {"one owed before, both came", 1, 1, 2, 1},
        {"one owed before, only one came", 1, 1, 1, 0},
        {"more came than anyone owed", 1, 1, 4, 1},
        {"two owed before, three came", 2, 1, 3, 2},
        {"the group could not be written", 1, 0, 1, 1},
        {"surplus CRs are nobody's earlier answers", 0, 1, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AnswerLedger ledger;
        // Sent before the mark, so these lines count as owed from earlier and not as the group's
        // own.
        ledger.sent(Lines(row.owedBefore));
        const AnswerLedger::Mark mark = ledger.mark();
        ledger.sent(Lines(row.own));
        // Bare CRs are enough, because answers are counted by their CR and not by their words.
        ledger.received(std::string(static_cast<std::size_t>(row.came), '\r'));
        // The raw count keeps the surplus: four CRs are four here, though only one of them is an
        // earlier answer.
        EXPECT_EQ(ledger.cameSince(mark), static_cast<std::uint64_t>(row.came));
        EXPECT_EQ(ledger.earlierAnswers(mark, static_cast<std::uint64_t>(row.own)), row.earlier);
    }
}

TEST(AnswerLedger, ATransferStartsWithoutSilenceButOwesWhatIsOwed) {
    AnswerLedger ledger;
    const AnswerLedger::Mark mark = ledger.mark();
    ledger.sent("MA001\r\nST 5K\r\n");
    // Two silent lines leave the ledger one short of the limit, with both counts at 2. The test
    // stops here if that start is not reached.
    ASSERT_EQ(ledger.settle(mark, 2), Pause::Silent);

    ledger.startTransfer();

    // Only the silence is cleared. A transfer that began with 2 would be stopped by its first
    // unanswered line.
    EXPECT_EQ(ledger.silence(), 0u);
    EXPECT_EQ(ledger.owed(), 2u) << "their answers may still come, ahead of the new ones";
}

TEST(AnswerLedger, AFreshLineOwesNothingAndHasNoSilence) {
    AnswerLedger ledger;
    const AnswerLedger::Mark mark = ledger.mark();
    ledger.sent("MA001\r\nST 5K\r\n");
    ASSERT_EQ(ledger.settle(mark, 2), Pause::Silent);
    // Shows that there is a silence to clear, so the zero after reset means something.
    ASSERT_EQ(ledger.silence(), 2u);

    ledger.reset();

    EXPECT_EQ(ledger.owed(), 0u);
    EXPECT_EQ(ledger.silence(), 0u);
    // A new mark is taken after the reset, as the first one belongs to the counts before it.
    const AnswerLedger::Mark again = ledger.mark();
    ledger.sent("MA001\r\n");
    // Had the silence of 2 survived the reset, this third line would give NotAnswering instead.
    EXPECT_EQ(ledger.settle(again, 1), Pause::Silent) << "a new line starts its count afresh";
}

} // namespace
} // namespace veldrix
