// The backup table: read, with every problem by line, and written.
#include "channels/backup_parts.h"
#include "channels/csv_fields.h"
#include "channels/csv_reader.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"

#include <array>
#include <cstdint>
#include <map>

namespace veldrix {

using namespace csv_fields;
using namespace backup_parts;

namespace {

constexpr const char* kLineEnd = "\r\n";

// The columns of the table, in the order it is written.
enum Column : std::size_t {
    kChannel,
    kFrequency,
    kTag,
    // kTrunk to kRecord must stay together, with kTone right after them: readAttributes walks them
    // as kFirstFlag + i and counts the filled cells up to kTone.
    kTrunk,
    kDelay,
    kLockout,
    kAttenuator,
    kRecord,
    kTone,
    kMode,
    kDelayTime,
    kChannelLine,
    kTagLine,
    kModeLine,
    kDelayLine,
    // Not a column but their number; it sizes the name array, the reader's index table and a
    // written row, so new columns go above it.
    kColumns,
};
// Runs parallel to Column, entry by entry. The reader finds columns by these names and the writer
// prints them, so changing a name makes tables written earlier lose that column when read.
constexpr std::array<const char*, kColumns> kColumnNames = {
    "Channel",    "Frequency",    "Tag",      "Trunk",     "Delay",
    "Lockout",    "Attenuator",   "Record",   "Tone",      "Mode",
    "Delay time", "Channel line", "Tag line", "Mode line", "Delay line"};
constexpr std::size_t kFirstFlag = kTrunk;
constexpr std::size_t kFlags = 5;

constexpr const char* kOn = "on";
constexpr const char* kOff = "off";
constexpr long kMostTone = 999; // the tone field's three digits

bool IsEndLine(const CsvRecord& record) {
    return !record.fields.empty() && SameName(record.fields.front(), kBackupEndName);
}

// Where the table's parts lie, by the index of their records: the header, the
// columns, the rows up to the end line.
struct Layout {
    // Counts every record, also blank ones and those after the end line, so that its final value
    // is one past the last index.
    std::size_t records = 0;
    std::size_t endAt = SIZE_MAX; // the end line's record; SIZE_MAX: none
    int rows = 0;                 // records before the end line that are not blank
    int headerLine = 0;

    // Records 0 and 1 are the header and the column names, so an end line is looked for only from
    // record 2 on. With a header, column names, three rows, a blank record and the end line,
    // records is 7, endAt is 6 and rows is 3. After the first end line, rows no longer grows.
    void see(const CsvRecord& record) {
        const std::size_t index = records++;
        if (index == 0) {
            headerLine = record.line;
        } else if (index >= 2 && !ended()) {
            if (IsEndLine(record)) {
                endAt = index;
            } else if (!AllBlank(record.fields)) {
                ++rows;
            }
        }
    }
    bool ended() const { return endAt != SIZE_MAX; }
};

// Reads one table and is then spent, as read() moves the contents out. The first pass fills a
// Layout; the second sends each record, by its index, to readHeader, readColumns, readRow or
// readEnd. These report through problems_, which writes into contents_, and a bad row costs only
// itself while a bad header or column line ends the reading.
class TableReader {
public:
    explicit TableReader(std::string_view bytes) : bytes_(bytes), problems_(contents_) {
        contents_.form = BackupForm::Table;
    }

    // Two passes over the records as they are cut, so that only one is held at a
    // time: the first finds the end line and counts the rows, the second reads them.
    BackupContents read() {
        Layout layout;
        const int unclosedLine =
            ForEachCsvRecord(bytes_, [&](const CsvRecord& record) { layout.see(record); });
        // A line number above 0 means that a quote was still open at the end of the bytes.
        // Whatever followed it was swallowed into one field, so the table counts as cut.
        if (unclosedLine > 0) {
            problems_.add(unclosedLine, "a quoted field is not closed");
            contents_.cut = true;
        }
        // Without its end line, the file may stop inside its last row.
        const bool lastCut = !layout.ended() && layout.rows > 0 && !bytes_.empty() &&
                             bytes_.back() != '\n' && bytes_.back() != '\r';
        // Without an end line, the rows run to the last record.
        const std::size_t rowsEnd = layout.ended() ? layout.endAt : layout.records;
        bool readable = layout.records >= 2;
        bool afterEndSaid = false;
        std::size_t at = 0;
        // The index is counted as Layout::see counts it, over the same bytes, so the positions
        // found in the first pass fit here.
        ForEachCsvRecord(bytes_, [&](const CsvRecord& record) {
            const std::size_t index = at++;
            if (!readable) {
                return;
            }
            if (index == 0) {
                readable = readHeader(record);
            } else if (index == 1) {
                readable = readColumns(record);
            } else if (index < rowsEnd) {
                if (lastCut && index + 1 == rowsEnd) {
                    problems_.add(record.line, "the file stops inside this row: not taken");
                } else {
                    readRow(record);
                }
            } else if (index == layout.endAt) {
                readEnd(record, layout.rows);
            } else if (!afterEndSaid && !AllBlank(record.fields)) {
                // Reported once, however many records follow the end line.
                problems_.add(record.line, "text after the end line");
                afterEndSaid = true;
            }
        });
        if (!readable) {
            // Too few lines means a cut file. A header or column line that was refused does not
            // show that anything is missing, so cut then stays as it was.
            contents_.cut = contents_.cut || layout.records < 2;
        } else {
            if (!layout.ended()) {
                problems_.add(0, "no end line (" + std::string(kBackupEndName) +
                                     "): the file is cut short");
                contents_.cut = true;
            }
            // Compared only when the header gave a readable count, since channels is 0 otherwise.
            // A header of 500 over 498 rows marks the table as cut; rows refused for their content
            // still count, as they are in the file.
            if (counted_ && contents_.header.channels != layout.rows) {
                problems_.add(layout.headerLine, "the header line counts " +
                                                     std::to_string(contents_.header.channels) +
                                                     " channels, the file holds " +
                                                     std::to_string(layout.rows) + " rows");
                contents_.cut = true;
            }
        }
        // The counts of further problems must be in contents_ before it is moved away. Tidy also
        // runs before the move, as it sorts, and reports a file that gave neither a channel nor a
        // problem.
        problems_.settle();
        Tidy(contents_);
        // contents_ is a member, so without the move the return would copy it.
        return std::move(contents_);
    }

private:
    // Returns false only when the rest cannot be understood: another form name, no version, or a
    // version that is too new. Faults in single values are reported and reading goes on.
    bool readHeader(const CsvRecord& record) {
        const std::vector<std::string>& fields = record.fields;
        if (fields.empty() || !SameName(fields[0], kBackupFormName)) {
            problems_.add(record.line, std::string("not a backup table: the first line does not "
                                                   "begin with \"") +
                                           kBackupFormName + "\"");
            return false;
        }
        const std::optional<long> version = fields.size() > 1 ? Whole(fields[1]) : std::nullopt;
        if (!version) {
            problems_.add(record.line, "the header line gives no form version");
            return false;
        }
        if (*version > kBackupFormVersion) {
            problems_.add(record.line, "form version " + std::to_string(*version) +
                                           " is newer than this program reads (" +
                                           std::to_string(kBackupFormVersion) + ")");
            return false;
        }
        BackupHeader& header = contents_.header;
        header.version = static_cast<int>(*version);
        // Names and values alternate from field 2 on; a last name without a value is passed over,
        // as the loop needs i + 1 to be a field.
        for (std::size_t i = 2; i + 1 < fields.size(); i += 2) {
            const std::string& name = fields[i];
            const std::string& value = fields[i + 1];
            if (SameName(name, "program")) {
                header.program = value;
            } else if (SameName(name, "time")) {
                header.time = value;
            } else if (SameName(name, "port")) {
                header.port = value;
            } else if (SameName(name, "scanner")) {
                header.scanner = value;
            } else if (SameName(name, "why")) {
                header.why = value;
            } else if (SameName(name, "for")) {
                header.whyFile = value;
            } else if (SameName(name, "baud") || SameName(name, "channels")) {
                const std::optional<long> number = Whole(value);
                if (!number) {
                    problems_.add(record.line, std::string(TrimBlanks(name)) + " \"" + value +
                                                   "\" is not a whole number");
                    // The value keeps its default of 0. For channels, counted_ stays false as
                    // well, so the missing count is also reported below and the comparison with
                    // the rows is left out.
                    continue;
                }
                if (SameName(name, "baud")) {
                    header.baud = static_cast<int>(*number);
                } else {
                    header.channels = static_cast<int>(*number);
                    counted_ = true;
                }
            }
        }
        if (!counted_) {
            problems_.add(record.line, "the header line does not count its channels");
        }
        return true;
    }

    // Columns may stand in any order. Only Channel and Frequency are required, and both are looked
    // at before returning, so a table without either gets two problems.
    bool readColumns(const CsvRecord& record) {
        for (std::size_t c = 0; c < kColumns; ++c) {
            columns_[c] = FindColumn(record.fields, kColumnNames[c]);
        }
        bool found = true;
        for (std::size_t c : {std::size_t{kChannel}, std::size_t{kFrequency}}) {
            if (columns_[c] == kNoColumn) {
                problems_.add(record.line, std::string("no ") + kColumnNames[c] + " column");
                found = false;
            }
        }
        return found;
    }

    // Gathers all reasons against a row into one problem and then drops the row whole, so no
    // half-read channel reaches the contents. The order of steps matters: the tag test needs the
    // channel and the tag line, and readParts needs the flags.
    void readRow(const CsvRecord& record) {
        if (AllBlank(record.fields)) {
            return;
        }
        const auto cell = [&](std::size_t column) -> std::string_view {
            const std::size_t at = columns_[column];
            // A row shorter than the column line reads as having empty cells there.
            return at < record.fields.size() ? std::string_view(record.fields[at])
                                             : std::string_view();
        };
        std::vector<std::string> reasons;
        BackupChannel read;
        read.line = record.line;
        read.channel = readChannel(cell(kChannel), record.line, reasons);
        read.units = readFrequency(cell(kFrequency), reasons);
        read.attributes = readAttributes(cell, reasons);
        read.channelLine = cell(kChannelLine);
        read.tagLine = cell(kTagLine);
        read.modeLine = cell(kModeLine);
        read.delayLine = cell(kDelayLine);
        // An empty Tag cell is ambiguous, so the recorded answer decides: with "TA C 007" on
        // channel 7's row the tag is known to be empty, with no answer it stays unknown. Without a
        // Tag column it stays unknown whatever the answer says.
        if (columns_[kTag] != kNoColumn &&
            (!cell(kTag).empty() || IsTagAnswerOf(read.tagLine, read.channel))) {
            // A tag cleared with blanks is no tag.
            read.tag = TrimBlanks(cell(kTag)).empty() ? std::string() : std::string(cell(kTag));
        }
        readParts(cell(kMode), cell(kDelayTime), read, reasons);
        const std::optional<int> named = ChannelLineNames(read.channelLine);
        // Channel 0 means that readChannel already gave a reason; comparing it would only add a
        // misleading second one.
        if (named && read.channel != 0 && *named != read.channel) {
            reasons.push_back("its channel line is " + ChannelText(*named) + "'s");
        }
        if (!reasons.empty()) {
            std::string joined;
            for (const std::string& reason : reasons) {
                joined += (joined.empty() ? "" : "; ") + reason;
            }
            problems_.add(record.line, joined);
            return;
        }
        contents_.channels.push_back(std::move(read));
    }

    // Returns 0, which is no channel number, when it adds a reason.
    int readChannel(std::string_view text, int line, std::vector<std::string>& reasons) {
        const std::optional<long> channel = Whole(text);
        if (!channel || *channel < 1 || *channel > scanner::kChannels) {
            reasons.push_back("Channel \"" + std::string(TrimBlanks(text)) +
                              "\" is not one of 1-500");
            return 0;
        }
        const int number = static_cast<int>(*channel);
        if (const auto [at, first] = seen_.emplace(number, line); !first) {
            reasons.push_back(ChannelText(number) + " is also on line " +
                              std::to_string(at->second));
            return 0;
        }
        return number;
    }

    // Returns nullopt both for an empty cell, which is simply unknown, and for a bad one; only the
    // bad one adds a reason and so costs the row. "146.525" gives 1465250, and 0 is let through
    // outside the window because it stands for an empty channel.
    static std::optional<long> readFrequency(std::string_view text,
                                             std::vector<std::string>& reasons) {
        if (TrimBlanks(text).empty()) {
            return std::nullopt;
        }
        const std::optional<long> units = DecimalUnits(text);
        if (!units) {
            reasons.push_back("Frequency \"" + std::string(TrimBlanks(text)) +
                              "\" is not a frequency in MHz to 100 Hz");
        } else if (*units != 0 && !InWindow(*units)) {
            reasons.push_back("Frequency " + std::string(TrimBlanks(text)) +
                              " is outside 25-1300 MHz");
        } else {
            return units;
        }
        return std::nullopt;
    }

    template <typename Cell>
    static std::optional<ChannelAttributes> readAttributes(const Cell& cell,
                                                           std::vector<std::string>& reasons) {
        // The five flags and the tone are known together or not at all: no filled cell gives
        // unknown attributes, six are read, and one to five are refused, as the missing ones could
        // only be guessed.
        std::size_t given = 0;
        for (std::size_t c = kFirstFlag; c <= kTone; ++c) {
            given += TrimBlanks(cell(c)).empty() ? 0 : 1;
        }
        if (given == 0) {
            return std::nullopt;
        }
        if (given != kFlags + 1) {
            reasons.push_back("the flags and the tone are given in part");
            return std::nullopt;
        }
        bool on[kFlags] = {};
        bool good = true;
        // Goes on after a bad cell, so that one problem names every flag that is wrong.
        for (std::size_t i = 0; i < kFlags; ++i) {
            const std::string_view text = cell(kFirstFlag + i);
            on[i] = SameName(text, kOn);
            if (!on[i] && !SameName(text, kOff)) {
                reasons.push_back(std::string(kColumnNames[kFirstFlag + i]) + " \"" +
                                  std::string(TrimBlanks(text)) + "\" is neither on nor off");
                good = false;
            }
        }
        const std::optional<long> tone = Whole(cell(kTone));
        if (!tone || *tone > kMostTone) {
            reasons.push_back("Tone \"" + std::string(TrimBlanks(cell(kTone))) +
                              "\" is not a tone code (0-999)");
            good = false;
        }
        if (!good) {
            return std::nullopt;
        }
        // Filled by position, Trunk to Record and then the tone. Changing the order of the flag
        // columns or of the struct's members alone would swap flags without any message.
        return ChannelAttributes{on[0], on[1], on[2], on[3], on[4], static_cast<int>(*tone)};
    }

    // The mode and the delay's time, each known only where its cell says it.
    static void readParts(std::string_view mode, std::string_view time, BackupChannel& read,
                          std::vector<std::string>& reasons) {
        mode = TrimBlanks(mode);
        time = TrimBlanks(time);
        if (!mode.empty()) {
            read.mode = ModeNamed(std::string(mode));
            if (!read.mode) {
                reasons.push_back("Mode \"" + std::string(mode) +
                                  "\" is not AUTO, AM, NFM, FM or WFM");
            }
        }
        // A time is refused only when the delay is known to be off. With the flags unknown it is
        // kept, since nothing contradicts it.
        if (!time.empty()) {
            read.delayTime = DelayTimeNamed(time);
            if (!read.delayTime) {
                reasons.push_back("Delay time \"" + std::string(time) +
                                  "\" is not one of +1, +2, +4, +-, -2, -5, -10");
            } else if (read.attributes && !read.attributes->delay) {
                reasons.push_back("Delay time " + std::string(time) + " for a delay that is off");
            }
        }
    }

    // Compares with the rows counted in the first pass. A count that is absent or unreadable is
    // handled like a wrong one: the end line is there, but it does not show that all rows are.
    void readEnd(const CsvRecord& end, int rows) {
        const std::optional<long> counted =
            end.fields.size() > 1 ? Whole(end.fields[1]) : std::nullopt;
        if (!counted || *counted != rows) {
            problems_.add(end.line, "the end line counts " +
                                        (counted ? std::to_string(*counted) : std::string("no")) +
                                        " rows, the file holds " + std::to_string(rows));
            contents_.cut = true;
        }
    }

    // A view only: the caller's bytes must last until read() returns.
    std::string_view bytes_;
    BackupContents contents_;
    // Holds a reference to contents_ of this same object, so a copied reader would report into the
    // original's contents.
    Problems problems_;
    std::array<std::size_t, kColumns> columns_{};
    std::map<int, int> seen_; // channel -> its line
    bool counted_ = false;    // the header line gives its number of channels
};

std::string OnOff(bool on) {
    return on ? kOn : kOff;
}

} // namespace

namespace backup_parts {

BackupContents ReadBackupTable(std::string_view bytes) {
    return TableReader(bytes).read();
}

} // namespace backup_parts

bool StartsBackupTable(std::string_view head) {
    // The first field alone: what follows it may hold line ends inside quotes.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // The three bytes of a UTF-8 byte order mark would otherwise become part of the first name. A
    // head shorter than the mark is fine, as substr from 0 just gives what there is.
    if (head.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        head.remove_prefix(kByteOrderMark.size());
    }
    std::string first;
    if (!head.empty() && head.front() == '"') {
        for (std::size_t i = 1; i < head.size(); ++i) {
            // A quote closes the field unless another follows it. A quote as the last byte of head
            // counts as closing, since nothing more can be seen.
            if (head[i] == '"' && (i + 1 == head.size() || head[i + 1] != '"')) {
                break;
            }
            // Steps from the first quote of a doubled pair to the second, so that the pair adds
            // one quote to the name.
            i += head[i] == '"' ? 1 : 0;
            first.push_back(head[i]);
        }
    } else {
        // With no comma or line end in head, find_first_of gives npos and the whole head is the
        // name.
        first = head.substr(0, head.find_first_of(",\r\n"));
    }
    return SameName(first, kBackupFormName);
}
std::string BackupTableHead(const BackupHeader& header) {
    // After the form name and version, names and values must alternate, as readHeader steps
    // through them two at a time.
    std::vector<std::string> first = {kBackupFormName, std::to_string(header.version),
                                      "program",       header.program,
                                      "time",          header.time,
                                      "port",          header.port,
                                      "baud",          std::to_string(header.baud),
                                      "scanner",       header.scanner,
                                      "channels",      std::to_string(header.channels)};
    // Last, and only when known: a reader before them passes them over.
    for (const auto& [name, value] : {std::pair{"why", &header.why}, {"for", &header.whyFile}}) {
        if (!value->empty()) {
            first.push_back(name);
            first.push_back(*value);
        }
    }
    return CsvLine(first) + kLineEnd +
           CsvLine(std::vector<std::string>(kColumnNames.begin(), kColumnNames.end())) + kLineEnd;
}
std::string BackupTableRow(const BackupChannel& channel) {
    // Each cell starts empty, and what is not known stays so; the reader takes an empty cell as
    // unknown.
    std::vector<std::string> fields(kColumns);
    fields[kChannel] = std::to_string(channel.channel);
    fields[kFrequency] = channel.units ? FourDecimalUnits(*channel.units) : std::string();
    // An unknown tag and an empty one both give an empty cell here. The tag line written below
    // tells them apart when the table is read back.
    fields[kTag] = channel.tag.value_or(std::string());
    if (const std::optional<ChannelAttributes>& a = channel.attributes) {
        fields[kTrunk] = OnOff(a->trunk);
        fields[kDelay] = OnOff(a->delay);
        fields[kLockout] = OnOff(a->lockout);
        fields[kAttenuator] = OnOff(a->attenuator);
        fields[kRecord] = OnOff(a->record);
        fields[kTone] = std::to_string(a->tone);
    }
    if (channel.mode) {
        fields[kMode] = ModeText(*channel.mode);
    }
    // Written only with the delay known to be on. readParts refuses a row that gives a time for a
    // delay that is off, so writing it would lose the whole channel on reading.
    if (channel.delayTime && channel.attributes && channel.attributes->delay) {
        fields[kDelayTime] = DelayTimeText(*channel.delayTime);
    }
    fields[kChannelLine] = channel.channelLine;
    fields[kTagLine] = channel.tagLine;
    fields[kModeLine] = channel.modeLine;
    fields[kDelayLine] = channel.delayLine;
    return CsvLine(fields) + kLineEnd;
}
// The number must be that of the rows written before it, or readEnd marks the table as cut.
std::string BackupTableEnd(int rows) {
    return CsvLine({kBackupEndName, std::to_string(rows)}) + kLineEnd;
}
std::string BackupTable(BackupHeader header, const std::vector<BackupChannel>& channels) {
    // The header is a copy, so its count can be replaced whatever the caller left there. The
    // header, the rows and the end line then agree, which the reader checks.
    header.channels = static_cast<int>(channels.size());
    std::string text = BackupTableHead(header);
    for (const BackupChannel& channel : channels) {
        text += BackupTableRow(channel);
    }
    return text + BackupTableEnd(header.channels);
}
} // namespace veldrix
