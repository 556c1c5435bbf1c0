#pragma once
// How a list file is cut into lines and how one line is read.
//
// A line ends at CR LF or at a lone CR; a lone LF stays inside the line. The last
// line needs no line end. An empty file has no lines at all; a file ending in a line
// end has no empty line after it. A list whose first line ends with LF alone, as most
// editors on Linux write it, has its LFs taken as line ends first (ListLineEnds).

#include "channels/field_row.h"
#include "channels/number_parse.h"
#include "platform/files.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace veldrix {

// The lines of a text already in memory (a list file is read in pieces instead).
std::vector<std::string_view> SplitLines(std::string_view bytes);

struct LineReading {
    enum class Kind {
        Accepted,
        Skipped,
        Comma,
        // A row of fields that begins with a whole number and a number after it
        // ("30;146.520;..."): skipped, since that first number may be a channel's.
        FieldRow,
    };
    Kind kind = Kind::Skipped;
    // The number read; for Skipped the one that was not taken (0 when none was
    // there, as for the empty channel of a read-back file).
    double value = 0.0;

    // Accepted, or refused for its comma: what a load takes from the line.
    bool taken() const { return kind == Kind::Accepted || kind == Kind::Comma; }
};

// The reading rule for one line: trim, refuse a comma, take characters 6..15 of a
// channel-file line (one holding ">"), skip a row of fields that begins with a whole
// number and a number after it (channels/field_row.h), read the leading number,
// accept 25..1300.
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
    FieldRow fields_;
};

// What a line held, for telling the user what became of it: its number and its first
// bytes, in a fixed space whatever the line's length.
struct LineTrace {
    static constexpr std::size_t kExcerptBytes = 40;

    std::uint64_t number = 0; // the line's place in the file, from 1
    std::array<char, kExcerptBytes> head{};
    std::size_t headLength = 0;
    bool longer = false;      // the line goes on past its excerpt
    bool blank = true;        // nothing but blanks, tabs and line feeds, or nothing at all
    bool digits = false;      // the number the rule reads has a digit: it is one, 0 perhaps
    bool channelLine = false; // holds ">"
    bool lineFeed = false;    // holds a LF, which ends no line here
    // A row of fields (channels/field_row.h): the separator after its first field,
    // 0 for any other line.
    char fieldSeparator = '\0';

    // The line from its first character that is not a blank, as it stands (control
    // characters included), at most kExcerptBytes of it.
    std::string_view excerpt() const { return {head.data(), headLength}; }
};

// Gathers a line's trace as the line comes in pieces.
class LineTracer {
public:
    // The next piece of the line (no line end in it).
    void add(std::string_view piece);
    // The trace of the line so far, as line `number`, into `trace`; the tracer
    // starts again.
    void take(std::uint64_t number, LineTrace& trace);

private:
    // How far the leading-number parse has come: a digit found, or none can come.
    enum class Number : std::uint8_t { Start, Ampersand, Hex, Octal, Mantissa, Point, Found, None };
    static Number Step(Number state, char c);
    static bool Decided(Number state) { return state == Number::Found || state == Number::None; }

    LineTrace trace_;
    bool started_ = false; // past the leading blanks
    Number number_ = Number::Start;
    FieldRow fields_;
};

// A list file as it comes in pieces, read line by line by the rule above.
class ListLineStream {
public:
    enum class Lines {
        Taken, // only the lines that are accepted or refused
        Every, // every line, skipped ones too, each with its trace
    };
    ListLineStream() = default;
    explicit ListLineStream(Lines lines) : every_(lines == Lines::Every) {}

    // Reads lines from the front of `piece`, removing what it has read. Returns at
    // the first line that is accepted or refused for its comma; other lines are
    // passed over (with Lines::Every: at the next line, whatever its reading).
    // Nothing once `piece` is used up: a line not yet ended waits for the next piece.
    std::optional<LineReading> next(std::string_view& piece);
    // The end of the file: the reading of a last line without line end, when it is
    // accepted or refused (with Lines::Every: when there is such a line).
    std::optional<LineReading> finish();
    // With Lines::Every: the trace of the line last returned.
    const LineTrace& trace() const { return trace_; }

private:
    std::optional<LineReading> nextOfEvery(std::string_view& rest);
    std::optional<LineReading> endTracedLine();

    ListLine line_;
    bool afterCr_ = false; // a LF right after a CR belongs to that line end
    bool every_ = false;
    LineTracer tracer_;
    LineTrace trace_;
    std::uint64_t lines_ = 0;
};

// Whether a list ends its lines with LF alone, told by the first line end of `head`
// (the file's first bytes): a LF with no CR before it. False when `head` holds no
// line end. One look at the head, so that a huge list is not read twice.
bool FirstLineEndIsLf(std::string_view head);

// A list as the line rule above reads it, decided by its first line end as
// FirstLineEndIsLf tells it: after a LF alone, every LF that does not follow a CR is
// handed on as a CR, so that the rule ends a line there; after CR LF or a lone CR
// the bytes pass as they are. CR LF and a lone CR end one line each either way, so a
// file that mixes them has the same lines as with any one.
class ListLineEnds : public ByteReader {
public:
    explicit ListLineEnds(ByteReader& inner) : inner_(inner) {}
    ReadChunk read(char* buffer, std::size_t capacity) override;
    // Whether the LFs end lines: known once the first line end has been read.
    bool lfEndsLines() const { return ends_ == Ends::Lf; }

private:
    enum class Ends { Undecided, AsTheyAre, Lf };

    ByteReader& inner_;
    Ends ends_ = Ends::Undecided;
    bool afterCr_ = false; // the last byte handed on was a CR of the file
};

} // namespace veldrix
