/*
 * Turns the bytes of a separated list into a ChannelList. The first record is matched as a header
 * against the format's layout; each later record then ends as a channel, a counted empty channel,
 * a row left out, a problem, or nothing when it is blank. Rows are handled as they are cut, so the
 * header has to settle the layout and column positions before a row can be read. A row's faults
 * are gathered as Reasons, whose flag tells a row the scanner has no place for from one that is
 * wrong in itself. The closing step numbers channels that came without numbers, sorts the results
 * and withdraws the channels of a refused list.
 */
#include "channels/list_reader.h"

#include "channels/channel_names.h"
#include "channels/csv_fields.h"
#include "channels/csv_reader.h"
#include "channels/grid.h"
#include "channels/list_columns.h"
#include "channels/list_layouts.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace veldrix::list_reader {

using namespace csv_fields;
using list_layouts::Layout;

namespace {

constexpr std::size_t kShownColumns = 8; // of a header quoted in a reason

// The first columns of a header, for a reason: "Channel", "MHz", ...
std::string ShownColumns(const std::vector<std::string>& header) {
    std::string shown;
    for (std::size_t i = 0; i < header.size() && i < kShownColumns; ++i) {
        shown += (i == 0 ? "" : ", ") + Quoted(TrimBlanks(header[i]));
    }
    // Eight columns are shown whole; from the ninth on, ", ..." stands for the rest.
    return header.size() > kShownColumns ? shown + ", ..." : shown;
}

// rigmem writes a tag as it is, and so does a database's export at times: a comma
// inside one splits it into more fields than the header has. Those fields belong to
// the tag.
std::vector<std::string> JoinSplitName(std::vector<std::string> fields, std::size_t headerSize,
                                       std::size_t nameColumn) {
    // Only a surplus of fields is joined, so short rows pass unchanged. The last test also keeps
    // every index below in range, as nameColumn < headerSize < fields.size().
    if (nameColumn == kNoColumn || fields.size() <= headerSize || nameColumn >= headerSize) {
        return fields;
    }
    // With the header Channel,Frequency,Tag,Mode and the row 5,146.52,Club,North,FM, extra is 5 -
    // 4 = 1: field 3 is added to the tag as "Club,North" and erased, which puts FM back under
    // Mode.
    const std::size_t extra = fields.size() - headerSize;
    std::string& name = fields[nameColumn];
    for (std::size_t i = 1; i <= extra; ++i) {
        name += "," + fields[nameColumn + i];
    }
    // `name` refers into `fields`, so the joining has to be finished before the erase, which
    // starts just after it.
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(nameColumn + 1),
                 fields.begin() + static_cast<std::ptrdiff_t>(nameColumn + 1 + extra));
    return fields;
}

// One reason a row is not taken, and whether it is only that the scanner has no
// place for the row.
struct Reason {
    std::string text;
    // True for a channel number or frequency out of range or outside the bands. One reason with
    // false is enough to keep the row from being skipped as unfit.
    bool unfit;
};

// Two reasons give "a; b". The joined text is also what decides, through OfAKind, whether the row
// is stored or only counted.
std::string Joined(const std::vector<Reason>& reasons) {
    std::string joined;
    for (const Reason& reason : reasons) {
        joined += (joined.empty() ? "" : "; ") + reason.text;
    }
    return joined;
}

// A number as the form writes it: a spreadsheet's "146,520" (its decimal comma) too.
std::optional<double> FormDecimal(std::string_view text, bool decimalComma) {
    // With a decimal comma allowed, "146,520" has its comma at index 3 and is parsed as "146.520".
    // Without that permission, or without a comma, the text goes to StrictDecimal as it stands.
    const std::string_view trimmed = TrimBlanks(text);
    const std::size_t comma = trimmed.find(',');
    if (!decimalComma || comma == std::string_view::npos) {
        return StrictDecimal(text);
    }
    if (trimmed.find('.') != std::string_view::npos ||
        trimmed.find(',', comma + 1) != std::string_view::npos) {
        return std::nullopt; // a point and a comma, or two commas: not one number
    }
    std::string point(trimmed);
    point[comma] = '.';
    return StrictDecimal(point);
}

// The names a column of a spreadsheet's list goes by, for a refusal.
std::string NamesText(const list_layouts::Column& column) {
    // Three names give "a, b or c", two give "a or b", and one stands alone.
    std::string text;
    for (std::size_t i = 0; i < column.names.size(); ++i) {
        text += (i == 0                         ? ""
                 : i + 1 == column.names.size() ? " or "
                                                : ", ") +
                std::string(column.names[i]);
    }
    return text;
}

// One object reads one list: seen_, the counters and the columns are not reset, and finish() moves
// the result out, so a further list needs a new object.
class ListReader {
public:
    ListReader(ListFormat format, const ListRules& rules) : format_(format), rules_(rules) {}

    // Row by row as the records are cut, so that only what is kept takes space.
    ChannelList read(std::string_view bytes) {
        // The separator must be known before the first record can be cut, so it is judged from the
        // raw first line. Forms other than Spreadsheet and Database are cut at commas. Without a
        // line break, find_first_of gives npos and substr takes all the bytes.
        const bool ownSeparator =
            format_ == ListFormat::Spreadsheet || format_ == ListFormat::Database;
        const char separator =
            ownSeparator ? list_layouts::SeparatorOf(bytes.substr(0, bytes.find_first_of("\r\n")))
                         : ',';
        // A provisional layout made without header fields, so that a list without any record can
        // still be told which column it lacks. readHeader replaces it.
        layout_ = list_layouts::LayoutOf(format_, {}, separator);
        // After Refused the remaining records are passed over, so a bad header is reported by
        // itself and not again through every row below it.
        enum class Header { Awaited, Read, Refused } header = Header::Awaited;
        const int unclosedLine = ForEachCsvRecord(
            bytes,
            [&](CsvRecord& record) {
                if (header == Header::Awaited) {
                    header = readHeader(record, separator) ? Header::Read : Header::Refused;
                } else if (header == Header::Read) {
                    readRow(record);
                }
            },
            separator);
        // Still Awaited means that no record came through at all. An unclosed quote explains that
        // better than a missing header, so it is reported in its place.
        if (header == Header::Awaited) {
            if (unclosedLine > 0) {
                unclosed(unclosedLine);
            } else {
                problem(1,
                        std::string("no header line with a ") + layout_.frequency.said + " column");
            }
        } else if (header == Header::Read && unclosedLine > 0) {
            unclosed(unclosedLine);
        }
        return finish();
    }

private:
    bool readHeader(const CsvRecord& header, char separator) {
        layout_ = list_layouts::LayoutOf(format_, header.fields, separator);
        headerSize_ = header.fields.size();
        channelColumn_ = layout_.channel.names.empty()
                             ? kNoColumn
                             : list_layouts::FindColumn(header.fields, layout_.channel);
        frequencyColumn_ = list_layouts::FindColumn(header.fields, layout_.frequency);
        nameColumn_ = list_layouts::FindColumn(header.fields, layout_.name);
        list_.hasNameColumn = nameColumn_ != kNoColumn;
        // Both conditions count: a layout with an optional channel column still uses the file's
        // own numbers when the header has that column.
        inFileOrder_ = channelColumn_ == kNoColumn && layout_.channelOptional;
        list_.inFileOrder = inFileOrder_;
        // Both columns can be missing at once; each then becomes a problem of its own on the
        // header's line.
        std::vector<std::string> missing;
        if (channelColumn_ == kNoColumn && !layout_.channelOptional) {
            missing.push_back(std::string("no ") + layout_.channel.said + " column: not " +
                              layout_.kind + " (columns " + ShownColumns(header.fields) + ")");
        }
        if (frequencyColumn_ == kNoColumn) {
            std::string reason = std::string("no ") + layout_.frequency.said + " column";
            if (format_ == ListFormat::Spreadsheet) {
                reason += " (columns " + ShownColumns(header.fields) +
                          "): a spreadsheet's list is read when its first line names its "
                          "columns, one of them the frequency's: " +
                          NamesText(layout_.frequency) +
                          ", in MHz or with its unit after "
                          "it, as \"Frequency (kHz)\"";
            }
            missing.push_back(std::move(reason));
        }
        for (const std::string& reason : missing) {
            problem(header.line, reason);
        }
        // columns_ exists only after an accepted header. readRow dereferences it without a test
        // because read() passes it rows only when this function returned true.
        if (missing.empty()) {
            columns_.emplace(
                format_, header.fields,
                std::vector<std::size_t>{channelColumn_, frequencyColumn_, nameColumn_});
        }
        return missing.empty();
    }

    // Checks a row in two rounds: channel, frequency and bands first, then name and remaining
    // columns. A row that fails the first round never reaches the second, so its message names
    // first-round faults only.
    void readRow(const CsvRecord& record) {
        // A row such as ";;" disappears without being counted as skipped or bad.
        if (AllBlank(record.fields)) {
            return;
        }
        // Joining works only where the comma is the separator. In a Database list with another
        // separator, surplus fields go on to the check below.
        const bool splitNames = format_ == ListFormat::Rigmem ||
                                (format_ == ListFormat::Database && layout_.separator == ',');
        const std::vector<std::string> fields =
            splitNames ? JoinSplitName(record.fields, headerSize_, nameColumn_) : record.fields;
        // A row shorter than its header gives empty text for the columns it lacks. The views point
        // into `fields`, so they must not outlive this call.
        const auto field = [&](std::size_t column) -> std::string_view {
            return column < fields.size() ? std::string_view(fields[column]) : std::string_view();
        };
        // A field beyond the header's is a separator inside a value ("146,520" with ","
        // between fields): every column after it would be read from the wrong place.
        for (std::size_t i = headerSize_; i < fields.size(); ++i) {
            // Blank surplus fields are let through: under a three-column header,
            // "5;146.520;Club;;" has five fields and is still read.
            if (!TrimBlanks(fields[i]).empty()) {
                problem(record.line, std::to_string(fields.size()) +
                                         " fields where the header "
                                         "names " +
                                         std::to_string(headerSize_) + SeparatorHint());
                return;
            }
        }

        std::vector<Reason> reasons;
        // The channel is read before the frequency is judged, so one message can name both faults.
        // It also means a row that is later refused or empty has already claimed its number in
        // seen_.
        const int channel =
            inFileOrder_ ? 0 : readChannel(field(channelColumn_), record.line, reasons);
        const std::string_view frequency = field(frequencyColumn_);
        // Without channel numbers a row lacking a frequency costs nothing and is left out. In a
        // numbered list the blank text goes on to readFrequency.
        if (inFileOrder_ && TrimBlanks(frequency).empty()) {
            leaveOut(record.line, std::string("no ") + layout_.frequency.said);
            return;
        }
        const std::optional<double> mhz = readFrequency(frequency, reasons);
        const bool empty = mhz && *mhz == 0.0;
        // The 0.0 point is only a filler for an empty channel or an unread frequency; both return
        // before `point` is used for a channel.
        const GridPoint point = mhz && !empty ? RoundToGrid(*mhz) : GridPoint{0.0, scanner::kTag5k};
        if (mhz && !empty) {
            checkBands(point, frequency, reasons);
        }
        if (!reasons.empty()) {
            refuseOrSkip(record.line, field(channelColumn_), reasons);
            return;
        }
        // Zero is handled after the reasons, so an empty channel with a bad or repeated number is
        // still reported.
        if (empty) {
            if (inFileOrder_) {
                leaveOut(record.line, std::string(layout_.frequency.said) + " 0, no channel");
            } else {
                ++list_.emptyChannels;
            }
            return;
        }

        // From here `mhz` holds a value: readFrequency adds a reason whenever it returns nullopt,
        // and such a row has returned above.
        ListedChannel listed;
        listed.line = record.line;
        listed.channel = channel;
        listed.mhz = point.mhz;
        listed.stepTag = point.tag;
        listed.asRead = *mhz;
        readName(field(nameColumn_), listed, reasons);
        const RowColumns columns = columns_->read(fields, point.tag);
        for (const std::string& reason : columns.reasons) {
            reasons.push_back({reason, false});
        }
        // Faults of the name and the further columns are never a matter of the scanner's room, so
        // they go straight to problem() and the skip rule is not consulted.
        if (!reasons.empty()) {
            problem(record.line, Joined(reasons));
            return;
        }
        listed.lockout = columns.lockout;
        listed.tone = columns.tone;
        listed.mode = columns.mode;
        for (const std::string& tone : columns.notTaken) {
            list_.notes.push_back({ListNote::Kind::ToneNotTaken, record.line, tone, {}});
        }
        // Done only for a row that gives a channel, and by its line number, which keepPlacedLines
        // later matches against the rows that were placed.
        columns_->keep(columns, record.line);
        list_.channels.push_back(std::move(listed));
    }

    // Why a row may have more fields than its header.
    std::string SeparatorHint() const {
        if (layout_.separator == ',') {
            return ": a value holds a comma (a decimal comma is read where \";\" separates the "
                   "fields; a name with a comma is quoted)";
        }
        return ": a value holds the separator (a name holding it is quoted)";
    }

    // What the scanner is programmed with is the frequency on its grid.
    void checkBands(const GridPoint& point, std::string_view text, std::vector<Reason>& reasons) {
        // Compared as whole units, so a tiny floating-point error in the MHz value cannot decide
        // the matter at a band's edge.
        if (scanner::InReceiverBands(std::lround(point.mhz * scanner::kUnitsPerMHz))) {
            return;
        }
        reasons.push_back({std::string(layout_.frequency.said) + " " +
                               std::string(TrimBlanks(text)) + " " + layout_.unit +
                               " is outside the receiver's bands (" + ReceiverBandsText() + ")",
                           true});
    }

    // A row of a list in the file's order that the scanner has no place for is left
    // out, whatever the rules: no channel number of the file is then at stake.
    void refuseOrSkip(int line, std::string_view channelText, const std::vector<Reason>& reasons) {
        // Channel 600 with 1400 MHz is unfit throughout and can be skipped; channel 600 with "abc"
        // as its frequency is a problem even under Skip. all_of is true for an empty list, so
        // callers pass at least one reason.
        const bool unfit =
            std::all_of(reasons.begin(), reasons.end(), [](const Reason& r) { return r.unfit; });
        const std::string joined = Joined(reasons);
        if (unfit && (rules_.unfit == UnfitRows::Skip || inFileOrder_)) {
            // keep() decides whether this entry is stored; finish() takes the totals from the same
            // object, so rows that are not stored still count.
            if (skippedKinds_.keep(line, joined)) {
                list_.skipped.push_back({line, std::string(TrimBlanks(channelText)), joined});
            }
            return;
        }
        list_.unfitRows += unfit ? 1 : 0;
        problem(line, joined, unfit);
    }

    // Shares skippedKinds_ with refuseOrSkip, so both sorts of row add to skippedRows.
    void leaveOut(int line, const std::string& reason) {
        if (skippedKinds_.keep(line, reason)) {
            list_.skipped.push_back({line, {}, reason});
        }
    }

    // The channel number, or 0 with a reason.
    int readChannel(std::string_view text, int line, std::vector<Reason>& reasons) {
        const WholeNumber number = StrictWhole(text);
        const std::string column = layout_.channel.said;
        if (!number.valid) {
            reasons.push_back(
                {column + " " + Quoted(TrimBlanks(text)) + " is not a whole number", false});
            return 0;
        }
        // The range test comes before the narrowing to int and before seen_, so a number out of
        // range is never recorded as used.
        if (number.value < 1 || number.value > scanner::kChannels) {
            reasons.push_back({column + " " + std::string(TrimBlanks(text)) + " is outside 1-" +
                                   std::to_string(scanner::kChannels),
                               true});
            return 0;
        }
        const int channel = static_cast<int>(number.value);
        // emplace leaves an existing entry alone, so a third row with the same channel is also
        // told the line of the first.
        const auto [at, first] = seen_.emplace(channel, line);
        if (!first) {
            reasons.push_back({column + " " + std::to_string(channel) + " is also on line " +
                                   std::to_string(at->second),
                               false});
            return 0;
        }
        return channel;
    }

    // The frequency in MHz (0 for an empty channel), or nullopt with a reason.
    std::optional<double> readFrequency(std::string_view text, std::vector<Reason>& reasons) {
        const std::string column = layout_.frequency.said;
        const std::optional<double> value = FormDecimal(text, layout_.decimalComma);
        if (!value) {
            reasons.push_back(
                {column + " " + Quoted(TrimBlanks(text)) + " is not a number", false});
            return std::nullopt;
        }
        // Tested before the range, since 0 marks an empty channel and would otherwise be refused
        // as below 25 MHz.
        if (*value == 0.0) {
            return 0.0;
        }
        // In a column given in kHz, with 1000 units per MHz, 146520 becomes 146.52.
        const double mhz = *value / layout_.unitsPerMHz;
        // Both limits are included. Written as a negated "inside" test, it also refuses a NaN, for
        // which every comparison is false.
        if (!(mhz >= scanner::kMinMHz && mhz <= scanner::kMaxMHz)) {
            reasons.push_back({column + " " + std::string(TrimBlanks(text)) + " " + layout_.unit +
                                   " is outside 25-1300 MHz",
                               true});
            return std::nullopt;
        }
        return mhz;
    }

    // A name that fits is taken, with a note if it was upper-cased. One that does not fit adds a
    // reason under NameRule::Refuse, and otherwise is altered and recorded as a change.
    void readName(std::string_view text, ListedChannel& listed, std::vector<Reason>& reasons) {
        if (nameColumn_ == kNoColumn) {
            return;
        }
        // Only Database names lose their outer blanks. Elsewhere blanks belong to the name, so a
        // field of blanks alone counts as Given there and as Empty in a Database list.
        text = format_ == ListFormat::Database ? TrimBlanks(text) : text;
        listed.nameField = text.empty() ? NameField::Empty : NameField::Given;
        if (text.empty()) {
            return;
        }
        if (const FileNameCheck check = CheckFileName(text); check.fits) {
            if (check.upperCased) {
                list_.notes.push_back(
                    {ListNote::Kind::UpperCased, listed.line, std::string(text), check.tag});
            }
            listed.name = check.tag;
            return;
        }
        if (rules_.names == NameRule::Refuse) {
            list_.nameProblems = true;
            reasons.push_back({FileNameProblem(layout_.name.said, text), false});
            return;
        }
        std::string fitted = FitFileName(text);
        // In a list without channel numbers listed.channel is still 0 here; placeInFileOrder fills
        // it in afterwards. `fitted` is copied into the record before it is moved into the
        // channel.
        list_.nameChanges.push_back({listed.line, listed.channel, std::string(text), fitted});
        listed.name = std::move(fitted);
    }

    void unclosed(int line) { problem(line, "a quoted field is not closed"); }

    // badRows counts each call, header and quoting faults included, while list_.problems holds
    // only those that keep() lets through. The reason is moved only after keep() has read it.
    void problem(int line, std::string reason, bool unfit = false) {
        ++list_.badRows;
        if (problemKinds_.keep(line, reason)) {
            list_.problems.push_back({line, std::move(reason), unfit});
        }
    }

    // Rows in the file's order go to channels from the first one on, each frequency
    // once, as a TXT list's lines do; the rest are left out, each said.
    void placeInFileOrder() {
        std::map<long, int> firstLine; // grid frequency in 100 Hz -> the row that gave it
        // A first channel below 1 is raised to 1. One beyond the last channel leaves no room, so
        // every row is then left out.
        int next = std::max(1, rules_.firstChannel);
        std::vector<ListedChannel> placed;
        std::map<int, int> channelOfLine;
        for (ListedChannel& listed : list_.channels) {
            // Whole units make a reliable map key where doubles might differ in their last bits:
            // 146.52 MHz is 1465200 units of 100 Hz.
            const long units = std::lround(listed.mhz * scanner::kUnitsPerMHz);
            // The frequency is recorded even if the row then finds no channel left, so a later
            // repeat is called a duplicate rather than past the end.
            const auto [earlier, first] = firstLine.emplace(units, listed.line);
            const std::string mhz = FourDecimal(listed.mhz) + " MHz";
            if (!first) {
                leaveOut(listed.line, "a duplicate of line " + std::to_string(earlier->second) +
                                          " (" + mhz + ")");
            } else if (next > scanner::kChannels) {
                leaveOut(listed.line,
                         "past channel " + std::to_string(scanner::kChannels) + " (" + mhz + ")");
            } else {
                listed.channel = next++;
                channelOfLine[listed.line] = listed.channel;
                placed.push_back(std::move(listed));
            }
        }
        list_.channels = std::move(placed);
        // The map runs in ascending line order, which gives placedLines_ the order that
        // binary_search in keepPlacedLines depends on.
        placedLines_.clear();
        for (const auto& [line, channel] : channelOfLine) {
            placedLines_.push_back(line);
        }
        // What was noted of a row left out is of no channel any more.
        const auto leftOut = [&](int line) { return channelOfLine.count(line) == 0; };
        list_.notes.erase(std::remove_if(list_.notes.begin(), list_.notes.end(),
                                         [&](const ListNote& n) { return leftOut(n.line); }),
                          list_.notes.end());
        // Channel 0 serves as the mark for removal below; placed channels start at 1, so none of
        // them can be taken for it.
        for (NameChange& change : list_.nameChanges) {
            change.channel = leftOut(change.line) ? 0 : channelOfLine[change.line];
        }
        list_.nameChanges.erase(std::remove_if(list_.nameChanges.begin(), list_.nameChanges.end(),
                                               [](const NameChange& c) { return c.channel == 0; }),
                                list_.nameChanges.end());
    }

    // The columns held by the rows that give a channel, a row left out holding none.
    void keepPlacedLines(std::vector<HeldColumn>& held) const {
        for (HeldColumn& column : held) {
            column.lines.erase(std::remove_if(column.lines.begin(), column.lines.end(),
                                              [&](int line) {
                                                  return !std::binary_search(placedLines_.begin(),
                                                                             placedLines_.end(),
                                                                             line);
                                              }),
                               column.lines.end());
        }
        // A column whose every row was left out is dropped altogether.
        held.erase(std::remove_if(held.begin(), held.end(),
                                  [](const HeldColumn& c) { return c.lines.empty(); }),
                   held.end());
    }

    ChannelList finish() {
        // Has to come first: placing leaves out further rows, which the sorting and the totals
        // below must include.
        if (inFileOrder_ && !list_.refused()) {
            placeInFileOrder();
        }
        const auto byLine = [](const auto& a, const auto& b) { return a.line < b.line; };
        // The sort is stable so that two problems on one line, such as both missing header
        // columns, stay in the order they were found.
        std::stable_sort(list_.problems.begin(), list_.problems.end(), byLine);
        std::stable_sort(list_.skipped.begin(), list_.skipped.end(), byLine);
        list_.moreProblems = problemKinds_.more();
        list_.moreSkipped = skippedKinds_.more();
        list_.skippedRows = static_cast<int>(skippedKinds_.count());
        // A refused list gives no channels, not even its good rows, but its problems, skipped rows
        // and counts remain for the message.
        if (list_.refused()) {
            list_.channels.clear();
            list_.nameChanges.clear();
            list_.notes.clear();
            list_.emptyChannels = 0;
        } else if (columns_) {
            // Reached with columns_ set only; a list whose header was never accepted has no such
            // object to ask.
            list_.heldColumns = columns_->held();
            if (inFileOrder_) {
                keepPlacedLines(list_.heldColumns);
            }
        }
        // Numbered lists may come in any row order. Channel numbers are unique here, through seen_
        // or through placing, so an unstable sort still gives one definite order.
        std::sort(
            list_.channels.begin(), list_.channels.end(),
            [](const ListedChannel& a, const ListedChannel& b) { return a.channel < b.channel; });
        // A member is not moved implicitly on return; without std::move the whole list would be
        // copied.
        return std::move(list_);
    }

    ListFormat format_;
    ListRules rules_;
    Layout layout_;
    // Set by readHeader: the list has no channel column, so channels are numbered in finish() and
    // seen_ stays unused.
    bool inFileOrder_ = false;
    // Filled by placeInFileOrder only, and so consulted only when inFileOrder_ is set.
    std::vector<int> placedLines_; // in order
    // The measure for each row: fields beyond this count are joined to the name or must be blank.
    std::size_t headerSize_ = 0;
    std::size_t channelColumn_ = kNoColumn;
    std::size_t frequencyColumn_ = kNoColumn;
    std::size_t nameColumn_ = kNoColumn;
    std::optional<ListColumns> columns_;
    // Includes rows that were later refused, skipped or found empty.
    std::map<int, int> seen_; // channel -> line of its first row
    ChannelList list_;
    // These two choose which entries are stored and keep the totals, so the stored lists may be
    // shorter than the number of rows concerned.
    OfAKind problemKinds_;
    OfAKind skippedKinds_;
};

} // namespace

// Makes a new reader for each call, so nothing carries over from one list to the next.
ChannelList Read(std::string_view bytes, ListFormat format, const ListRules& rules) {
    return ListReader(format, rules).read(bytes);
}

} // namespace veldrix::list_reader
