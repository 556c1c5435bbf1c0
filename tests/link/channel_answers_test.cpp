/*
 * Checks how two kinds of answer are read: the channel line with its number, frequency, flags and
 * code, and the tag line with its text. Both readers get the answer without its CR and return
 * nothing when the layout does not fit, so one wrong character refuses the whole line. A tag must
 * also belong to the channel that was asked for.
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
        // Empty when the line must be refused. Channels run from 1 to 500, so 0 and 501 are
        // refused although their digits are well formed.
        std::optional<ChannelLine> expected;
    };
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
        // Stops here on a mismatch, since the checks below dereference row.expected whenever got
        // has a value.
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_EQ(got->channel, row.expected->channel);
            // Units are ten-thousandths of a MHz: "01465250" is read as 1465250, which is 146.525
            // MHz.
            EXPECT_EQ(got->units, row.expected->units);
            // Lockout is the one attribute compared, so the table leaves the others unset even
            // where the answer has them on.
            EXPECT_EQ(got->attributes.lockout, row.expected->attributes.lockout);
        }
    }
}

TEST(ReadTag, TheTextAfterTheChannelNumber) {
    struct Case {
        const char* name;
        int channel;
        std::string answer;
        // An empty string is a tag without text, while nullopt is no tag of this channel. One
        // blank after the number is the separator and goes; further blanks belong to the tag, so
        // "TA C 001  A B " gives " A B ".
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a tag", 7, "TA C 007 TOWER", "TOWER"},
        {"sixteen characters", 500, "TA C 500 ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"blanks kept", 1, "TA C 001  A B ", " A B "},
        {"empty tag with its blank", 3, "TA C 003 ", ""},
        {"empty tag without a blank", 3, "TA C 003", ""},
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

} // namespace
} // namespace veldrix::replies
