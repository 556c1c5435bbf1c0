// The line rule and the whole loader on arbitrary file bytes, checked against the
// reader that held whole files (whole_text_reader.h): the same values, the same
// failures, whatever the size of the pieces the file arrives in. Loaded again with
// an observer, the load is the same and every line's fate agrees with the line.
//
// Input: one control byte, then the file. Bit 0 of the control byte ticks Sorted.
// Its other bits, v = byte >> 1, repeat the file when v >= 120: (v - 119) * 256
// times, 64 KiB at most, so that short inputs reach the 500-row limit and the end
// of the table while most runs stay small and quick.

#include "channels/grid.h"
#include "channels/line_rule.h"
#include "channels/loader.h"
#include "channels/number_parse.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "fuzz_check.h"
#include "piece_reader.h"
#include "whole_text_reader.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace veldrix;

// The cap applies to the repeated file: with a 100-byte piece the repeat count stops at 65536 /
// 100 = 655. A single piece above the cap is still taken whole, because the count never falls
// below 1.
constexpr std::size_t kMaxFileBytes = 1 << 16;
const std::string kPath = "/fuzz/list.txt";
// Stands on the console before each load. CheckSuccess expects it untouched after a load that was
// not limited, and IsKnownFailure refuses it, so a failed load that shows nothing is caught too.
const std::string kEarlier = "earlier text";

using testing::PieceReader;

// Serves the fuzz input as the one file there is.
class MemoryFiles : public Files {
public:
    MemoryFiles(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
    ExistsResult exists(const std::string& path) override { return {path == kPath, {}}; }
    OpenResult openRead(const std::string& path) override {
        FUZZ_CHECK(path == kPath, "the loader reads the file it was given");
        return {std::make_unique<PieceReader>(bytes_, piece_), {}};
    }
    CreateResult create(const std::string&) override {
        FUZZ_CHECK(false, "the loader never creates a file");
        return {};
    }
    MaybeFailure remove(const std::string&) override {
        FUZZ_CHECK(false, "the loader never removes a file");
        return {};
    }

private:
    std::string bytes_;
    std::size_t piece_;
};

// Runs one load inside the constructor and keeps what it left behind for the checks. The file
// system and the context are locals of the constructor and are gone once it returns; state,
// console and list stay.
struct Load {
    std::unique_ptr<RunState> state = std::make_unique<RunState>();
    BufferConsole console;
    MemoryListView list;
    bool failed = false;

    // A null `reading` picks the overload without an observer. Everything else starts out the same
    // either way, which is what lets CheckFates compare two loads field by field.
    Load(const std::string& bytes, bool sorted, std::size_t piece,
         const ListReading* reading = nullptr)
        : list(sorted) {
        state->WorkDir = "/fuzz";
        console.SetConsole(kEarlier);
        MemoryFiles files(bytes, piece);
        LoaderContext context{*state, console, list, files};
        // The loader's result is taken as true for failure; the entry point chooses its set of
        // checks by it.
        failed = reading != nullptr ? LoadFrequencyFile(kPath, context, *reading)
                                    : LoadFrequencyFile(kPath, context);
    }
};

// What the reader of whole files says of the file: the values accepted before any comma.
struct Expected {
    std::vector<double> values;
    bool comma = false;
};

// Reads each line with both the reference reader and the loader's own rule, checks that they
// agree, and collects the accepted values unrounded and in file order. The values are not cut at
// 500 here, so callers must compare their number with the limits themselves.
Expected ReadByRule(std::string_view bytes) {
    Expected expected;
    for (std::string_view line : whole::SplitLines(bytes)) {
        const LineReading reading = whole::ReadListLine(line);
        const LineReading now = ReadListLine(line);
        // Values are compared for accepted lines alone, and exactly: both readers have to arrive
        // at the same double. For other lines the kind is enough.
        FUZZ_CHECK(now.kind == reading.kind &&
                       (reading.kind != LineReading::Kind::Accepted || now.value == reading.value),
                   "a line reads as the reader of whole lines read it");
        const bool hasComma = line.find(',') != std::string_view::npos;
        // The equality works both ways: a comma line given another kind fails, and so does a Comma
        // kind for a line without one.
        FUZZ_CHECK(hasComma == (reading.kind == LineReading::Kind::Comma),
                   "a line is refused for its comma exactly when it holds one");
        if (reading.kind == LineReading::Kind::Comma) {
            expected.comma = true;
            // Lines after the first comma are neither compared nor collected, so `values` ends
            // with the last value before it.
            return expected;
        }
        if (reading.kind == LineReading::Kind::Accepted) {
            FUZZ_CHECK(reading.value >= scanner::kMinMHz && reading.value <= scanner::kMaxMHz,
                       "an accepted value lies in 25..1300");
            expected.values.push_back(reading.value);
        }
    }
    return expected;
}

// The lines are the text between line ends, in order, and nothing is lost.
void CheckSplit(std::string_view bytes) {
    const std::vector<std::string_view> lines = whole::SplitLines(bytes);
    std::size_t at = 0;
    for (std::string_view line : lines) {
        // Compares addresses, not text, so the lines have to be views into `bytes` itself; copies
        // with equal characters would fail.
        FUZZ_CHECK(line.data() == bytes.data() + at, "each line starts where the last ended");
        FUZZ_CHECK(line.find('\r') == std::string_view::npos, "no line holds a CR");
        at += line.size();
        // Reached by a last line without a CR. The text "150\r" passes whether or not the split
        // adds an empty line after the CR: `at` is 4 either way.
        if (at == bytes.size()) {
            break;
        }
        FUZZ_CHECK(bytes[at] == '\r', "a line ends at a CR");
        ++at;
        // CR LF counts as one line end. An LF without a CR before it has to lie inside a line,
        // since the walk accepts no end that does not begin with CR.
        if (at < bytes.size() && bytes[at] == '\n') {
            ++at;
        }
    }
    FUZZ_CHECK(at == bytes.size(), "the lines and their ends cover the whole file");
}

// Any tag but these two fails here, so a new grid step needs a case in this function and in the
// 50/125 choice of CheckRow.
double StepOf(const std::string& tag) {
    if (tag == scanner::kTag5k) {
        return scanner::kStep5k;
    }
    FUZZ_CHECK(tag == scanner::kTag12k5, "a loaded row is tagged 5K or 12.5K");
    return scanner::kStep12k5;
}

// The four-decimal text in 100 Hz units.
long long Units(const std::string& fourDecimal) {
    // Dropping the point multiplies by 10000, so the grid can be tested with whole numbers:
    // "118.3500" becomes 1183500.
    std::string digits;
    for (char c : fourDecimal) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    long long units = -1;
    // from_chars stops quietly at the first character it cannot use, so `end` has to be compared
    // with the end of the text as well; an empty text fails through `ec`.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), units);
    FUZZ_CHECK(ec == std::errc() && end == digits.data() + digits.size(),
               "a four-decimal frequency is digits and a point");
    return units;
}

// Rows count from 1 and list entries from 0, hence the `i - 1` below. The list must be known to
// hold an entry for the row, which CheckSuccess checks before it calls this.
void CheckRow(const Load& load, int i) {
    const ChannelEntry& row = load.state->Channels(i);
    const double mhz = row.FreqMHz;
    FUZZ_CHECK(mhz >= scanner::kMinMHz && mhz <= scanner::kMaxMHz, "a row lies in 25..1300");
    const double step = StepOf(row.StepTag);
    // Rounding a row to its own step must give back the identical double, so a value that is
    // merely close to the grid fails.
    FUZZ_CHECK(GridCandidate(mhz, step) == mhz, "a row lies on the grid of its tag");
    const long long units = Units(FourDecimal(mhz));
    // 5 kHz is 50 units of 100 Hz and 12.5 kHz is 125. For example 118.3625 MHz gives 1183625 =
    // 9469 * 125, on the 12.5K grid but not on the 5K one.
    FUZZ_CHECK(units % (row.StepTag == scanner::kTag5k ? 50 : 125) == 0,
               "the four-decimal text lies on the grid of its tag");

    const std::string& line = load.list.entries[static_cast<std::size_t>(i - 1)];
    FUZZ_CHECK(line == ListLine(i, mhz), "the list shows the row's list line");
    // The parse starts after the first six characters of the list line. Both sides are compared as
    // four-decimal text, so a difference too small to show there does not count.
    const double back = LeadingNumber(std::string_view(line).substr(6));
    FUZZ_CHECK(FourDecimal(back) == FourDecimal(mhz), "the list line reads back the same");
}

bool IsKnownFailure(const std::string& text) {
    if (text == "File not found" || text == "Invalid decimal separator" ||
        text == "No frequencies or invalid values") {
        return true;
    }
    // "<number> <description>"
    const std::size_t blank = text.find(' ');
    // Asks for a number before the first blank and at least one character after it; further blanks
    // belong to the description.
    if (blank == std::string::npos || blank == 0 || blank + 1 == text.size()) {
        return false;
    }
    const std::string_view number(text.data(), blank);
    return std::all_of(number.begin(), number.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// Expects a load that did not fail. The count is checked before the rows are visited, because it
// bounds the indexes into both the list and `expected.values`.
void CheckSuccess(const Load& load, const Expected& expected) {
    const int count = load.state->ChannelCount;
    FUZZ_CHECK(count >= 1 && count <= scanner::kChannels, "a load keeps 1..500 rows");
    // With 501 accepted values the count has to be 500 and the limit message has to show; with
    // exactly 500 the earlier console text stays.
    FUZZ_CHECK(static_cast<std::size_t>(count) ==
                   std::min<std::size_t>(expected.values.size(), scanner::kChannels),
               "every accepted line becomes a row, up to 500");
    const bool limited = expected.values.size() > static_cast<std::size_t>(scanner::kChannels);
    FUZZ_CHECK(load.console.ConsoleText() ==
                   (limited ? "Number of channels limited to 500 MAX" : kEarlier),
               "a load says only that it was limited, and only then");
    FUZZ_CHECK(load.list.entries.size() == static_cast<std::size_t>(count),
               "the list has one line per row");
    FUZZ_CHECK(load.state->OutputFile == "/fuzz/Output.txt", "the report goes to the work folder");
    for (int i = 1; i <= count; ++i) {
        CheckRow(load, i);
        // Row i comes from value i - 1 after rounding, which holds by position only while the list
        // is unsorted; CheckSorted covers the other case.
        const GridPoint point = RoundToGrid(expected.values[static_cast<std::size_t>(i - 1)]);
        if (!load.list.sortedChecked()) {
            FUZZ_CHECK(load.state->Channels(i).FreqMHz == point.mhz,
                       "unsorted rows keep the file's order");
        }
    }
}

// The sorted rows ascend and are the file's rows, each with its own tag.
void CheckSorted(const Load& load, const Expected& expected) {
    const int count = load.state->ChannelCount;
    using Row = std::pair<double, std::string>;
    std::vector<Row> got;
    std::vector<Row> want;
    for (int i = 1; i <= count; ++i) {
        const ChannelEntry& row = load.state->Channels(i);
        if (i > 1) {
            // Looks at the rows in table order, before `got` is sorted below; afterwards the order
            // the loader produced could no longer be seen. Equal neighbours are allowed.
            FUZZ_CHECK(load.state->Channels(i - 1).FreqMHz <= row.FreqMHz, "sorted rows ascend");
        }
        got.emplace_back(row.FreqMHz, row.StepTag);
        // Takes the first `count` values of the file, so the limit has to cut before the sort: of
        // 501 values the last one read is dropped, not the highest.
        const GridPoint point = RoundToGrid(expected.values[static_cast<std::size_t>(i - 1)]);
        want.emplace_back(point.mhz, point.tag);
    }
    // Sorting both sides as pairs makes the order among rows of equal frequency irrelevant, while
    // a tag that went to another frequency still shows.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    FUZZ_CHECK(got == want, "the sort keeps every row and moves each tag along");
}

// Whether the leading-number parse meets a digit in `text`, read whole.
bool HasDigit(std::string_view text) {
    // Follows the prefixes a number may have: "&H" wants a hex digit next, "&O" an octal one, and
    // otherwise one sign and then one point may precede a decimal digit. So "-.5" has a digit,
    // while "&O9" and ".-5" have none.
    whole::Cursor in(text);
    if (in.peek() == '&') {
        in.advance();
        const char radix = whole::Upper(in.peek());
        in.advance();
        if (radix == 'H') {
            return whole::HexValue(in.peek()) >= 0;
        }
        return radix == 'O' && in.peek() >= '0' && in.peek() <= '7';
    }
    if (in.peek() == '+' || in.peek() == '-') {
        in.advance();
    }
    if (in.peek() == '.') {
        in.advance();
    }
    return whole::IsDigit(in.peek());
}

// The fates told match the lines of the file, one by one, up to the line that ended
// the load; and the load itself is the one without an observer.
void CheckFates(const std::string& bytes, const std::string& text, bool sorted, std::size_t piece,
                const Load& plain) {
    std::vector<LineFate> fates;
    // The observer writes into `fates` by reference, so the vector has to outlive the load that
    // follows.
    const ListReading reading{[&fates](const LineFate& fate) { fates.push_back(fate); }};
    const Load told(bytes, sorted, piece, &reading);
    FUZZ_CHECK(told.failed == plain.failed &&
                   told.console.ConsoleText() == plain.console.ConsoleText() &&
                   told.list.entries == plain.list.entries &&
                   told.state->ChannelCount == plain.state->ChannelCount,
               "an observer changes nothing of the load");

    // The load reads the raw `bytes`, but its fates are matched with the lines of `text`, where
    // the line ends are already as the loader should see them.
    const std::vector<std::string_view> lines = whole::SplitLines(text);
    // Must hold before the loop, which uses the index of a fate to pick its line.
    FUZZ_CHECK(fates.size() <= lines.size(), "no more fates than lines");
    int rows = 0;
    for (std::size_t i = 0; i < fates.size(); ++i) {
        const LineFate& fate = fates[i];
        const std::string_view line = lines[i];
        FUZZ_CHECK(fate.trace.number == i + 1, "the fates come line by line, numbered from 1");
        const std::string trimmed = whole::Trim(line);
        // Just spaces are skipped here, whereas `blank` below also counts tabs and LFs. A line of
        // spaces alone has to give an empty excerpt.
        const std::size_t lead = line.find_first_not_of(' ');
        const std::string_view from =
            lead == std::string_view::npos ? std::string_view() : line.substr(lead);
        FUZZ_CHECK(fate.trace.excerpt() == from.substr(0, LineTrace::kExcerptBytes) &&
                       fate.trace.longer == (from.size() > LineTrace::kExcerptBytes),
                   "the excerpt is the line's start after its leading blanks");
        const LineReading rule = whole::ReadListLine(line);
        const bool channelLine = trimmed.find('>') != std::string::npos;
        std::string field = trimmed;
        if (channelLine) {
            // A line with '>' keeps its number in ten characters from the sixth on, counted after
            // trimming: "001> 118.3500" gives "118.3500". The length test keeps substr from
            // throwing on a shorter line.
            field = trimmed.size() < 6 ? std::string() : whole::Trim(field.substr(5, 10));
        }
        const bool blank = line.find_first_not_of(" \t\n") == std::string_view::npos;
        switch (fate.kind) {
        case LineFate::Kind::Accepted:
            // `rows` grows inside the condition, after kind and value have matched, so FUZZ_CHECK
            // must evaluate its condition exactly once.
            FUZZ_CHECK(rule.kind == LineReading::Kind::Accepted && fate.value == rule.value &&
                           fate.row == ++rows,
                       "an accepted line fills the next row with its value");
            break;
        case LineFate::Kind::TooMany:
            FUZZ_CHECK(rule.kind == LineReading::Kind::Accepted && rows == ChannelTable::kLastRow &&
                           i + 1 == fates.size(),
                       "the line past the table's rows is the last one told");
            break;
        case LineFate::Kind::Comma:
            FUZZ_CHECK(rule.kind == LineReading::Kind::Comma && i + 1 == fates.size(),
                       "a comma's line is the last one told");
            break;
        case LineFate::Kind::Blank:
            FUZZ_CHECK(rule.kind == LineReading::Kind::Skipped && blank,
                       "a blank line holds nothing but blanks");
            break;
        case LineFate::Kind::NotANumber:
            FUZZ_CHECK(rule.kind == LineReading::Kind::Skipped && !blank && !HasDigit(field),
                       "a line without a number has no digit where the rule reads one");
            break;
        case LineFate::Kind::EmptyChannel:
        case LineFate::Kind::OutOfRange:
            // HasDigit separates these two fates from NotANumber: all three are skipped lines that
            // are not blank. An empty channel also needs the '>' form and the value 0.
            FUZZ_CHECK(
                rule.kind == LineReading::Kind::Skipped && !blank && HasDigit(field) &&
                    (fate.kind == LineFate::Kind::OutOfRange || (channelLine && fate.value == 0.0)),
                "a number outside the window is one, and an empty channel reads 0");
            break;
        case LineFate::Kind::FieldRow:
            FUZZ_CHECK(rule.kind == LineReading::Kind::FieldRow && fate.trace.fieldSeparator != 0,
                       "a row of fields led by a whole number is skipped and told as a row");
            break;
        }
    }
    // A failed load may stop telling early, so fewer fates than lines are accepted there.
    if (!told.failed) {
        FUZZ_CHECK(fates.size() == lines.size(), "a load that went through tells every line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool sorted = (data[0] & 1) != 0;
    const std::string_view piece(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t v = data[0] >> 1;
    // The largest control byte gives v = 127 and (127 - 119) * 256 = 2048 repeats, before the size
    // cap below.
    std::size_t repeat = v < 120 ? 1 : (v - 119) * 256;
    // An empty piece would divide by zero; it needs no cap, since repeating it adds nothing.
    if (!piece.empty()) {
        repeat = std::max<std::size_t>(1, std::min(repeat, kMaxFileBytes / piece.size()));
    }
    std::string bytes;
    bytes.reserve(piece.size() * repeat);
    for (std::size_t i = 0; i < repeat; ++i) {
        bytes.append(piece);
    }

    // The reference side works on `text`, the loader on `bytes`, so the loader's own handling of
    // line ends across piece borders is under test as well.
    const std::string text = whole::LineEndsAsRead(bytes);
    CheckSplit(text);
    const Expected expected = ReadByRule(text);

    // Pieces of 1 to 61 bytes, different from one input to the next.
    const std::size_t readSize = 1 + (bytes.size() * 7919 + data[0]) % 61;
    const Load load(bytes, sorted, readSize);
    CheckFates(bytes, text, sorted, readSize, load);
    if (load.failed) {
        FUZZ_CHECK(IsKnownFailure(load.console.ConsoleText()),
                   "a failed load shows a known message");
        FUZZ_CHECK(load.state->ChannelCount == 0, "a failed load keeps no rows");
        const bool tooMany = expected.values.size() > ChannelTable::kLastRow;
        FUZZ_CHECK(bytes.empty() || expected.comma || expected.values.empty() || tooMany,
                   "a load fails only for a reason");
        // The list keeps the interim entries of the values read before the failure.
        const std::size_t read =
            std::min<std::size_t>(expected.values.size(), ChannelTable::kLastRow);
        FUZZ_CHECK(load.list.entries.size() == read, "a failed load lists what it read");
        for (std::size_t i = 0; i < read; ++i) {
            // These entries are the values as read, neither rounded nor numbered; the ListLine
            // form is expected of successful loads.
            FUZZ_CHECK(load.list.entries[i] == FifteenDigits(expected.values[i]),
                       "an interim entry shows the value as read");
        }
        FUZZ_CHECK(load.state->OutputFile == "/fuzz/Output.txt", "the report path is set");
        return 0;
    }
    // The converse of the check for failed loads: together they tie the outcome to the file's
    // content in both directions.
    FUZZ_CHECK(!expected.comma && !expected.values.empty() &&
                   expected.values.size() <= ChannelTable::kLastRow,
               "a load succeeds only when the file is sound");
    CheckSuccess(load, expected);
    if (sorted) {
        CheckSorted(load, expected);
    }
    return 0;
}
