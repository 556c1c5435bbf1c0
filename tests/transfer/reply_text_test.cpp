/*
 * Checks how raw console text becomes a clean reply and how a failure becomes the text shown to
 * the user. A reply is trimmed of blanks at both ends first and loses its characters below 32
 * second, and the tables cover the removal alone and then the two steps together.
 */
#include "transfer/reply_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

using namespace std::string_literals;

struct Case {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(StripControlChars, RemovesCodesBelow32AndKeepsEverythingElse) {
    // The s suffix keeps the full length of a literal: without it "O\0K" would end at the NUL and
    // arrive as "O".
    const std::vector<Case> cases = {
        {"OK followed by CR", "OK\r", "OK"},
        {"tab between letters", "A\tB", "AB"},
        {"only control characters", "\r\n\t\x01\x1f"s, ""},
        {"empty text", "", ""},
        {"no control characters", "C001 F01183500 TF DN", "C001 F01183500 TF DN"},
        {"NUL inside the text", "O\0K"s, "OK"},
        {"pieces of several replies", "OK\rNG\r\nERR\r", "OKNGERR"},
        {"DEL is not a control character here",
         "A\x7f"
         "B",
         "A\x7f"
         "B"},
        {"bytes above 127 stay", "\x80\xa0\xe9\xff", "\x80\xa0\xe9\xff"},
        {"blank stays", " OK ", " OK "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::string text = row.text;
        StripControlChars(text);
        EXPECT_EQ(text, row.expected);
    }
}

TEST(ReplyText, TrimsBlanksFirstThenStripsControlCharacters) {
    // In " \r OK" the trim takes only the first blank, and removing the CR then uncovers the
    // second. The other order would give "OK".
    const std::vector<Case> cases = {
        {"channel line with CR", "C001 F01465125 TF DN LF AF RF N000\r",
         "C001 F01465125 TF DN LF AF RF N000"},
        {"blanks around the answer", "  OK\r  ", "OK"},
        {"blank behind a CR survives the trim", " \r OK", " OK"},
        {"tab is not trimmed but stripped", "\tOK\t", "OK"},
        {"empty console", "", ""},
        {"only blanks", "    ", ""},
        {"only control characters", "\r\r\n", ""},
        {"high bytes kept", " \xe9t\xe9\r", "\xe9t\xe9"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReplyText(row.text), row.expected);
    }
}

TEST(ErrorText, PutsABlankBeforeANonNegativeNumber) {
    // The blank stands where a minus sign would, so 10 follows two blanks and -5 only one.
    EXPECT_EQ(ErrorText({10, "Device is not open"}), "ERR:  10\r\nDevice is not open");
    EXPECT_EQ(ErrorText({0, "Nothing"}), "ERR:  0\r\nNothing");
    EXPECT_EQ(ErrorText({-5, "Odd"}), "ERR: -5\r\nOdd");
}

} // namespace
} // namespace veldrix
