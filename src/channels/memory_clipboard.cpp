/*
 * Writes channels as tab-separated text and reads such text back into rows of optional settings.
 * Both directions share one column order and one table of names, so the reader knows the header
 * the writer makes. The reader settles a layout from the first line that is not blank, by its
 * names or else by its number of cells, then passes each later cell through that layout to the
 * entry function for its column. Problems in the rows are gathered to the end of the text, and a
 * single one empties the result. Pasted then lays an accepted row over a channel.
 */
#include "channels/memory_clipboard.h"

#include "channels/csv_fields.h"
#include "channels/memory_edits.h"

#include <array>

namespace veldrix {

using csv_fields::SameName;
using csv_fields::TrimBlanks;

namespace {

// The values index kNames, Layout and the cells built in ChannelRowsText, so all of them must keep
// this order. kColumns is both the number of columns and the mark for a column not given.
enum Column : std::size_t {
    kChannel,
    kBank,
    kFrequency,
    kStep,
    kMode,
    kTag,
    kLockout,
    kDelay,
    kAttenuator,
    kTone,
    kTrunk,
    kRecord,
    kColumns,
};
constexpr std::array<const char*, kColumns> kNames = {"Channel",    "Bank", "Frequency", "Step",
                                                      "Mode",       "Tag",  "Lockout",   "Delay",
                                                      "Attenuator", "Tone", "Trunk",     "Record"};

// Empty parts are kept so that later cells hold their places: "a", two tabs and "b" give three
// parts, the middle one empty. Empty text gives one empty part. The parts are views into `text`,
// which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Lines end at CR LF, LF or CR, as spreadsheets on each system copy them.
std::vector<std::string_view> Lines(std::string_view text) {
    // Empty lines are kept, because the reader takes a line's index plus one as its row number in
    // messages.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair. Taken as a line end of its own, it would add an empty
        // line and push up every later row number.
        i += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 1 : 0;
        start = i + 1;
    }
    // A last line without a line end still counts, while text that closes with one gets no extra
    // empty line.
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// A line of nothing but tabs is blank too, since each of its cells is empty.
bool Blank(const std::vector<std::string_view>& cells) {
    for (std::string_view cell : cells) {
        if (!TrimBlanks(cell).empty()) {
            return false;
        }
    }
    return true;
}

std::optional<Column> ColumnNamed(std::string_view name) {
    for (std::size_t c = 0; c < kColumns; ++c) {
        if (SameName(std::string(name), kNames[c])) {
            return static_cast<Column>(c);
        }
    }
    return std::nullopt;
}

// Where each column stands in the pasted rows (kColumns: not given).
using Layout = std::array<std::size_t, kColumns>;

// Filling with zeros would instead point every column at the first cell.
Layout Absent() {
    Layout layout;
    layout.fill(kColumns);
    return layout;
}

std::string RowText(int row) {
    return "row " + std::to_string(row) + ": ";
}

// Good for one read: the result, the layout and the Trunk/Record mark build up in its members and
// are not reset, so ReadPastedRows makes a new reader for each text.
class PasteReader {
public:
    PastedRows read(std::string_view text) {
        const std::vector<std::string_view> lines = Lines(text);
        std::size_t first = 0;
        while (first < lines.size() && Blank(Split(lines[first], '\t'))) {
            ++first;
        }
        // Empty text has no lines and ends here too, before lines[first] is used.
        if (first == lines.size()) {
            result_.problems.push_back("nothing to paste: the text holds no row");
            return result_;
        }
        const std::vector<std::string_view> head = Split(lines[first], '\t');
        std::size_t start = first;
        // A header is stepped over. Without one, this line is itself the first row of data, so
        // `start` stays on it.
        if (isHeader(head)) {
            readHeader(head, static_cast<int>(first) + 1);
            ++start;
        } else if (!layoutWithoutHeader(head.size())) {
            return result_;
        }
        // A bad row does not stop the loop, so one paste reports the problems of all its rows.
        for (std::size_t i = start; i < lines.size(); ++i) {
            readRow(Split(lines[i], '\t'), static_cast<int>(i) + 1);
        }
        if (heldReadOnly_) {
            result_.notes.push_back(
                "Trunk and Record are read from the scanner, never programmed: not pasted");
        }
        // Rows with a bad cell were stored along with the good ones, so all are dropped here. A
        // paste already refused is not told as well that it holds nothing.
        if (result_.refused()) {
            result_.rows.clear();
        } else if (result_.rows.empty()) {
            result_.problems.push_back("nothing to paste: the text holds no row under its header");
        }
        return result_;
    }

private:
    // One cell that names a column is enough; readHeader then deals with the cells that do not.
    static bool isHeader(const std::vector<std::string_view>& cells) {
        for (std::string_view cell : cells) {
            if (ColumnNamed(cell)) {
                return true;
            }
        }
        return false;
    }

    void readHeader(const std::vector<std::string_view>& cells, int row) {
        layout_ = Absent();
        std::vector<std::string> unknown;
        for (std::size_t at = 0; at < cells.size(); ++at) {
            const std::string_view name = TrimBlanks(cells[at]);
            // A column with an empty heading is passed over without a note, and its cells are not
            // read.
            if (name.empty()) {
                continue;
            }
            const std::optional<Column> column = ColumnNamed(name);
            if (!column) {
                unknown.push_back(csv_fields::Quoted(name));
            } else if (layout_[*column] != kColumns) {
                result_.problems.push_back(RowText(row) + "the header names " + kNames[*column] +
                                           " twice");
            } else {
                layout_[*column] = at;
            }
        }
        // Counts every heading, unnamed and unknown ones too, so that readRow does not take the
        // cells below them for surplus.
        columns_ = cells.size();
        if (!unknown.empty()) {
            std::string names;
            for (std::size_t i = 0; i < unknown.size(); ++i) {
                names += (i == 0 ? "" : ", ") + unknown[i];
            }
            result_.notes.push_back("the columns " + names +
                                    " are not columns of a channel: not pasted");
        }
    }

    // One column is a column of frequencies; the whole set is a copy's.
    bool layoutWithoutHeader(std::size_t cells) {
        layout_ = Absent();
        columns_ = cells;
        if (cells == 1) {
            layout_[kFrequency] = 0;
            return true;
        }
        // A full row puts each column at its own index. Any count other than 1 or 12 is refused,
        // as nothing tells which columns the cells are.
        if (cells == kColumns) {
            for (std::size_t c = 0; c < kColumns; ++c) {
                layout_[c] = c;
            }
            return true;
        }
        result_.problems.push_back(
            "the text has " + std::to_string(cells) +
            " columns and no header row: give it a header row that names them (Frequency, "
            "Tag, Lockout, ...), or paste a single column of frequencies");
        return false;
    }

    // An entry without a value adds its reason as a problem and leaves `into` unset. A note comes
    // with an accepted value, such as a frequency moved onto its grid, and does not refuse the
    // paste.
    template <typename T> void take(const Entry<T>& entry, std::optional<T>& into, int row) {
        if (!entry.value) {
            result_.problems.push_back(RowText(row) + entry.reason);
            return;
        }
        into = entry.value;
        if (!entry.note.empty()) {
            result_.notes.push_back(RowText(row) + entry.note);
        }
    }

    void readRow(const std::vector<std::string_view>& cells, int row) {
        if (Blank(cells)) {
            return;
        }
        // Surplus cells are allowed while they are blank: under three headings, a row of five
        // cells passes if the last two hold only blanks.
        for (std::size_t at = columns_; at < cells.size(); ++at) {
            if (!TrimBlanks(cells[at]).empty()) {
                result_.problems.push_back(RowText(row) + "more cells than the header names");
                return;
            }
        }
        const auto given = [&](Column column) { return layout_[column] != kColumns; };
        // A row may be shorter than the header, and the cells it lacks read as empty. Call this
        // only for a column that `given` confirms.
        const auto cell = [&](Column column) -> std::string_view {
            const std::size_t at = layout_[column];
            return at < cells.size() ? cells[at] : std::string_view();
        };
        // An empty cell is the empty channel's value: no frequency, no tag, off, none.
        const auto orOff = [&](Column column) {
            const std::string_view text = TrimBlanks(cell(column));
            return text.empty() ? std::string_view("off") : text;
        };
        // Channel, Bank and Step are known headings, so they raise no note, but their cells are
        // not read: a PastedRow has no place for them.
        PastedRow pasted;
        pasted.row = row;
        if (given(kFrequency)) {
            take(FrequencyEntry(cell(kFrequency)), pasted.units, row);
        }
        if (given(kTag)) {
            take(TagEntry(cell(kTag)), pasted.tag, row);
        }
        if (given(kMode)) {
            // Mode has AUTO as its empty value, so orOff does not serve here.
            const std::string_view mode = TrimBlanks(cell(kMode));
            take(ModeEntry(mode.empty() ? std::string_view("AUTO") : mode), pasted.mode, row);
        }
        if (given(kLockout)) {
            take(FlagEntry("Lockout", orOff(kLockout)), pasted.lockout, row);
        }
        if (given(kDelay)) {
            take(DelayEntry(orOff(kDelay)), pasted.delay, row);
        }
        if (given(kAttenuator)) {
            take(FlagEntry("Attenuator", orOff(kAttenuator)), pasted.attenuator, row);
        }
        if (given(kTone)) {
            take(ToneEntry(cell(kTone)), pasted.tone, row);
        }
        // These two never reach the pasted row. An "on" in either sets a mark that stays set, so
        // read() adds its note once, however many rows hold one.
        for (Column column : {kTrunk, kRecord}) {
            heldReadOnly_ =
                heldReadOnly_ || (given(column) && SameName(std::string(cell(column)), "on"));
        }
        result_.rows.push_back(std::move(pasted));
    }

    PastedRows result_;
    Layout layout_ = Absent();
    std::size_t columns_ = 0;
    bool heldReadOnly_ = false;
};

} // namespace

std::string ChannelRowsText(const MemoryImage& image, const std::vector<int>& channels) {
    std::string text;
    for (std::size_t c = 0; c < kColumns; ++c) {
        // The tab goes before each cell but the first. A trailing tab would make Split find 13
        // cells, and a copied row pasted without its header would no longer match the full set.
        text += (c == 0 ? "" : "\t") + std::string(kNames[c]);
    }
    text += '\n';
    for (int number : channels) {
        const MemoryChannel& channel = image.at(number);
        const int bank = BankOf(number);
        // The cells follow the order of Column, as the loop below pairs them with the header by
        // position alone.
        const std::array<std::string, kColumns> cells = {
            std::to_string(number),       std::string(1, BankLetter(bank)),
            FrequencyText(channel.units), StepText(channel.units),
            ModeText(channel.mode),       channel.tag,
            FlagText(channel.lockout),    DelayText(channel.delay),
            FlagText(channel.attenuator), ToneText(channel.tone),
            FlagText(channel.trunk),      FlagText(channel.record)};
        for (std::size_t c = 0; c < kColumns; ++c) {
            text += (c == 0 ? "" : "\t") + cells[c];
        }
        text += '\n';
    }
    return text;
}

PastedRows ReadPastedRows(std::string_view text) {
    return PasteReader().read(text);
}

// Works on its own copy of the channel. An unset field keeps what the channel has, while a field
// set to an empty value replaces it: an unset tag leaves "FIRE", an empty one clears it. Trunk and
// record pass through unchanged.
MemoryChannel Pasted(MemoryChannel channel, const PastedRow& row) {
    channel.units = row.units.value_or(channel.units);
    channel.tag = row.tag.value_or(channel.tag);
    channel.lockout = row.lockout.value_or(channel.lockout);
    channel.delay = row.delay.value_or(channel.delay);
    channel.attenuator = row.attenuator.value_or(channel.attenuator);
    channel.tone = row.tone.value_or(channel.tone);
    channel.mode = row.mode.value_or(channel.mode);
    return channel;
}

} // namespace veldrix
