/*
 * Checks that the flags of a channel line and its closing number reach the right fields of
 * ChannelLine. A helper builds the expected line from a short pattern, and the whole struct is
 * compared. Turning the flags on one at a time shows up two that are swapped, which a line with
 * everything on would hide.
 */
#include "link/channel_answers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::replies {
namespace {

// Reads the flags by position, in the order T, D, L, A, R; another character there means off, so
// "--L--" sets lockout alone. The pattern must hold five characters, one for each position.
ChannelLine Line(int channel, long units, const std::string& flags, int tone) {
    ChannelLine line;
    line.channel = channel;
    line.units = units;
    line.attributes.trunk = flags[0] == 'T';
    line.attributes.delay = flags[1] == 'D';
    line.attributes.lockout = flags[2] == 'L';
    line.attributes.attenuator = flags[3] == 'A';
    line.attributes.record = flags[4] == 'R';
    line.attributes.tone = tone;
    return line;
}

TEST(ReadChannelLine, EveryFlagAndTheToneCode) {
    struct Case {
        const char* name;
        std::string answer;
        ChannelLine expected;
    };
    const std::vector<Case> cases = {
        {"nothing on", "C007 F01465250 TF DF LF AF RF N000", Line(7, 1465250, "-----", 0)},
        {"everything on", "C500 F13000000 TN DN LN AN RN N123", Line(500, 13000000, "TDLAR", 123)},
        {"trunk alone", "C001 F08510125 TN DF LF AF RF N000", Line(1, 8510125, "T----", 0)},
        {"delay alone", "C002 F01465250 TF DN LF AF RF N000", Line(2, 1465250, "-D---", 0)},
        {"lockout alone", "C003 F01465250 TF DF LN AF RF N000", Line(3, 1465250, "--L--", 0)},
        {"attenuator alone", "C004 F01465250 TF DF LF AN RF N000", Line(4, 1465250, "---A-", 0)},
        {"record alone", "C005 F01465250 TF DF LF AF RN N000", Line(5, 1465250, "----R", 0)},
        {"first CTCSS code", "C006 F01465250 TF DF LF AF RF N001", Line(6, 1465250, "-----", 1)},
        {"last DCS code", "C008 F01465250 TF DF LF AF RF N142", Line(8, 1465250, "-----", 142)},
        {"a code beyond the lists", "C009 F01465250 TF DF LF AF RF N999",
         Line(9, 1465250, "-----", 999)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // An empty result is unequal to a ChannelLine, so a refused line fails here too. The code
        // is passed on as read: even 999 is kept.
        EXPECT_EQ(ReadChannelLine(row.answer), row.expected);
    }
}

} // namespace
} // namespace veldrix::replies
