/*
 * Checks the functions that cut received text into answers, an answer being everything up to and
 * including a CR. Cutting, counting, picking by index and dropping run over the same texts, so
 * they cannot disagree on where an answer ends. Text after the last CR is still coming: it is not
 * returned or counted, yet it survives a drop. The search by predicate and the removal of the
 * closing CR are checked on their own.
 */
#include "link/answers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::replies {
namespace {

TEST(Answers, CutAtEachCrWithWhatFollowsTheLastNotYetOne) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> answers; // each with its CR
        std::string unended;              // after the last CR
    };
    const std::vector<Case> cases = {
        {"nothing", "", {}, ""},
        {"an answer still coming", "OK", {}, "OK"},
        {"one answer", "OK\r", {"OK\r"}, ""},
        {"channel line and tag, then the next coming",
         "C007 F01465250 TF DF LF AF RF N000\rTA C 007 TOWER\rC0",
         {"C007 F01465250 TF DF LF AF RF N000\r", "TA C 007 TOWER\r"},
         "C0"},
        {"empty answers", "\r\r", {"\r", "\r"}, ""},
        {"a LF after a CR begins the next", "OK\r\nNG\r\n", {"OK\r", "\nNG\r"}, "\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string_view> got = Answers(row.text);
        // Copied into strings because vectors of views and of strings do not compare.
        ASSERT_EQ(std::vector<std::string>(got.begin(), got.end()), row.answers);
        EXPECT_EQ(CountAnswers(row.text), row.answers.size());
        std::string after;
        // Counts n down from one past the last answer to 0: with two answers it takes the values
        // 2, 1 and 0.
        for (std::size_t n = row.answers.size() + 1; n-- > 0;) {
            if (n < row.answers.size()) {
                EXPECT_EQ(NthAnswer(row.text, n), row.answers[n]) << "answer " << n;
                // Going backwards builds what a drop must leave. For "OK\r\nNG\r\n", n = 1 gives
                // "\nNG\r" and n = 0 puts "OK\r" before it.
                after = row.answers[n] + after;
            } else {
                EXPECT_EQ(NthAnswer(row.text, n), std::nullopt) << "past the last answer";
            }
            EXPECT_EQ(DropAnswers(row.text, n), after + row.unended) << "dropping " << n;
        }
        EXPECT_EQ(DropAnswers(row.text, row.answers.size() + 5), row.unended)
            << "dropping more than there are leaves what is still coming";
    }
}

TEST(Answers, TheFirstThatSatisfiesAPredicate) {
    // rfind from position 0 can match at the start alone, so this is a starts-with test.
    const auto isTag = [](std::string_view answer) { return answer.rfind("TA C ", 0) == 0; };
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> found;
    };
    const std::vector<Case> cases = {
        {"the first of two", "C007\rTA C 007 A\rTA C 008 B\r", "TA C 007 A\r"},
        {"none", "C007\rOK\r", std::nullopt},
        {"not yet ended", "C007\rTA C 007 A", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindAnswer(row.text, isTag), row.found);
    }
}

TEST(Answers, WithoutTheirCr) {
    EXPECT_EQ(WithoutCr("TA C 007 TOWER\r"), "TA C 007 TOWER");
    EXPECT_EQ(WithoutCr("\r"), "");
    EXPECT_EQ(WithoutCr("OK"), "OK") << "an answer not yet ended keeps all it has";
    EXPECT_EQ(WithoutCr("\nNG\r"), "\nNG") << "only the CR that ends it goes";
}

} // namespace
} // namespace veldrix::replies
