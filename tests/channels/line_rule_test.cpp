/*
 * Checks how a frequency list is cut into lines and how a number is read from a line. Lines end at
 * CR LF or a lone CR, while a lone LF is ordinary text. The same cutting is tested on a whole text
 * and on a stream fed in pieces, where the result must not depend on where a piece ends. Reading a
 * line gives one of three outcomes: a value within the window, a skipped line, or a comma, which
 * ends the reading of the list.
 */
#include "channels/line_rule.h"
#include "channels/text_forms.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {
namespace {

TEST(SplitLines, CrLfAndLoneCrEndALine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> expected;
    };
    // A line end at the very end of the text opens no further empty line, while a line end with
    // nothing before it does give one. The strings with NUL bytes carry their length, since a
    // literal would otherwise stop at the NUL.
    const std::vector<Case> cases = {
        {"empty text", "", {}},
        {"one line without end", "a", {"a"}},
        {"one line with CR LF", "a\r\n", {"a"}},
        {"last line without end", "a\r\nb", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"lone LF stays inside", "a\nb\n", {"a\nb\n"}},
        {"only a line end", "\r\n", {""}},
        {"empty line between", "a\r\n\r\nb", {"a", "", "b"}},
        {"LF before CR", "a\n\rb", {"a\n", "b"}},
        {"CR then CR LF", "a\r\r\n", {"a", ""}},
        {"NUL bytes kept", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string_view> lines = SplitLines(row.bytes);
        // The lines are views, so they are copied into strings to compare them with the expected
        // ones.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), row.expected);
    }
}

// What the loader hears of `bytes` fed in pieces of `pieceSize`: each accepted value,
// in the form the list shows as read, or "," for a comma, which ends the reading.
std::vector<std::string> Stream(std::string_view bytes, std::size_t pieceSize) {
    std::vector<std::string> heard;
    ListLineStream lines;
    const auto hear = [&](const LineReading& reading) {
        const bool comma = reading.kind == LineReading::Kind::Comma;
        // Whatever is not a comma is recorded as a value. A skipped line handed out by the stream
        // would therefore show up as an extra entry and fail the case.
        heard.push_back(comma ? "," : FifteenDigits(reading.value));
        return comma;
    };
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        std::string_view piece = bytes.substr(at, pieceSize);
        // One piece can complete several lines, so the same piece is offered until nothing more
        // comes out of it.
        while (const std::optional<LineReading> reading = lines.next(piece)) {
            if (hear(*reading)) {
                return heard;
            }
        }
    }
    // A last line without a line end is still held by the stream and comes out only here. After a
    // comma this is not reached.
    if (const std::optional<LineReading> last = lines.finish()) {
        hear(*last);
    }
    return heard;
}

TEST(ListLineStream, CutsLinesAtCrLfAndLoneCrWhereverThePiecesEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> heard;
    };
    // In the NUL case the digit after the blank would continue the number and give 305; the NUL
    // ends it at 30. The long lines put a hundred zeros or sixty blanks before the part that
    // matters, so a line has to be read correctly however far it stretches over the pieces.
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"one line without end", "146.525", {"146.525"}},
        {"CR LF", "146.525\r\n155\r\n", {"146.525", "155"}},
        {"lone CR", "30\r40\r", {"30", "40"}},
        {"lone LF stays inside the line", "3\n0\n", {"30"}},
        {"LF before CR", "30\n\r40", {"30", "40"}},
        {"CR then CR LF", "30\r\r\n40", {"30", "40"}},
        // Only the LF right after a CR ends the line; the next one is the next line's
        // first character, and moves its characters 6..15.
        {"second LF after CR LF", "30\r\n\nCH001 146.5250 >", {"30", "1146.525"}},
        {"NUL stops a number", std::string("30\0 5\r\n", 7), {"30"}},
        {"a comma ends the reading", "30\r\n4,0\r\n50", {"30", ","}},
        {"comma in an unended last line", "30\r\n40,", {"30", ","}},
        {"report lines",
         "CH001 146.5250 >OK\r\nCH002 0.0000 >\r\nCH003 27.1850 >OK",
         {"146.525", "27.185"}},
        {"skipped lines between", "24\r\n\r\nx\r\n   \r\n1300\r\n", {"1300"}},
        {"lines longer than a short line",
         "146." + std::string(100, '0') + "1\r\n" + std::string(60, ' ') + "155.005 MHz\r\n",
         {"146", "155.005"}},
        {"long channel-file line",
         "CH001 146.5250 >" + std::string(100, 'x') + "\r\n",
         {"146.525"}},
    };
    for (const Case& row : cases) {
        // Size 1 parts a CR from its LF, so the stream has to remember the CR across pieces; the
        // last size hands over the whole text at once.
        for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                 std::size_t{64}, row.bytes.size() + 1}) {
            SCOPED_TRACE(std::string(row.name) + ", pieces of " + std::to_string(size));
            EXPECT_EQ(Stream(row.bytes, size), row.heard);
        }
    }
}

TEST(ReadListLine, TheReadingRule) {
    using Kind = LineReading::Kind;
    struct Case {
        const char* name;
        std::string line;
        Kind kind;
        // Skipped lines are checked for their number too: 24.9999 is read properly and then
        // refused for lying outside the window.
        double value; // the number read, taken or not
    };
    // A comma anywhere decides first. Otherwise, a > makes the line a report line, and the number
    // is sought in characters 6 to 15, counted after the outer blanks are removed: "146.5250 >x"
    // leaves "250 >x" and gives 250. Without a > the number is read from the start, so "CH001
    // 146.5250" gives 0 and is skipped. Blanks and line feeds inside a number are passed over, so
    // "146.525 5" reads as 146.5255, while a second point ends it. The window from 25 to 1300
    // includes both ends.
    const std::vector<Case> cases = {
        {"plain frequency", "146.525", Kind::Accepted, 146.525},
        {"blanks both sides", "   146.525   ", Kind::Accepted, 146.525},
        {"unit after it", "146.525 MHz", Kind::Accepted, 146.525},
        {"note after it", "146.525;note", Kind::Accepted, 146.525},
        {"tab in front", "\t146.525", Kind::Accepted, 146.525},
        {"comma as separator", "146,525", Kind::Comma, 0},
        {"comma after the number", "146.525 ,x", Kind::Comma, 0},
        {"report line without reply", "CH001 146.5250 >", Kind::Accepted, 146.525},
        {"report line with reply", "CH001 146.5250 >PM001 01465250", Kind::Accepted, 146.525},
        {"nine-character frequency", "CH012 1300.0000 >OK", Kind::Accepted, 1300.0},
        {"seven-character frequency", "CH003 27.1850 >OK", Kind::Accepted, 27.185},
        {"report line with blanks around", "  CH001 146.5250 >  ", Kind::Accepted, 146.525},
        {"list line has no >", "CH001 146.5250", Kind::Skipped, 0},
        {"plain line with >", "146.5250 >x", Kind::Accepted, 250.0},
        {"comma in the reply", "CH001 146.5250 >OK, done", Kind::Comma, 0},
        {"empty scanner channel", "CH123 0.0000 >", Kind::Skipped, 0},
        {"> on a short line", "  >146", Kind::Skipped, 0},
        {"five characters with >", "ab>cd", Kind::Skipped, 0},
        {"field starts at character six", "CH0011300 >x", Kind::Accepted, 1300.0},
        {"field cut after ten characters", "CH001 146.525012345 >", Kind::Accepted, 146.52501},
        {"empty line", "", Kind::Skipped, 0},
        {"blanks only", "     ", Kind::Skipped, 0},
        {"text only", "frequencies", Kind::Skipped, 0},
        {"just below the window", "24.9999", Kind::Skipped, 24.9999},
        {"lowest accepted", "25", Kind::Accepted, 25.0},
        {"highest accepted", "1300", Kind::Accepted, 1300.0},
        {"just above the window", "1300.0001", Kind::Skipped, 1300.0001},
        {"negative", "-146.525", Kind::Skipped, -146.525},
        {"too large for a double", "1E999", Kind::Skipped, std::numeric_limits<double>::infinity()},
        {"exponent form", "1.46525E2", Kind::Accepted, 146.525},
        {"hexadecimal", "&H100", Kind::Accepted, 256.0},
        {"two values joined by line feeds", "146.52\n155.00\n", Kind::Accepted, 146.52155},
        {"digit after a blank continues", "146.525 5", Kind::Accepted, 146.5255},
        {"point after a blank continues", "146 .5", Kind::Accepted, 146.5},
        {"second point after a blank ends", "146.525 .5", Kind::Accepted, 146.525},
        {"exponent after the digits", "14.6525E1", Kind::Accepted, 146.525},
        {"more digits than the short way reads", "146.5250000000000001", Kind::Accepted, 146.525},
        {"NUL after the number", std::string("146.525\0x", 9), Kind::Accepted, 146.525},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const LineReading reading = ReadListLine(row.line);
        EXPECT_EQ(reading.kind, row.kind);
        // After a comma the value has no meaning, so it is not compared.
        if (row.kind != Kind::Comma) {
            // An exact comparison, so a long form such as 146.5250000000000001 must give the same
            // double as the literal 146.525. Infinity equals itself and passes here as well.
            EXPECT_EQ(reading.value, row.value);
        }
    }
}

} // namespace
} // namespace veldrix
