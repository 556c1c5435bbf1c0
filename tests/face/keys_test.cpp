// The key presses and their command lines.

#include "face/keys.h"

#include <gtest/gtest.h>

namespace veldrix::face {
namespace {

TEST(FaceKeys, EachPressAndItsLine) {
    struct Case {
        KeyPress press;
        // Empty where no line exists; such a press still has words, so that a refusal can name it,
        // as in "digit 10".
        std::optional<std::string> line;
        // One flag drives three checks below: a press that asks first has a question to show and
        // gets no answer from the scanner. In this table that is the held Enter alone; the held
        // Lockout is an ordinary key with an answer.
        bool asksFirst;
        const char* words;
    };
    const std::vector<Case> cases = {
        {{Key::Scan}, "KEY00", false, "scan"},
        {{Key::Manual}, "KEY01", false, "manual"},
        {{Key::Digit, 0}, "KEY02 0", false, "digit 0"},
        {{Key::Digit, 9}, "KEY02 9", false, "digit 9"},
        {{Key::Dot}, "KEY03", false, "point"},
        {{Key::Enter}, "KEY04", false, "enter"},
        {{Key::Enter, 0, true}, "KEY04H", true, "enter, held"},
        {{Key::Priority}, "KEY05", false, "priority"},
        {{Key::Lockout, 0, true}, "KEY06H", false, "lockout, held"},
        {{Key::HoldUp}, "KEY07", false, "hold, up"},
        {{Key::LimitDown}, "KEY08", false, "limit, down"},
        {{Key::Search}, "KEY09", false, "search"},
        {{Key::Weather}, "KEY10", false, "weather"},
        {{Key::Menu}, "KEY11", false, "menu"},
        {{Key::Select}, "KEY12", false, "select"},
        {{Key::Trunk}, "KEY13", false, "trunk"},
        {{Key::Knob}, "KEY14", false, "knob push"},
        // Presses the scanner has no line for.
        {{Key::Digit, 10}, std::nullopt, false, "digit 10"},
        {{Key::Digit, -1}, std::nullopt, false, "digit -1"},
        {{Key::Digit, 5, true}, std::nullopt, false, "digit 5, held"},
    };
    // A press without a line does not ask first either, so a caller has to look at KeyLine to
    // learn that it cannot be sent.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.words);
        EXPECT_EQ(KeyLine(row.press), row.line);
        EXPECT_EQ(AsksFirst(row.press), row.asksFirst);
        EXPECT_EQ(Answered(row.press), !row.asksFirst);
        EXPECT_EQ(Question(row.press).empty(), !row.asksFirst);
        EXPECT_EQ(PressWords(row.press), row.words);
    }
    EXPECT_EQ(kKeys.size(), 15u);
    // The code of a key is its index, 0 to 14, and the number in its line: the knob, last in the
    // table, is KEY14. A key put in the middle would shift the others.
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        EXPECT_EQ(kKeys[i].code, static_cast<int>(i)) << "the table is in the order of the codes";
    }
}

} // namespace
} // namespace veldrix::face
