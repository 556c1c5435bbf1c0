#include "channels/channel_lists.h"

#include "channels/channel_names.h"
#include "channels/csv_fields.h"
#include "channels/csv_reader.h"
#include "channels/grid.h"
#include "channels/list_columns.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace veldrix {

using namespace csv_fields;

namespace {

// What each format calls its columns, the unit of its frequencies, and what a file
// without its channel column is not.
struct Layout {
    const char* channel;
    const char* name;
    const char* frequency;
    double unitsPerMHz;
    const char* unit;
    const char* kind;
};

constexpr Layout kChirp = {"Location", "Name", "Frequency", 1.0, "MHz", "CHIRP's generic CSV"};
constexpr Layout kRigmem = {"num", "channel_desc", "freq", 1e6, "Hz", "a file of Hamlib's rigmem"};

constexpr std::size_t kShownColumns = 8; // of a header quoted in a reason

// The first columns of a header, for a reason: "Channel", "MHz", ...
std::string ShownColumns(const std::vector<std::string>& header) {
    std::string shown;
    for (std::size_t i = 0; i < header.size() && i < kShownColumns; ++i) {
        shown += (i == 0 ? "" : ", ") + Quoted(TrimBlanks(header[i]));
    }
    return header.size() > kShownColumns ? shown + ", ..." : shown;
}

// rigmem writes a tag as it is: a comma inside one splits it into more fields than
// the header has. Those fields belong to the tag.
std::vector<std::string> JoinSplitName(std::vector<std::string> fields, std::size_t headerSize,
                                       std::size_t nameColumn) {
    if (nameColumn == kNoColumn || fields.size() <= headerSize || nameColumn >= headerSize) {
        return fields;
    }
    const std::size_t extra = fields.size() - headerSize;
    std::string& name = fields[nameColumn];
    for (std::size_t i = 1; i <= extra; ++i) {
        name += "," + fields[nameColumn + i];
    }
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(nameColumn + 1),
                 fields.begin() + static_cast<std::ptrdiff_t>(nameColumn + 1 + extra));
    return fields;
}

// One reason a row is not taken, and whether it is only that the scanner has no
// place for the row.
struct Reason {
    std::string text;
    bool unfit;
};

std::string Joined(const std::vector<Reason>& reasons) {
    std::string joined;
    for (const Reason& reason : reasons) {
        joined += (joined.empty() ? "" : "; ") + reason.text;
    }
    return joined;
}

class ListReader {
public:
    ListReader(const Layout& layout, ListFormat format, const ListRules& rules)
        : layout_(layout), format_(format), rules_(rules) {}

    // Row by row as the records are cut, so that only what is kept takes space.
    ChannelList read(std::string_view bytes) {
        enum class Header { Awaited, Read, Refused } header = Header::Awaited;
        const int unclosedLine = ForEachCsvRecord(bytes, [&](CsvRecord& record) {
            if (header == Header::Awaited) {
                header = readHeader(record) ? Header::Read : Header::Refused;
            } else if (header == Header::Read) {
                readRow(record);
            }
        });
        if (header == Header::Awaited) {
            if (unclosedLine > 0) {
                unclosed(unclosedLine);
            } else {
                problem(1, std::string("no header line with a ") + layout_.frequency + " column");
            }
        } else if (header == Header::Read && unclosedLine > 0) {
            unclosed(unclosedLine);
        }
        return finish();
    }

private:
    bool readHeader(const CsvRecord& header) {
        headerSize_ = header.fields.size();
        channelColumn_ = FindColumn(header.fields, layout_.channel);
        frequencyColumn_ = FindColumn(header.fields, layout_.frequency);
        nameColumn_ = FindColumn(header.fields, layout_.name);
        list_.hasNameColumn = nameColumn_ != kNoColumn;
        std::vector<std::string> missing;
        if (channelColumn_ == kNoColumn) {
            missing.push_back(std::string("no ") + layout_.channel + " column: not " +
                              layout_.kind + " (columns " + ShownColumns(header.fields) + ")");
        }
        if (frequencyColumn_ == kNoColumn) {
            missing.push_back(std::string("no ") + layout_.frequency + " column");
        }
        for (const std::string& reason : missing) {
            problem(header.line, reason);
        }
        if (missing.empty()) {
            columns_.emplace(
                format_, header.fields,
                std::vector<std::size_t>{channelColumn_, frequencyColumn_, nameColumn_});
        }
        return missing.empty();
    }

    void readRow(const CsvRecord& record) {
        if (AllBlank(record.fields)) {
            return;
        }
        const std::vector<std::string> fields =
            format_ == ListFormat::Rigmem ? JoinSplitName(record.fields, headerSize_, nameColumn_)
                                          : record.fields;
        const auto field = [&](std::size_t column) -> std::string_view {
            return column < fields.size() ? std::string_view(fields[column]) : std::string_view();
        };

        std::vector<Reason> reasons;
        const int channel = readChannel(field(channelColumn_), record.line, reasons);
        const std::optional<double> mhz = readFrequency(field(frequencyColumn_), reasons);
        const bool empty = mhz && *mhz == 0.0;
        const GridPoint point = mhz && !empty ? RoundToGrid(*mhz) : GridPoint{0.0, scanner::kTag5k};
        if (mhz && !empty) {
            checkBands(point, field(frequencyColumn_), reasons);
        }
        if (!reasons.empty()) {
            refuseOrSkip(record.line, field(channelColumn_), reasons);
            return;
        }
        if (empty) {
            ++list_.emptyChannels;
            return;
        }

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
        if (!reasons.empty()) {
            problem(record.line, Joined(reasons));
            return;
        }
        listed.lockout = columns.lockout;
        listed.tone = columns.tone;
        columns_->keep(columns, record.line);
        list_.channels.push_back(std::move(listed));
    }

    // What the scanner is programmed with is the frequency on its grid.
    void checkBands(const GridPoint& point, std::string_view text, std::vector<Reason>& reasons) {
        if (scanner::InReceiverBands(std::lround(point.mhz * scanner::kUnitsPerMHz))) {
            return;
        }
        reasons.push_back({std::string(layout_.frequency) + " " + std::string(TrimBlanks(text)) +
                               " " + layout_.unit + " is outside the receiver's bands (" +
                               ReceiverBandsText() + ")",
                           true});
    }

    void refuseOrSkip(int line, std::string_view channelText, const std::vector<Reason>& reasons) {
        const bool unfit =
            std::all_of(reasons.begin(), reasons.end(), [](const Reason& r) { return r.unfit; });
        const std::string joined = Joined(reasons);
        if (unfit && rules_.unfit == UnfitRows::Skip) {
            if (skippedKinds_.keep(line, joined)) {
                list_.skipped.push_back({line, std::string(TrimBlanks(channelText)), joined});
            }
            return;
        }
        list_.unfitRows += unfit ? 1 : 0;
        problem(line, joined, unfit);
    }

    // The channel number, or 0 with a reason.
    int readChannel(std::string_view text, int line, std::vector<Reason>& reasons) {
        const WholeNumber number = StrictWhole(text);
        const std::string column = layout_.channel;
        if (!number.valid) {
            reasons.push_back(
                {column + " " + Quoted(TrimBlanks(text)) + " is not a whole number", false});
            return 0;
        }
        if (number.value < 1 || number.value > scanner::kChannels) {
            reasons.push_back({column + " " + std::string(TrimBlanks(text)) + " is outside 1-" +
                                   std::to_string(scanner::kChannels),
                               true});
            return 0;
        }
        const int channel = static_cast<int>(number.value);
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
        const std::string column = layout_.frequency;
        const std::optional<double> value = StrictDecimal(text);
        if (!value) {
            reasons.push_back(
                {column + " " + Quoted(TrimBlanks(text)) + " is not a number", false});
            return std::nullopt;
        }
        if (*value == 0.0) {
            return 0.0;
        }
        const double mhz = *value / layout_.unitsPerMHz;
        if (!(mhz >= scanner::kMinMHz && mhz <= scanner::kMaxMHz)) {
            reasons.push_back({column + " " + std::string(TrimBlanks(text)) + " " + layout_.unit +
                                   " is outside 25-1300 MHz",
                               true});
            return std::nullopt;
        }
        return mhz;
    }

    void readName(std::string_view text, ListedChannel& listed, std::vector<Reason>& reasons) {
        if (nameColumn_ == kNoColumn) {
            return;
        }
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
            reasons.push_back({FileNameProblem(layout_.name, text), false});
            return;
        }
        std::string fitted = FitFileName(text);
        list_.nameChanges.push_back({listed.line, listed.channel, std::string(text), fitted});
        listed.name = std::move(fitted);
    }

    void unclosed(int line) { problem(line, "a quoted field is not closed"); }

    void problem(int line, std::string reason, bool unfit = false) {
        ++list_.badRows;
        if (problemKinds_.keep(line, reason)) {
            list_.problems.push_back({line, std::move(reason), unfit});
        }
    }

    ChannelList finish() {
        const auto byLine = [](const auto& a, const auto& b) { return a.line < b.line; };
        std::stable_sort(list_.problems.begin(), list_.problems.end(), byLine);
        std::stable_sort(list_.skipped.begin(), list_.skipped.end(), byLine);
        list_.moreProblems = problemKinds_.more();
        list_.moreSkipped = skippedKinds_.more();
        list_.skippedRows = static_cast<int>(skippedKinds_.count());
        if (list_.refused()) {
            list_.channels.clear();
            list_.nameChanges.clear();
            list_.notes.clear();
            list_.emptyChannels = 0;
        } else if (columns_) {
            list_.heldColumns = columns_->held();
        }
        std::sort(
            list_.channels.begin(), list_.channels.end(),
            [](const ListedChannel& a, const ListedChannel& b) { return a.channel < b.channel; });
        return std::move(list_);
    }

    const Layout& layout_;
    ListFormat format_;
    ListRules rules_;
    std::size_t headerSize_ = 0;
    std::size_t channelColumn_ = kNoColumn;
    std::size_t frequencyColumn_ = kNoColumn;
    std::size_t nameColumn_ = kNoColumn;
    std::optional<ListColumns> columns_;
    std::map<int, int> seen_; // channel -> line of its first row
    ChannelList list_;
    OfAKind problemKinds_;
    OfAKind skippedKinds_;
};

// A CSV header of some other kind: two fields or more, none a number, some with a letter.
bool LooksLikeHeader(const std::vector<std::string>& fields) {
    if (fields.size() < 2) {
        return false;
    }
    bool letter = false;
    for (const std::string& field : fields) {
        if (StrictDecimal(field)) {
            return false;
        }
        letter = letter || HasLetter(field);
    }
    return letter;
}

} // namespace

std::optional<ListFormat> ListFormatByName(std::string_view name) {
    if (name == "txt") {
        return ListFormat::Txt;
    }
    if (name == "csv") {
        return ListFormat::Chirp;
    }
    if (name == "rigmem") {
        return ListFormat::Rigmem;
    }
    return std::nullopt;
}

const char* ListFormatName(ListFormat format) {
    switch (format) {
    case ListFormat::Txt:
        return "txt";
    case ListFormat::Chirp:
        return "csv";
    case ListFormat::Rigmem:
        return "rigmem";
    }
    return "txt";
}

ListFormat RecogniseListFormat(std::string_view bytes) {
    const std::size_t end = bytes.find_first_of("\r\n");
    const CsvFile first = ReadCsv(bytes.substr(0, end));
    if (first.records.empty()) {
        return ListFormat::Txt;
    }
    const std::vector<std::string>& header = first.records.front().fields;
    if (FindColumn(header, kChirp.channel) != kNoColumn ||
        FindColumn(header, kChirp.frequency) != kNoColumn) {
        return ListFormat::Chirp;
    }
    if (FindColumn(header, kRigmem.channel) != kNoColumn ||
        FindColumn(header, kRigmem.frequency) != kNoColumn) {
        return ListFormat::Rigmem;
    }
    return LooksLikeHeader(header) ? ListFormat::Chirp : ListFormat::Txt;
}

ChannelList ReadChannelList(std::string_view bytes, ListFormat format, const ListRules& rules) {
    const Layout& layout = format == ListFormat::Rigmem ? kRigmem : kChirp;
    return ListReader(layout, format, rules).read(bytes);
}

ChannelList ReadChannelList(std::string_view bytes, ListFormat format, NameRule names) {
    return ReadChannelList(bytes, format, ListRules{names, UnfitRows::Refuse});
}

std::string RowProblemText(const RowProblem& problem) {
    return "line " + std::to_string(problem.line) + ": " + problem.reason;
}

std::string SkippedRowText(const SkippedRow& row) {
    return "line " + std::to_string(row.line) + ": " + row.reason;
}

} // namespace veldrix
