#include "channels/channel_lists.h"

#include "channels/channel_names.h"
#include "channels/csv_reader.h"
#include "channels/grid.h"
#include "channels/number_parse.h"
#include "channels/scanner.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <map>

namespace veldrix {

namespace {

// What each format calls its columns, and the unit of its frequencies.
struct Layout {
    const char* channel;
    const char* name;
    const char* frequency;
    double unitsPerMHz;
    const char* unit;
};

constexpr Layout kChirp = {"Location", "Name", "Frequency", 1.0, "MHz"};
constexpr Layout kRigmem = {"num", "channel_desc", "freq", 1e6, "Hz"};

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
constexpr std::size_t kShownLength = 40; // of a file's text quoted in a reason

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    a = TrimBlanks(a);
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::size_t FindColumn(const std::vector<std::string>& header, std::string_view name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (SameName(header[i], name)) {
            return i;
        }
    }
    return kNoColumn;
}

// A file's text inside a reason: quoted, control characters shown as \xNN, long
// texts cut.
std::string Quoted(std::string_view text) {
    std::string shown = "\"";
    std::size_t count = 0;
    for (char c : text) {
        if (++count > kShownLength) {
            shown += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", byte);
            shown += buf;
        } else {
            shown.push_back(c);
        }
    }
    return shown + "\"";
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number: an optional sign, digits with at most one ".", blanks around.
std::optional<double> StrictDecimal(std::string_view text) {
    text = TrimBlanks(text);
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        body.remove_prefix(1);
    }
    bool digit = false;
    bool point = false;
    for (char c : body) {
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) {
        return std::nullopt;
    }
    // The same parse as a TXT list line, so that the grid rounding agrees.
    return LeadingNumber(text);
}

struct WholeNumber {
    bool valid = false;
    long long value = 0; // saturated for texts too long to hold
};

WholeNumber StrictWhole(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) {
        return {};
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        value = std::numeric_limits<long long>::max();
    }
    return {true, value};
}

bool AllBlank(const std::vector<std::string>& fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& f) { return TrimBlanks(f).empty(); });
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

class ListReader {
public:
    ListReader(const Layout& layout, ListFormat format, NameRule names)
        : layout_(layout), format_(format), names_(names) {}

    ChannelList read(std::string_view bytes) {
        const CsvFile file = ReadCsv(bytes);
        if (file.records.empty()) {
            if (file.unclosedQuoteLine > 0) {
                unclosed(file.unclosedQuoteLine);
            } else {
                problem(1, std::string("no header line with a ") + layout_.frequency + " column");
            }
            return finish();
        }
        const CsvRecord& header = file.records.front();
        if (!readHeader(header)) {
            return finish();
        }
        for (std::size_t i = 1; i < file.records.size(); ++i) {
            readRow(file.records[i]);
        }
        if (file.unclosedQuoteLine > 0) {
            unclosed(file.unclosedQuoteLine);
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
            missing.push_back(std::string("no ") + layout_.channel + " column");
        }
        if (frequencyColumn_ == kNoColumn) {
            missing.push_back(std::string("no ") + layout_.frequency + " column");
        }
        for (const std::string& reason : missing) {
            problem(header.line, reason);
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

        std::vector<std::string> reasons;
        const int channel = readChannel(field(channelColumn_), record.line, reasons);
        const std::optional<double> mhz = readFrequency(field(frequencyColumn_), reasons);
        const bool empty = mhz && *mhz == 0.0;

        std::optional<std::string> name;
        const std::string_view nameText = field(nameColumn_);
        if (!empty && !nameText.empty()) {
            name = readName(nameText, record.line, channel, reasons);
        }

        if (!reasons.empty()) {
            std::string joined;
            for (const std::string& reason : reasons) {
                joined += (joined.empty() ? "" : "; ") + reason;
            }
            problem(record.line, joined);
            return;
        }
        if (empty) {
            ++list_.emptyChannels;
            return;
        }
        const GridPoint point = RoundToGrid(*mhz);
        list_.channels.push_back({record.line, channel, point.mhz, point.tag, std::move(name)});
    }

    // The channel number, or 0 with a reason.
    int readChannel(std::string_view text, int line, std::vector<std::string>& reasons) {
        const WholeNumber number = StrictWhole(text);
        const std::string column = layout_.channel;
        if (!number.valid) {
            reasons.push_back(column + " " + Quoted(TrimBlanks(text)) + " is not a whole number");
            return 0;
        }
        if (number.value < 1 || number.value > scanner::kChannels) {
            reasons.push_back(column + " " + std::string(TrimBlanks(text)) + " is outside 1-" +
                              std::to_string(scanner::kChannels));
            return 0;
        }
        const int channel = static_cast<int>(number.value);
        const auto [at, first] = seen_.emplace(channel, line);
        if (!first) {
            reasons.push_back(column + " " + std::to_string(channel) + " is also on line " +
                              std::to_string(at->second));
            return 0;
        }
        return channel;
    }

    // The frequency in MHz (0 for an empty channel), or nullopt with a reason.
    std::optional<double> readFrequency(std::string_view text, std::vector<std::string>& reasons) {
        const std::string column = layout_.frequency;
        const std::optional<double> value = StrictDecimal(text);
        if (!value) {
            reasons.push_back(column + " " + Quoted(TrimBlanks(text)) + " is not a number");
            return std::nullopt;
        }
        if (*value == 0.0) {
            return 0.0;
        }
        const double mhz = *value / layout_.unitsPerMHz;
        if (!(mhz >= scanner::kMinMHz && mhz <= scanner::kMaxMHz)) {
            reasons.push_back(column + " " + std::string(TrimBlanks(text)) + " " + layout_.unit +
                              " is outside 25-1300 MHz");
            return std::nullopt;
        }
        return mhz;
    }

    std::optional<std::string> readName(std::string_view text, int line, int channel,
                                        std::vector<std::string>& reasons) {
        if (CheckName(text).fits()) {
            return std::string(text);
        }
        if (names_ == NameRule::Refuse) {
            list_.nameProblems = true;
            reasons.push_back(NameProblem(layout_.name, text));
            return std::nullopt;
        }
        std::string fitted = FitName(text);
        list_.nameChanges.push_back({line, channel, std::string(text), fitted});
        return fitted;
    }

    void unclosed(int line) { problem(line, "a quoted field is not closed"); }

    void problem(int line, std::string reason) {
        list_.problems.push_back({line, std::move(reason)});
    }

    ChannelList finish() {
        std::stable_sort(list_.problems.begin(), list_.problems.end(),
                         [](const RowProblem& a, const RowProblem& b) { return a.line < b.line; });
        if (list_.refused()) {
            list_.channels.clear();
            list_.nameChanges.clear();
            list_.emptyChannels = 0;
        }
        std::sort(
            list_.channels.begin(), list_.channels.end(),
            [](const ListedChannel& a, const ListedChannel& b) { return a.channel < b.channel; });
        return std::move(list_);
    }

    const Layout& layout_;
    ListFormat format_;
    NameRule names_;
    std::size_t headerSize_ = 0;
    std::size_t channelColumn_ = kNoColumn;
    std::size_t frequencyColumn_ = kNoColumn;
    std::size_t nameColumn_ = kNoColumn;
    std::map<int, int> seen_; // channel -> line of its first row
    ChannelList list_;
};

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
    return ListFormat::Txt;
}

ChannelList ReadChannelList(std::string_view bytes, ListFormat format, NameRule names) {
    const Layout& layout = format == ListFormat::Rigmem ? kRigmem : kChirp;
    return ListReader(layout, format, names).read(bytes);
}

std::string RowProblemText(const RowProblem& problem) {
    return "line " + std::to_string(problem.line) + ": " + problem.reason;
}

} // namespace veldrix
