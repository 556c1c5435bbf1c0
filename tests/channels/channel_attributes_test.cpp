/*
 * Checks two readings of a channel line against tables of cases: ParseChannelLine, which takes the
 * whole line or nothing, and ChannelLineNames, which looks just at its start. A line that parses
 * is also written again with ChannelLineText and must come out byte for byte. SCOPED_TRACE puts
 * the row into a failure's message.
 */
#include "channels/channel_attributes.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace veldrix {
namespace {

// ChannelLineText is its inverse on every whole line: each row that reads is also written.
TEST(ParseChannelLine, EveryFieldOrNothing) {
    struct Case {
        const char* name;
        std::string line;
        // nullopt for a line that must be refused as a whole.
        std::optional<ChannelLineFields> fields;
    };
    const std::vector<Case> cases = {
        {"all off", "C001 F01465250 TF DF LF AF RF N000", ChannelLineFields{1, 1465250, {}}},
        {"each flag on, a tone", "C500 F13000000 TN DN LN AN RN N142",
         ChannelLineFields{500, 13000000, {true, true, true, true, true, 142}}},
        {"lockout alone", "C007 F01183500 TF DF LN AF RF N012",
         ChannelLineFields{7, 1183500, {false, false, true, false, false, 12}}},
        {"an empty channel", "C004 F00000000 TF DF LF AF RF N000", ChannelLineFields{4, 0, {}}},
        {"channel 0", "C000 F01465250 TF DF LF AF RF N000", std::nullopt},
        {"channel 501", "C501 F01465250 TF DF LF AF RF N000", std::nullopt},
        {"cut short", "C001 F01465250 TF DF LF AF RF N00", std::nullopt},
        {"a character more", "C001 F01465250 TF DF LF AF RF N0000", std::nullopt},
        {"a flag neither N nor F", "C001 F01465250 TF DX LF AF RF N000", std::nullopt},
        {"flags in another order", "C001 F01465250 DF TF LF AF RF N000", std::nullopt},
        {"a letter in the frequency", "C001 F0146525x TF DF LF AF RF N000", std::nullopt},
        {"lower case", "c001 f01465250 tf df lf af rf n000", std::nullopt},
        {"a status word", "OK", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<ChannelLineFields> got = ParseChannelLine(row.line);
        // A mismatch ends the test here, so inside the branch below row.fields holds a value too
        // and may be dereferenced.
        ASSERT_EQ(got.has_value(), row.fields.has_value());
        if (got) {
            EXPECT_EQ(got->channel, row.fields->channel);
            EXPECT_EQ(got->units, row.fields->units);
            EXPECT_EQ(got->attributes, row.fields->attributes);
            // Written from the expected fields, not the parsed ones, so that an error in reading
            // cannot cancel one in writing. Channel 7 with 1183500 units must give C007 and
            // F01183500, both padded with zeros.
            EXPECT_EQ(ChannelLineText(*row.fields), row.line);
        }
    }
}

// The number's range is not checked: "C999 " gives 999, though ParseChannelLine refuses 501. The
// blank after three digits is required, so "C002" alone gives nothing.
TEST(ChannelLineNames, TheChannelAtTheStartWhateverFollows) {
    struct Case {
        const char* line;
        std::optional<int> channel;
    };
    const std::vector<Case> cases = {
        {"C002 F01465250 TF DF LF AF RF N000", 2},
        {"C002 F0146", 2},
        {"C999 ", 999},
        {"C002", std::nullopt},
        {"C02 F01465250", std::nullopt},
        {"OK", std::nullopt},
        {"F01465250 TF DF LF AF RF N000", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(ChannelLineNames(row.line), row.channel);
    }
}

} // namespace
} // namespace veldrix
