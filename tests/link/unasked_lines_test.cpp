// The scanner's squelch reports, sent without a command of their own, are never
// taken for an answer; the same line as the answer of "SQ" is.
#include "link/unasked_lines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

// Tells an UnaskedFilter which lines were sent, feeds it the bytes that come in, and compares what
// it passes on and how many reports it counts as dropped. What is owed decides: a lone sign with
// its CR gets through only when the next answer owed is that of an SQ. The second test covers the
// two ways of forgetting: reset() forgets the lines owed, dropInput() only the input held back.
TEST(UnaskedFilter, AReportIsDroppedUnlessAnSqIsOwed) {
    struct Case {
        const char* name;
        std::string sent;
        std::vector<std::string> pieces; // as they come
        std::string kept;
        std::uint64_t dropped;
    };
    const std::vector<Case> cases = {
        {"a report between two answers",
         "MA001\r\nMA002\r\n",
         {"C001 F00000000 TF DF LF AF RF N000\r+\rC002 F00000000 TF DF LF AF RF N000\r"},
         "C001 F00000000 TF DF LF AF RF N000\rC002 F00000000 TF DF LF AF RF N000\r",
         1},
        {"a report before the first answer", "VR\r\n", {"-\rVR1.00\r"}, "VR1.00\r", 1},
        {"a report with nothing owed", "", {"+\r"}, "", 1},
        {"the answer of SQ", "SQ\r\n", {"+\r"}, "+\r", 0},
        {"a report ahead of SQ's own answer is taken for it", "SQ\r\n", {"-\r+\r"}, "-\r", 1},
        {"SQ after other lines: the report before their answers is dropped",
         "MA001\r\nSQ\r\n",
         {"+\r", "C001 F00000000 TF DF LF AF RF N000\r", "-\r"},
         "C001 F00000000 TF DF LF AF RF N000\r-\r",
         1},
        {"in pieces: the sign, then its CR", "VR\r\n", {"+", "\r", "VR1.00\r"}, "VR1.00\r", 1},
        {"a sign that begins an answer is kept", "DL\r\n", {"-", "10\r"}, "-10\r", 0},
        {"a sign inside an answer is kept", "DL\r\n", {"DLN +2\r"}, "DLN +2\r", 0},
        {"a sign cut off at the end waits for its next byte",
         "VR\r\n",
         {"VR1.00\r+"},
         "VR1.00\r",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnaskedFilter filter;
        // All of a case's lines are owed before its first piece arrives. With "MA001" and "SQ"
        // sent, the first "+\r" comes while MA001 is owed and is dropped; the "-\r" after MA001's
        // answer is kept.
        filter.sent(c.sent);
        std::string kept;
        for (const std::string& piece : c.pieces) {
            // The pieces kept are joined because a sign may be held back until its next byte tells
            // what it is: "-" followed by "10\r" must come out whole as "-10\r".
            kept += filter.received(piece);
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(filter.dropped(), c.dropped);
    }
}

TEST(UnaskedFilter, AFreshLineOwesNothing) {
    UnaskedFilter filter;
    filter.sent("SQ\r\n");
    filter.reset();
    // The SQ sent before the reset no longer counts, so a line that would have been its answer is
    // a report again.
    EXPECT_EQ(filter.received("+\r"), "");
    filter.sent("SQ\r\n");
    EXPECT_EQ(filter.received("+"), "");
    filter.dropInput(); // the "+" went with the input; the SQ is still owed
    EXPECT_EQ(filter.received("-\r"), "-\r");
}

} // namespace
} // namespace veldrix
