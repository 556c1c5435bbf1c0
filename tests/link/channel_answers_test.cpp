/*
 * Checks the functions that turn one answer of the scanner, already without its CR, into a value.
 * The readers take the answer text, and ReadTag also the channel that was asked for; a text
 * without the exact form gives nullopt rather than a partly filled value, while the squelch check
 * gives a plain yes or no. The tests are mostly tables of answers with expected results and share
 * no state, so a row can be added or moved freely.
 */
#include "link/channel_answers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::replies {
namespace {

TEST(ReadChannelLine, EveryFieldChecked) {
    struct Case {
        const char* name;
        std::string answer;
        std::optional<ChannelLine> expected;
    };
    // The F field counts ten thousandths of a MHz, so 01465250 is 146.525 MHz; all zeros mark an
    // empty channel, which is still a valid line. The bad channel lines each break one thing, such
    // as the length, the field order or the range 1 to 500, so a failing row points to the check
    // that was lost.
    const std::vector<Case> cases = {
        {"programmed channel", "C007 F01465250 TF DF LF AF RF N000",
         ChannelLine{7, 1465250, {.lockout = false}}},
        {"locked out", "C500 F13000000 TN DN LN AN RN N123",
         ChannelLine{500, 13000000, {.lockout = true}}},
        {"only the attenuator on", "C001 F01183500 TF DF LF AN RF N000",
         ChannelLine{1, 1183500, {.lockout = false}}},
        {"empty channel", "C004 F00000000 TF DF LF AF RF N000",
         ChannelLine{4, 0, {.lockout = false}}},
        {"error answer", "ERR", std::nullopt},
        {"cut short", "C007 F01465250 TF DF LF AF RF N00", std::nullopt},
        {"one character more", "C007 F01465250 TF DF LF AF RF N0000", std::nullopt},
        {"flag neither N nor F", "C007 F01465250 TF DF LX AF RF N000", std::nullopt},
        {"fields out of order", "C007 F01465250 DF TF LF AF RF N000", std::nullopt},
        {"channel 0", "C000 F01465250 TF DF LF AF RF N000", std::nullopt},
        {"channel 501", "C501 F01465250 TF DF LF AF RF N000", std::nullopt},
        {"frequency not digits", "C007 F0146525x TF DF LF AF RF N000", std::nullopt},
        {"a tag answer", "TA C 007 TOWER", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<ChannelLine> got = ReadChannelLine(row.answer);
        // An assert, not an expect: the block below reads row.expected whenever `got` holds a
        // value, so the two must agree first.
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_EQ(got->channel, row.expected->channel);
            EXPECT_EQ(got->units, row.expected->units);
            EXPECT_EQ(got->attributes.lockout, row.expected->attributes.lockout);
        }
    }
}

TEST(ReadTag, TheTextAfterTheChannelNumber) {
    struct Case {
        const char* name;
        int channel;
        std::string answer;
        std::optional<std::string> expected;
    };
    // The one blank after the number is a separator and is dropped, so "TA C 001  A B " gives " A
    // B "; a tag of blanks alone counts as empty. An empty string is a tag known to be empty,
    // while nullopt means the answer does not tell this channel's tag.
    const std::vector<Case> cases = {
        {"a tag", 7, "TA C 007 TOWER", "TOWER"},
        {"sixteen characters", 500, "TA C 500 ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"blanks kept", 1, "TA C 001  A B ", " A B "},
        {"empty tag with its blank", 3, "TA C 003 ", ""},
        {"empty tag without a blank", 3, "TA C 003", ""},
        {"a tag cleared with 16 blanks", 3, "TA C 003                 ", ""},
        {"a single blank", 3, "TA C 003  ", ""},
        {"another channel's tag", 7, "TA C 008 TOWER", std::nullopt},
        {"no blank after the number", 7, "TA C 0071", std::nullopt},
        {"an error", 7, "ERR", std::nullopt},
        {"a channel line", 7, "C007 F01465250 TF DF LF AF RF N000", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadTag(row.channel, row.answer), row.expected);
    }
}

TEST(SelectedChannelAnswers, EachPartFromItsOwnAnswerOnly) {
    EXPECT_EQ(ReadLockout("LON"), true);
    EXPECT_EQ(ReadLockout("LOF"), false);
    EXPECT_EQ(ReadAttenuator("ATN"), true);
    EXPECT_EQ(ReadAttenuator("ATF"), false);
    // Near misses such as a prefix, a longer word or lower case must fail in all four readers, so
    // comparing just the first letters would not do.
    for (const char* other : {"OK", "NG", "ERR", "", "LO", "LONG", "lon", "AT", "ATNF"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(ReadLockout(other), std::nullopt);
        EXPECT_EQ(ReadAttenuator(other), std::nullopt);
        EXPECT_EQ(ReadDelay(other), std::nullopt);
        EXPECT_EQ(ReadMode(other), std::nullopt);
    }

    struct DelayCase {
        const char* answer;
        std::optional<ChannelDelay> expected;
    };
    // "DLN" alone says that the delay is on but not for how long, and "DL +2" implies that it is
    // on. A time after "DLF", or an unlisted one such as +3, makes the whole answer invalid.
    const std::vector<DelayCase> delays = {
        {"DLF", ChannelDelay{false, std::nullopt}},
        {"DLN", ChannelDelay{true, std::nullopt}},
        {"DLN +2", ChannelDelay{true, DelayTime::Plus2}},
        {"DL +2", ChannelDelay{true, DelayTime::Plus2}},
        {"DLN -10", ChannelDelay{true, DelayTime::Minus10}},
        {"DL +-", ChannelDelay{true, DelayTime::PlusMinus}},
        {"DLN +3", std::nullopt},
        {"DLF +2", std::nullopt},
        {"DL", std::nullopt},
    };
    for (const DelayCase& row : delays) {
        SCOPED_TRACE(row.answer);
        EXPECT_EQ(ReadDelay(row.answer), row.expected);
    }
    for (DelayTime time : kDelayTimes) {
        const std::string text = DelayTimeText(time);
        EXPECT_EQ(ReadDelay("DLN " + text), (ChannelDelay{true, time})) << text;
    }

    for (ChannelMode mode : kChannelModes) {
        EXPECT_EQ(ReadMode(std::string("RM ") + ModeText(mode)), mode) << ModeText(mode);
    }
    EXPECT_EQ(ReadMode("RM USB"), std::nullopt);
    EXPECT_EQ(ReadMode("RM nfm"), std::nullopt);
    EXPECT_EQ(ReadMode("RM"), std::nullopt);
}

TEST(SelectedChannelAnswers, OnlyAPlusOrMinusAloneIsASquelchReport) {
    EXPECT_TRUE(IsSquelchReport("+"));
    EXPECT_TRUE(IsSquelchReport("-"));
    // "-10" and "DL +2" hold a sign too, and would pass if the first character, or a sign
    // anywhere, were enough.
    for (const char* other : {"", "++", "+-", "-10", "DL +2", "OK", "S000 F00000000"}) {
        EXPECT_FALSE(IsSquelchReport(other)) << other;
    }
}

} // namespace
} // namespace veldrix::replies
