#pragma once
// How a list file is cut into lines and how one line is read.
//
// A line ends at CR LF or at a lone CR; a lone LF stays inside the line. The last
// line needs no line end. An empty file has no lines at all; a file ending in a line
// end has no empty line after it.

#include "channels/number_parse.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace veldrix {

// The lines of a text already in memory (a list file is read in pieces instead).
std::vector<std::string_view> SplitLines(std::string_view bytes);

struct LineReading {
    enum class Kind { Accepted, Skipped, Comma };
    Kind kind = Kind::Skipped;
    // The number read; for Skipped the one that was not taken (0 when none was
    // there, as for the empty channel of a read-back file).
    double value = 0.0;
};

// The reading rule for one line: trim, refuse a comma, take characters 6..15 of a
// channel-file line (one holding ">"), read the leading number, accept 25..1300.
LineReading ReadListLine(std::string_view line);

// One line as it comes in pieces, keeping only what the rule needs of it: whether
// it holds a comma or ">", its characters 6..15 and its leading number. A line may
// be far longer than memory.
class ListLine {
public:
    // The next piece of the line (no line end in it).
    void add(std::string_view piece);
    bool empty() const { return !any_; }
    // The reading of the line so far; the line starts again empty.
    LineReading take();

private:
    static constexpr int kFieldStart = 5; // characters 6..15 of the trimmed line
    static constexpr int kFieldLength = 10;

    bool any_ = false;
    bool comma_ = false;
    bool channelLine_ = false;    // holds ">"
    std::int64_t trimmedAt_ = -1; // characters since the first that is not a blank
    int fieldLength_ = 0;
    char field_[kFieldLength] = {};
    NumberScanner number_;
};

// A list file as it comes in pieces, read line by line by the rule above.
class ListLineStream {
public:
    // Reads lines from the front of `piece`, removing what it has read. Returns at
    // the first line that is accepted or refused for its comma; skipped lines are
    // passed over. Nothing once `piece` is used up: a line not yet ended waits for
    // the next piece.
    std::optional<LineReading> next(std::string_view& piece);
    // The end of the file: the reading of a last line without line end, when it is
    // accepted or refused.
    std::optional<LineReading> finish();

private:
    ListLine line_;
    bool afterCr_ = false; // a LF right after a CR belongs to that line end
};

} // namespace veldrix
