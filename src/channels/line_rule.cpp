#include "channels/line_rule.h"

#include "channels/scanner.h"

#include <algorithm>
#include <cstring>

namespace veldrix {

namespace {

// Lines up to this long, whole in a piece, are read at once; most list lines are.
constexpr std::size_t kShortLine = 32;

constexpr double kExactPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMostPlainDigits = 15; // any such whole number is exact in a double

bool Holds(std::string_view text, char c) {
    return !text.empty() && std::memchr(text.data(), c, text.size()) != nullptr;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

LineReading Reading(double value) {
    if (value >= scanner::kMinMHz && value <= scanner::kMaxMHz) {
        return {LineReading::Kind::Accepted, value};
    }
    return {LineReading::Kind::Skipped, value};
}

// The usual line, read the short way: blanks, a plain decimal of a few digits, then
// nothing that could continue it. Nothing for any other line (a sign, an exponent,
// blanks between digits, many digits...), which the full parse reads.
std::optional<double> PlainNumber(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') {
        ++i;
    }
    std::uint64_t whole = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c >= '0' && c <= '9') {
            if (++digits > kMostPlainDigits) {
                return std::nullopt;
            }
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    // Blanks may stand inside a number: only what follows them tells that it ended.
    while (i < line.size() && IsBlank(line[i])) {
        ++i;
    }
    if (i < line.size()) {
        const char c = line[i];
        if ((c >= '0' && c <= '9') || (c == '.' && !point) || c == 'E' || c == 'e' || c == 'D' ||
            c == 'd') {
            return std::nullopt;
        }
    }
    // Both exact, so the quotient is rounded once, as the full parse rounds it.
    return static_cast<double>(whole) / kExactPowers[decimals];
}

bool HoldsFieldSeparator(std::string_view text) {
    return text.find_first_of(kFieldSeparators) != std::string_view::npos;
}

// A line whose commas, ">" and field separators are known.
LineReading ReadLine(std::string_view line, bool comma, bool channelLine, bool separators,
                     ListLine& reader) {
    if (comma) {
        return {LineReading::Kind::Comma, 0.0};
    }
    if (!channelLine && !separators) {
        if (const std::optional<double> value = PlainNumber(line)) {
            return Reading(*value);
        }
    }
    reader.add(line);
    return reader.take();
}

} // namespace

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            continue;
        }
        lines.push_back(bytes.substr(start, i - start));
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < bytes.size()) {
        lines.push_back(bytes.substr(start));
    }
    return lines;
}

void ListLine::add(std::string_view piece) {
    if (piece.empty()) {
        return;
    }
    any_ = true;
    if (comma_) {
        return; // refused whatever follows
    }
    if (Holds(piece, ',')) {
        comma_ = true;
        return;
    }
    if (!channelLine_ && Holds(piece, '>')) {
        channelLine_ = true;
    }
    fields_.add(piece);

    // Trimming: leading blanks are not counted.
    std::size_t from = 0;
    if (trimmedAt_ < 0) {
        while (from < piece.size() && piece[from] == ' ') {
            ++from;
        }
        if (from == piece.size()) {
            return;
        }
        trimmedAt_ = 0;
    }
    //          1111111
    // 1234567890123456
    // CH001 146.5250 >OK      the field is characters 6..15 of the trimmed line
    if (trimmedAt_ < kFieldStart + kFieldLength) {
        std::int64_t at = trimmedAt_;
        int length = fieldLength_;
        for (std::size_t i = from; i < piece.size() && at < kFieldStart + kFieldLength; ++i, ++at) {
            if (at >= kFieldStart) {
                field_[length++] = piece[i];
            }
        }
        trimmedAt_ = at;
        fieldLength_ = length;
    }
    // The parse skips blanks wherever they stand, so trailing ones change nothing;
    // on a channel-file line the field alone counts.
    if (!channelLine_ && !number_.ended()) {
        number_.feed(piece.substr(from));
    }
}

LineReading ListLine::take() {
    LineReading reading;
    if (comma_) {
        reading.kind = LineReading::Kind::Comma;
    } else if (channelLine_) {
        reading = Reading(
            LeadingNumber(std::string_view(field_, static_cast<std::size_t>(fieldLength_))));
    } else if (fields_.leadsWithWholeNumber()) {
        reading = {LineReading::Kind::FieldRow, number_.value()};
    } else {
        reading = Reading(number_.value());
    }
    any_ = comma_ = channelLine_ = false;
    trimmedAt_ = -1;
    fieldLength_ = 0;
    number_.reset();
    fields_.reset();
    return reading;
}

LineReading ReadListLine(std::string_view line) {
    ListLine reader;
    return ReadLine(line, Holds(line, ','), Holds(line, '>'), HoldsFieldSeparator(line), reader);
}

std::optional<LineReading> ListLineStream::next(std::string_view& rest) {
    if (every_) {
        return nextOfEvery(rest);
    }
    std::string_view piece = rest; // a copy the compiler may keep in registers
    const auto found = [&](const LineReading& reading) {
        rest = piece;
        return reading;
    };
    while (!piece.empty()) {
        if (afterCr_) {
            afterCr_ = false;
            if (piece.front() == '\n') {
                piece.remove_prefix(1);
                continue;
            }
        }
        if (line_.empty()) {
            // A short line whole in this piece: one look finds its end and its marks.
            const std::size_t near = std::min(piece.size(), kShortLine);
            std::size_t end = 0;
            bool comma = false;
            bool channelLine = false;
            bool separators = false;
            for (; end < near && piece[end] != '\r'; ++end) {
                const char c = piece[end];
                comma |= c == ',';
                channelLine |= c == '>';
                separators |= c == ';' || c == '\t';
            }
            if (end < near) {
                const std::string_view line = piece.substr(0, end);
                piece.remove_prefix(end + 1);
                afterCr_ = true;
                if (line.empty()) {
                    continue; // an empty line is skipped
                }
                const LineReading reading = ReadLine(line, comma, channelLine, separators, line_);
                if (reading.taken()) {
                    return found(reading);
                }
                continue;
            }
        }
        // A long line, or the rest of one begun in an earlier piece.
        const void* cr = std::memchr(piece.data(), '\r', piece.size());
        if (cr == nullptr) {
            line_.add(piece);
            rest = {};
            return std::nullopt;
        }
        const auto length = static_cast<std::size_t>(static_cast<const char*>(cr) - piece.data());
        line_.add(piece.substr(0, length));
        piece.remove_prefix(length + 1);
        afterCr_ = true;
        const LineReading reading = line_.take();
        if (reading.taken()) {
            return found(reading);
        }
    }
    rest = piece;
    return std::nullopt;
}

std::optional<LineReading> ListLineStream::finish() {
    afterCr_ = false;
    if (line_.empty()) {
        return std::nullopt;
    }
    if (every_) {
        return endTracedLine();
    }
    const LineReading reading = line_.take();
    if (!reading.taken()) {
        return std::nullopt;
    }
    return reading;
}

// Every line, one at a time, each of its pieces reaching the tracer as well.
std::optional<LineReading> ListLineStream::nextOfEvery(std::string_view& rest) {
    while (!rest.empty()) {
        if (afterCr_) {
            afterCr_ = false;
            if (rest.front() == '\n') {
                rest.remove_prefix(1);
                continue;
            }
        }
        if (line_.empty()) {
            // A short line whole in this piece is read at once, as above.
            const std::size_t look = std::min(rest.size(), kShortLine);
            const auto* cr = static_cast<const char*>(std::memchr(rest.data(), '\r', look));
            if (cr != nullptr) {
                const std::string_view line =
                    rest.substr(0, static_cast<std::size_t>(cr - rest.data()));
                rest.remove_prefix(line.size() + 1);
                afterCr_ = true;
                tracer_.add(line);
                tracer_.take(++lines_, trace_);
                if (line.empty()) {
                    return LineReading{LineReading::Kind::Skipped, 0.0};
                }
                return ReadLine(line, Holds(line, ','), trace_.channelLine,
                                HoldsFieldSeparator(line), line_);
            }
        }
        const auto* end = static_cast<const char*>(std::memchr(rest.data(), '\r', rest.size()));
        const std::size_t length =
            end == nullptr ? rest.size() : static_cast<std::size_t>(end - rest.data());
        line_.add(rest.substr(0, length));
        tracer_.add(rest.substr(0, length));
        if (end == nullptr) {
            rest = {};
            return std::nullopt;
        }
        rest.remove_prefix(length + 1);
        afterCr_ = true;
        return endTracedLine();
    }
    return std::nullopt;
}

std::optional<LineReading> ListLineStream::endTracedLine() {
    tracer_.take(++lines_, trace_);
    return line_.take();
}

LineTracer::Number LineTracer::Step(Number state, char c) {
    // As the leading-number parse reads: blanks anywhere, a sign, digits and a point,
    // or "&H" / "&O" and their digits.
    if (IsBlank(c)) {
        return state;
    }
    const bool digit = c >= '0' && c <= '9';
    switch (state) {
    case Number::Start:
        if (c == '&') {
            return Number::Ampersand;
        }
        if (c == '+' || c == '-') {
            return Number::Mantissa;
        }
        return digit ? Number::Found : c == '.' ? Number::Point : Number::None;
    case Number::Ampersand:
        if (c == 'H' || c == 'h') {
            return Number::Hex;
        }
        return c == 'O' || c == 'o' ? Number::Octal : Number::None;
    case Number::Hex:
        return digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') ? Number::Found
                                                                         : Number::None;
    case Number::Octal:
        return c >= '0' && c <= '7' ? Number::Found : Number::None;
    case Number::Mantissa:
        return digit ? Number::Found : c == '.' ? Number::Point : Number::None;
    case Number::Point:
        return digit ? Number::Found : Number::None;
    case Number::Found:
    case Number::None:
        break;
    }
    return state;
}

void LineTracer::add(std::string_view piece) {
    if (piece.empty()) {
        return;
    }
    if (!trace_.channelLine && Holds(piece, '>')) {
        trace_.channelLine = true;
    }
    if (!trace_.lineFeed && Holds(piece, '\n')) {
        trace_.lineFeed = true;
    }
    fields_.add(piece);
    // The number and the blanks: both are decided within the first few characters
    // of a line, but for a line of blanks.
    for (std::size_t i = 0; i < piece.size() && (trace_.blank || !Decided(number_)); ++i) {
        trace_.blank = trace_.blank && IsBlank(piece[i]);
        number_ = Step(number_, piece[i]);
    }
    std::size_t from = 0;
    if (!started_) {
        while (from < piece.size() && piece[from] == ' ') {
            ++from;
        }
        started_ = from < piece.size();
    }
    const std::size_t room = LineTrace::kExcerptBytes - trace_.headLength;
    const std::size_t copied = std::min(room, piece.size() - from);
    std::memcpy(trace_.head.data() + trace_.headLength, piece.data() + from, copied);
    trace_.headLength += copied;
    trace_.longer = trace_.longer || from + copied < piece.size();
}

void LineTracer::take(std::uint64_t number, LineTrace& trace) {
    trace = trace_;
    trace.number = number;
    if (trace.channelLine) {
        // Its number is read from characters 6..15, all of them in the excerpt.
        //          1111111
        // 1234567890123456
        // CH001 146.5250 >OK
        constexpr std::size_t kFieldStart = 5;
        constexpr std::size_t kFieldLength = 10;
        Number field = Number::Start;
        for (std::size_t i = kFieldStart; i < trace.headLength && i < kFieldStart + kFieldLength;
             ++i) {
            field = Step(field, trace.head[i]);
        }
        trace.digits = field == Number::Found;
    } else {
        trace.digits = number_ == Number::Found;
    }
    trace.fieldSeparator = trace.channelLine ? '\0' : fields_.separator();
    fields_.reset();
    // The excerpt's bytes past its length are never read: no need to clear them.
    trace_.headLength = 0;
    trace_.longer = trace_.digits = trace_.channelLine = trace_.lineFeed = false;
    trace_.blank = true;
    started_ = false;
    number_ = Number::Start;
}

bool FirstLineEndIsLf(std::string_view head) {
    const std::size_t end = head.find_first_of("\r\n");
    return end != std::string_view::npos && head[end] == '\n';
}

ReadChunk ListLineEnds::read(char* buffer, std::size_t capacity) {
    const ReadChunk chunk = inner_.read(buffer, capacity);
    std::size_t i = 0;
    if (ends_ == Ends::Undecided) {
        // Bytes before the first line end are the same either way.
        const auto* cr = static_cast<const char*>(std::memchr(buffer, '\r', chunk.size));
        const auto* lf = static_cast<const char*>(std::memchr(buffer, '\n', chunk.size));
        if (cr == nullptr && lf == nullptr) {
            return chunk;
        }
        const char* first = cr == nullptr ? lf : lf == nullptr ? cr : std::min(cr, lf);
        i = static_cast<std::size_t>(first - buffer);
        ends_ = *first == '\n' ? Ends::Lf : Ends::AsTheyAre;
    }
    if (ends_ == Ends::AsTheyAre) {
        return chunk;
    }
    for (; i < chunk.size; ++i) {
        const char c = buffer[i];
        if (c == '\n' && !afterCr_) {
            buffer[i] = '\r';
        }
        afterCr_ = c == '\r';
    }
    return chunk;
}

} // namespace veldrix
