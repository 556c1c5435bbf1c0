/*
 * Turns the bytes of a saved scanner memory into a BackupContents, and a BackupContents' channels
 * back into text. RecogniseBackup picks the form from the content; TableReader then reads the CSV
 * table, ReadChannelFile the "CHnnn f >..." lines, whose tags can come from a separate names text.
 * Both readers note problems with their line numbers and read on where they can, leave out a
 * channel whose own data disagree, and end in Tidy, which sorts channels and problems. A written
 * table is a head, one row per channel and an end line. The number of rows stands in the head and
 * again at the end, and the reader uses both to tell a file that was cut short.
 */
#include "channels/backup_form.h"

#include "channels/csv_fields.h"
#include "channels/csv_reader.h"
#include "channels/grid.h"
#include "channels/line_rule.h"
#include "channels/loader.h"
#include "channels/number_parse.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace veldrix {

using namespace csv_fields;

namespace {

// Closes every line of a written table, the end line too. TableReader::read relies on it: a file
// with no end line whose last byte is neither CR nor LF may stop inside a row.
constexpr const char* kLineEnd = "\r\n";

// The columns of the table, in the order it is written.
enum Column : std::size_t {
    // The values index kColumnNames, TableReader::columns_ and the fields of a written row, so a
    // new column needs its name at the same place in kColumnNames.
    kChannel,
    kFrequency,
    kTag,
    kTrunk,
    kDelay,
    kLockout,
    kAttenuator,
    kRecord,
    kTone,
    kChannelLine,
    kTagLine,
    kColumns,
};
// Written as the second line and looked up by readColumns when reading; a changed name would no
// longer be found in tables already saved.
constexpr std::array<const char*, kColumns> kColumnNames = {
    "Channel",    "Frequency", "Tag",  "Trunk",        "Delay",   "Lockout",
    "Attenuator", "Record",    "Tone", "Channel line", "Tag line"};
// The five flags must stay side by side, with the tone right after them: readAttributes walks from
// kFirstFlag to kTone.
constexpr std::size_t kFirstFlag = kTrunk;
constexpr std::size_t kFlags = 5;

// A flag cell holds one of these two words; another word gets the row refused.
constexpr const char* kOn = "on";
constexpr const char* kOff = "off";
constexpr long kMostTone = 999; // the tone field's three digits

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A whole number of at most nine digits, blanks around it.
std::optional<long> Whole(std::string_view text) {
    // Nine digits at most keeps the value at or below 999999999, which fits a 32-bit long and the
    // int that callers cast it to. The length is that of the text, so leading zeros count towards
    // it.
    const WholeNumber number = StrictWhole(text);
    if (!number.valid || TrimBlanks(text).size() > 9) {
        return std::nullopt;
    }
    return static_cast<long>(number.value);
}

// A frequency in MHz, "146.5250", read exactly into 100 Hz units: digits, a point,
// decimals beyond the fourth only when they are 0.
std::optional<long> DecimalUnits(std::string_view text) {
    text = TrimBlanks(text);
    const std::size_t point = text.find('.');
    // Without a point, find gives npos and the whole text is the MHz part: "146" reads as
    // 146.0000.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), IsDigit);
    };
    // The scanner's frequency field has its last four digits behind the point; what remains is the
    // room for whole MHz.
    constexpr std::size_t kWholeDigits = scanner::kFrequencyDigits - 4;
    // A sign or a second point fails the digit checks, as "146.5.2" leaves "5.2" for the fraction.
    // ".5" is refused for its empty whole part, while "146." passes.
    if (whole.empty() || whole.size() > kWholeDigits || !digits(whole) || !digits(fraction)) {
        return std::nullopt;
    }
    long units = *Whole(whole);
    // Appends exactly four decimals, with 0 for those not given: "146.525" goes 146, 1465, 14652,
    // 146525, 1465250. No floating point is involved, so nothing is rounded.
    for (std::size_t i = 0; i < 4; ++i) {
        units = units * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    // "146.52500" passes, but "146.52501" is refused rather than shortened to a frequency the file
    // does not give.
    if (fraction.size() > 4 && fraction.find_first_not_of('0', 4) != std::string_view::npos) {
        return std::nullopt;
    }
    return units;
}

// Rounds instead of truncating, since a product such as 146.525 times the units per MHz may land
// just below the whole number.
long UnitsOf(double mhz) {
    return std::lround(mhz * scanner::kUnitsPerMHz);
}

// Both limits belong to the window. 0, the mark of an empty channel, lies outside, so callers have
// to treat it first.
bool InWindow(long units) {
    return units >= UnitsOf(scanner::kMinMHz) && units <= UnitsOf(scanner::kMaxMHz);
}

// The grid frequency of `units`, to 100 Hz as a list shows it.
long GridUnits(long units) {
    // ReadNames compares through this, so a stored frequency that differs from the list's only by
    // the rounding to the grid still matches.
    return UnitsOf(RoundToGrid(static_cast<double>(units) / scanner::kUnitsPerMHz).mhz);
}

// Lines end at CR LF, a lone CR or a lone LF: a backup edited elsewhere reads too.
std::vector<std::string_view> AnyLines(std::string_view bytes) {
    // The lines are views into `bytes`, which must outlive them. Empty lines are kept, so that a
    // line's place in the vector plus one is its number in the file: "a\r\n\r\nb" gives "a", ""
    // and "b".
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            continue;
        }
        lines.push_back(bytes.substr(start, i - start));
        // Skips the LF of a CR LF pair; taken as a line end of its own it would add an empty line
        // and shift the numbers after it.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    // A last line without a line end still counts, and text that ends with one gets no empty line
    // added.
    if (start < bytes.size()) {
        lines.push_back(bytes.substr(start));
    }
    return lines;
}

// "TA C 007" or "TA C 007 TOWER": channel 7's answer to the read of its tag. Any other
// answer kept in its place (a status word, garbage) says nothing of the tag.
bool IsTagAnswerOf(std::string_view answer, int channel) {
    // The number must be followed by a blank or by nothing, or "TA C 0071" would pass as channel
    // 007's answer.
    const std::string own = "TA C " + ChannelField(channel);
    return answer.substr(0, own.size()) == own &&
           (answer.size() == own.size() || answer[own.size()] == ' ');
}

std::string ChannelText(int channel) {
    return "channel " + ChannelField(channel);
}

// Adds to the BackupContents it was given by reference, which must outlive it. It keeps nothing
// itself.
class Problems {
public:
    explicit Problems(BackupContents& contents) : contents_(contents) {}
    void add(int line, std::string reason, BackupProblem::File file = BackupProblem::File::Backup) {
        contents_.problems.push_back({file, line, std::move(reason)});
    }

private:
    BackupContents& contents_;
};

// The channels in order of their numbers, and the problems in order of file and line.
void Tidy(BackupContents& contents) {
    // Both readers refuse a channel number seen before, so no two entries compare equal and the
    // sort need not be stable.
    std::sort(contents.channels.begin(), contents.channels.end(),
              [](const BackupChannel& a, const BackupChannel& b) { return a.channel < b.channel; });
    // Stable, so that several problems on one line keep the order in which they were found.
    std::stable_sort(contents.problems.begin(), contents.problems.end(),
                     [](const BackupProblem& a, const BackupProblem& b) {
                         return a.file != b.file ? a.file < b.file : a.line < b.line;
                     });
    // Gives the caller at least one problem to show when a file, an empty one for instance, yields
    // neither channels nor complaints.
    if (contents.channels.empty() && contents.problems.empty()) {
        contents.problems.push_back({BackupProblem::File::Backup, 0, "the file gives no channel"});
    }
}

// ---- a channel file: read-back, TXT backup, upload report

// The channel of a channel-file line, "CH007 ..." gives 7.
int ChannelOf(std::string_view line) {
    // Only for a trimmed line that passed IsChannelFileLine: it takes the three characters after
    // "CH" for digits and uses Whole's result without asking whether there is one.
    return static_cast<int>(*Whole(line.substr(2, scanner::kChannelDigits)));
}

// One line; true when it gives a channel.
bool ReadChannelFileLine(int number, std::string_view raw, std::map<int, int>& seen,
                         BackupContents& contents, Problems& problems) {
    // The checks run from the line's shape to its number, then to its frequency, and last to the
    // scanner's own answer after ">". The first one that fails is the one problem noted for the
    // line, and no channel is added.
    const std::string line = Trim(raw);
    if (line.empty()) {
        return false;
    }
    const LineReading reading = ReadListLine(line);
    // Asked before the shape of the line, so that a decimal comma is named as the cause.
    if (reading.kind == LineReading::Kind::Comma) {
        problems.add(number, kInvalidDecimalSeparator);
        return false;
    }
    if (!IsChannelFileLine(line)) {
        problems.add(number, "not a line of a read-back file (CHnnn f >...)");
        return false;
    }
    const int channel = ChannelOf(line);
    // Three digits reach from 000 to 999, so CH000 and CH501 have the right shape and are turned
    // away here.
    if (channel < 1 || channel > scanner::kChannels) {
        problems.add(number, ChannelText(channel) + " is outside 1-500");
        return false;
    }
    // The number is taken even if this line is refused further down: a second CH007 is then still
    // reported as a repeat and does not step in for the first.
    if (const auto [at, first] = seen.emplace(channel, number); !first) {
        problems.add(number,
                     ChannelText(channel) + " is also on line " + std::to_string(at->second));
        return false;
    }
    BackupChannel read;
    read.line = number;
    read.channel = channel;
    read.channelLine = line.substr(line.find('>') + 1);
    std::optional<long> listed; // what the "CHnnn f" part gives
    // Three outcomes: an accepted frequency is kept, another value than 0 is a problem, and 0.0000
    // leaves `listed` without a value, because it may mean an empty channel or one that was never
    // read.
    if (reading.kind == LineReading::Kind::Accepted) {
        listed = UnitsOf(reading.value);
    } else if (reading.value != 0.0) {
        problems.add(number, "frequency outside 25-1300 MHz");
        return false;
    }
    // Two separate questions to the scanner's line: what its fields are, and whose channel it
    // names. An answer that names its channel but has no readable fields is thus told apart from
    // text that is no channel line.
    const std::optional<ChannelLineFields> fields = ParseChannelLine(read.channelLine);
    const std::optional<int> named = ChannelLineNames(read.channelLine);
    if (named && *named != channel) {
        problems.add(number, "the scanner's line after \">\" is " + ChannelText(*named) + "'s");
        return false;
    }
    if (named && !fields) {
        problems.add(number, "the scanner's line after \">\" is not whole");
        return false;
    }
    if (fields) {
        // The frequency stands twice on the line and both must agree. A listed 0.0000 counts as 0
        // here, so it agrees only with an answer that shows an empty channel.
        if (fields->units != listed.value_or(0)) {
            problems.add(number, FourDecimalUnits(listed.value_or(0)) +
                                     " is not the frequency of the scanner's line after \">\" (" +
                                     FourDecimalUnits(fields->units) + ")");
            return false;
        }
        // The scanner's own answer settles what 0.0000 left open: units of 0 now mean known to be
        // empty, where no value means not known.
        read.units = fields->units;
        read.attributes = fields->attributes;
    } else {
        // 0.0000 without the scanner's line: no answer, or one that was not read.
        read.units = listed;
    }
    contents.channels.push_back(std::move(read));
    return true;
}

// The tags of a TXT backup, from the names kept beside it.
void ReadNames(std::string_view names, BackupContents& contents, Problems& problems) {
    // Marks the problem as one of the names file, whose line numbers are not those of the backup.
    const auto names_problem = [&](int line, std::string reason) {
        problems.add(line, std::move(reason), BackupProblem::File::Names);
    };
    const ChannelList list = ReadChannelList(names, ListFormat::Chirp, NameRule::Refuse);
    for (const RowProblem& problem : list.problems) {
        names_problem(problem.line, problem.reason);
    }
    // Holds pointers into contents.channels, so no channel may be added or moved while the map is
    // in use. That is why ReadNames runs after the last line is read and before Tidy sorts.
    std::map<int, BackupChannel*> byChannel;
    for (BackupChannel& channel : contents.channels) {
        byChannel[channel.channel] = &channel;
    }
    // A tag is taken only when the row's channel has the same grid frequency in the backup. Names
    // kept from some other memory would otherwise put their tags on the wrong channels; each
    // mismatch is reported and the channel stays, without a tag.
    for (const ListedChannel& row : list.channels) {
        const auto found = byChannel.find(row.channel);
        BackupChannel* channel = found == byChannel.end() ? nullptr : found->second;
        const std::string here =
            ChannelText(row.channel) + " is at " + FourDecimal(row.mhz) + " MHz here";
        if (channel == nullptr || !channel->units) {
            names_problem(row.line, here + ", not known in the backup");
        } else if (*channel->units == 0) {
            names_problem(row.line, here + ", empty in the backup");
        } else if (GridUnits(*channel->units) != UnitsOf(row.mhz)) {
            names_problem(row.line, here + ", at " + FourDecimalUnits(*channel->units) +
                                        " MHz in the backup");
        } else {
            // A matching row without a name sets an empty tag, which says the channel has none; a
            // tag left without a value says it is not known.
            channel->tag = row.name.value_or(std::string());
        }
    }
}

// Also receives text of the form Other: lines that do not fit are then reported one by one, and
// whole() stays false because of the form.
BackupContents ReadChannelFile(std::string_view bytes, std::optional<std::string_view> names,
                               BackupForm form) {
    BackupContents contents;
    contents.form = form;
    Problems problems(contents);
    std::map<int, int> seen; // channel -> its line
    int number = 0;
    for (std::string_view line : AnyLines(bytes)) {
        // The number goes up for blank lines too, so that it matches what an editor shows.
        ReadChannelFileLine(++number, line, seen, contents, problems);
    }
    if (names) {
        ReadNames(*names, contents, problems);
    }
    Tidy(contents);
    return contents;
}

// ---- the backup table

bool IsEndLine(const CsvRecord& record) {
    // Only the first field decides, so an end line with a missing or wrong count is still found,
    // and readEnd can report it.
    return !record.fields.empty() && SameName(record.fields.front(), kBackupEndName);
}

// Good for one read: the contents are moved out at the end, while seen_ and counted_ keep their
// state.
class TableReader {
public:
    explicit TableReader(std::string_view bytes) : bytes_(bytes), problems_(contents_) {
        contents_.form = BackupForm::Table;
    }

    // Header line and column names come first, since the rows mean nothing without them. Then the
    // rows are counted up to the end line, read one by one, and the count is held against the end
    // line and the header.
    BackupContents read() {
        const CsvFile file = ReadCsv(bytes_);
        if (file.unclosedQuoteLine > 0) {
            problems_.add(file.unclosedQuoteLine, "a quoted field is not closed");
            contents_.cut = true;
        }
        const std::vector<CsvRecord>& records = file.records;
        // The order matters: the size is tested before records[0] and records[1] are touched, and
        // the columns are looked up only under a header that was accepted. A refused header or
        // column line has noted its own problem.
        if (records.size() < 2 || !readHeader(records[0]) || !readColumns(records[1])) {
            contents_.cut = contents_.cut || records.size() < 2;
            Tidy(contents_);
            return std::move(contents_);
        }
        // `at` stops on the end line, or at records.size() if there is none. Rows that are refused
        // later are counted as well, since the counts in the file are of rows written and not of
        // rows that read well.
        std::size_t at = 2;
        int rows = 0;
        for (; at < records.size() && !IsEndLine(records[at]); ++at) {
            if (!AllBlank(records[at].fields)) {
                ++rows;
            }
        }
        const bool ended = at < records.size();
        // Without its end line, the file may stop inside its last row.
        const bool lastCut =
            !ended && rows > 0 && !bytes_.empty() && bytes_.back() != '\n' && bytes_.back() != '\r';
        // A cut last row can look right and be wrong: a tone of 127 that lost its last digit reads
        // as 12. It is reported, not read.
        for (std::size_t i = 2; i < at; ++i) {
            if (lastCut && i + 1 == at) {
                problems_.add(records[i].line, "the file stops inside this row: not taken");
                continue;
            }
            readRow(records[i]);
        }
        if (!ended) {
            problems_.add(0, "no end line (" + std::string(kBackupEndName) +
                                 "): the file is cut short");
            contents_.cut = true;
        } else {
            readEnd(records, at, rows);
        }
        // Compared only if the header gave a usable count; otherwise readHeader has already
        // reported that.
        if (counted_ && contents_.header.channels != rows) {
            problems_.add(records[0].line,
                          "the header line counts " + std::to_string(contents_.header.channels) +
                              " channels, the file holds " + std::to_string(rows) + " rows");
            contents_.cut = true;
        }
        Tidy(contents_);
        return std::move(contents_);
    }

private:
    // Expects the form's name, its version, then pairs of a name and a value. False means the rest
    // cannot be read; a bad or missing detail among the pairs is only noted.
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
        // Only a higher version is refused; a lower one is read by the same rules as the current
        // one.
        if (*version > kBackupFormVersion) {
            problems_.add(record.line, "form version " + std::to_string(*version) +
                                           " is newer than this program reads (" +
                                           std::to_string(kBackupFormVersion) + ")");
            return false;
        }
        BackupHeader& header = contents_.header;
        header.version = static_cast<int>(*version);
        // Goes in steps of two from the third field. A last name without a value is left alone,
        // and a pair with an unknown name is passed over.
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
            } else if (SameName(name, "baud") || SameName(name, "channels")) {
                const std::optional<long> number = Whole(value);
                if (!number) {
                    problems_.add(record.line, std::string(TrimBlanks(name)) + " \"" + value +
                                                   "\" is not a whole number");
                    // The header still stands. For "channels" this leaves counted_ false, so the
                    // comparison with the rows is skipped.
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

    // Finds each column by its name, so a table whose columns were reordered in a spreadsheet
    // still reads.
    bool readColumns(const CsvRecord& record) {
        for (std::size_t c = 0; c < kColumns; ++c) {
            columns_[c] = FindColumn(record.fields, kColumnNames[c]);
        }
        bool found = true;
        // Channel and Frequency are the two columns a table cannot do without. Both are checked
        // before returning, so that one reading names both if both are missing.
        for (std::size_t c : {std::size_t{kChannel}, std::size_t{kFrequency}}) {
            if (columns_[c] == kNoColumn) {
                problems_.add(record.line, std::string("no ") + kColumnNames[c] + " column");
                found = false;
            }
        }
        return found;
    }

    // Collects all that is wrong with a row into one problem, its reasons joined by "; ". A row
    // with even one reason gives no channel.
    void readRow(const CsvRecord& record) {
        if (AllBlank(record.fields)) {
            return;
        }
        // A row with fewer fields than the column line gives empty text for those it lacks.
        const auto cell = [&](std::size_t column) -> std::string_view {
            const std::size_t at = columns_[column];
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
        // An empty Tag cell can mean two things. If the row keeps this channel's own answer to the
        // read of its tag, the tag is known to be empty; if not, it stays unknown. The channel and
        // the tag line must therefore be set before this.
        if (columns_[kTag] != kNoColumn &&
            (!cell(kTag).empty() || IsTagAnswerOf(read.tagLine, read.channel))) {
            read.tag = std::string(cell(kTag));
        }
        // A channel of 0 was refused by readChannel, and comparing it would only add a second,
        // misleading reason.
        const std::optional<int> named = ChannelLineNames(read.channelLine);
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

    // Returns 0 for a number that cannot be used, always together with a reason, so 0 never
    // reaches the contents.
    int readChannel(std::string_view text, int line, std::vector<std::string>& reasons) {
        const std::optional<long> channel = Whole(text);
        if (!channel || *channel < 1 || *channel > scanner::kChannels) {
            reasons.push_back("Channel \"" + std::string(TrimBlanks(text)) +
                              "\" is not one of 1-500");
            return 0;
        }
        const int number = static_cast<int>(*channel);
        // As in a channel file, the first row with a number holds it even if that row is refused
        // for something else.
        if (const auto [at, first] = seen_.emplace(number, line); !first) {
            reasons.push_back(ChannelText(number) + " is also on line " +
                              std::to_string(at->second));
            return 0;
        }
        return number;
    }

    // No value has two sources: an empty cell, which is allowed and means not known, and a bad
    // one, which also adds a reason and so costs the row.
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
            // 0 does not come here: it marks an empty channel and is returned below like a
            // frequency within the window.
            reasons.push_back("Frequency " + std::string(TrimBlanks(text)) +
                              " is outside 25-1300 MHz");
        } else {
            return units;
        }
        return std::nullopt;
    }

    // The five flags and the tone are given together or not at all. A template because `cell` is
    // readRow's lambda, whose type has no name.
    template <typename Cell>
    static std::optional<ChannelAttributes> readAttributes(const Cell& cell,
                                                           std::vector<std::string>& reasons) {
        std::size_t given = 0;
        for (std::size_t c = kFirstFlag; c <= kTone; ++c) {
            given += TrimBlanks(cell(c)).empty() ? 0 : 1;
        }
        if (given == 0) {
            return std::nullopt;
        }
        // Neither 0 nor 6 cells are filled. Guessing the others would state settings the file does
        // not hold.
        if (given != kFlags + 1) {
            reasons.push_back("the flags and the tone are given in part");
            return std::nullopt;
        }
        // Goes through all the cells before giving up, so that each bad one is named in the same
        // reading.
        bool on[kFlags] = {};
        bool good = true;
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
        // Filled by position: the order of Column from kTrunk to kTone has to be that of the
        // struct's members.
        return ChannelAttributes{on[0], on[1], on[2], on[3], on[4], static_cast<int>(*tone)};
    }

    // A missing count is treated like a wrong one, and both mark the file as cut. Text after the
    // end line is reported once, at its first line, and does not mark it.
    void readEnd(const std::vector<CsvRecord>& records, std::size_t at, int rows) {
        const CsvRecord& end = records[at];
        const std::optional<long> counted =
            end.fields.size() > 1 ? Whole(end.fields[1]) : std::nullopt;
        if (!counted || *counted != rows) {
            problems_.add(end.line, "the end line counts " +
                                        (counted ? std::to_string(*counted) : std::string("no")) +
                                        " rows, the file holds " + std::to_string(rows));
            contents_.cut = true;
        }
        for (std::size_t i = at + 1; i < records.size(); ++i) {
            if (!AllBlank(records[i].fields)) {
                problems_.add(records[i].line, "text after the end line");
                break;
            }
        }
    }

    // A view only: the caller's bytes must stay in place until read() is done.
    std::string_view bytes_;
    BackupContents contents_;
    // Writes into contents_ above, so nothing may be added once read() has moved that out.
    Problems problems_;
    // For each Column, its place in this file's rows; readColumns fills it before the first
    // readRow.
    std::array<std::size_t, kColumns> columns_{};
    std::map<int, int> seen_; // channel -> its line
    bool counted_ = false;    // the header line gives its number of channels
};

std::string OnOff(bool on) {
    return on ? kOn : kOff;
}

} // namespace

// The readers let each number from 1 to 500 in once at most, so a count of 500 means that none is
// missing. Each must also have a known frequency, 0 included. Tags, attributes and the list of
// problems play no part.
bool BackupContents::whole() const {
    return form != BackupForm::Other && !cut &&
           channels.size() == static_cast<std::size_t>(scanner::kChannels) &&
           std::all_of(channels.begin(), channels.end(),
                       [](const BackupChannel& c) { return c.units.has_value(); });
}

bool StartsBackupTable(std::string_view head) {
    // The first field alone: what follows it may hold line ends inside quotes.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // A UTF-8 byte order mark, as some editors put in front, would otherwise become part of the
    // first field and hide the form's name.
    if (head.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        head.remove_prefix(kByteOrderMark.size());
    }
    std::string first;
    if (!head.empty() && head.front() == '"') {
        // Reads up to the closing quote. A doubled quote stands for one: in "a""b" the loop meets
        // the first of the pair, steps onto the second and adds it once, giving a"b.
        for (std::size_t i = 1; i < head.size(); ++i) {
            if (head[i] == '"' && (i + 1 == head.size() || head[i + 1] != '"')) {
                break;
            }
            i += head[i] == '"' ? 1 : 0;
            first.push_back(head[i]);
        }
    } else {
        // With no comma or line end, the whole of `head` is the field.
        first = head.substr(0, head.find_first_of(",\r\n"));
    }
    return SameName(first, kBackupFormName);
}

bool IsChannelFileLine(std::string_view raw) {
    //          1
    // 1234567890
    // CH007 146.5250 >...
    const std::string line = Trim(raw);
    // The length comes first, as the tests after it index up to line[5]. Neither the channel's
    // range nor the frequency is checked here; ReadChannelFileLine does that and can say what is
    // wrong.
    return line.size() > 6 && line.compare(0, 2, "CH") == 0 && IsDigit(line[2]) &&
           IsDigit(line[3]) && IsDigit(line[4]) && line[5] == ' ' &&
           line.find('>') != std::string::npos;
}

// The table is tried first, by its first field. For a channel file every line that is not blank
// must have the shape, so one stray line makes the text Other.
BackupForm RecogniseBackup(std::string_view bytes) {
    if (StartsBackupTable(bytes)) {
        return BackupForm::Table;
    }
    // Keeps an empty or blank text, in which no line fails the test, from passing as a channel
    // file.
    bool any = false;
    for (std::string_view line : AnyLines(bytes)) {
        if (Trim(line).empty()) {
            continue;
        }
        if (!IsChannelFileLine(line)) {
            return BackupForm::Other;
        }
        any = true;
    }
    return any ? BackupForm::ChannelFile : BackupForm::Other;
}

// A table carries its tags itself, so `names` is not looked at for one.
BackupContents ReadBackup(std::string_view bytes, std::optional<std::string_view> names) {
    const BackupForm form = RecogniseBackup(bytes);
    if (form == BackupForm::Table) {
        return TableReader(bytes).read();
    }
    return ReadChannelFile(bytes, names, form);
}

// Leaves out channels that are empty and those whose frequency is not known: a list has no way to
// tell the two apart.
std::vector<ListedChannel> BackupAsList(const BackupContents& backup) {
    std::vector<ListedChannel> list;
    for (const BackupChannel& channel : backup.channels) {
        if (!channel.units || *channel.units == 0) {
            continue;
        }
        // The list gets the frequency on the grid, which may differ from the stored units.
        // point.tag comes from that rounding and is not the channel's name, which is channel.tag.
        const GridPoint point =
            RoundToGrid(static_cast<double>(*channel.units) / scanner::kUnitsPerMHz);
        list.push_back({channel.line, channel.channel, point.mhz, point.tag, channel.tag});
    }
    return list;
}

// From the third field on these are the name and value pairs that readHeader walks.
// header.channels must already be the number of rows that will follow, or the reader takes the
// file for a cut one.
std::string BackupTableHead(const BackupHeader& header) {
    const std::vector<std::string> first = {kBackupFormName, std::to_string(header.version),
                                            "program",       header.program,
                                            "time",          header.time,
                                            "port",          header.port,
                                            "baud",          std::to_string(header.baud),
                                            "scanner",       header.scanner,
                                            "channels",      std::to_string(header.channels)};
    return CsvLine(first) + kLineEnd +
           CsvLine(std::vector<std::string>(kColumnNames.begin(), kColumnNames.end())) + kLineEnd;
}

// What is not known becomes an empty cell: no units leave Frequency blank, no attributes leave all
// six of their cells blank, which readAttributes takes as none given.
std::string BackupTableRow(const BackupChannel& channel) {
    std::vector<std::string> fields(kColumns);
    fields[kChannel] = std::to_string(channel.channel);
    fields[kFrequency] = channel.units ? FourDecimalUnits(*channel.units) : std::string();
    // An unknown tag and an empty one look the same here; the Tag line column, written below, lets
    // readRow tell them apart.
    fields[kTag] = channel.tag.value_or(std::string());
    if (const std::optional<ChannelAttributes>& a = channel.attributes) {
        fields[kTrunk] = OnOff(a->trunk);
        fields[kDelay] = OnOff(a->delay);
        fields[kLockout] = OnOff(a->lockout);
        fields[kAttenuator] = OnOff(a->attenuator);
        fields[kRecord] = OnOff(a->record);
        fields[kTone] = std::to_string(a->tone);
    }
    fields[kChannelLine] = channel.channelLine;
    fields[kTagLine] = channel.tagLine;
    return CsvLine(fields) + kLineEnd;
}

// Has to be written last and count every row before it; without it a reader reports the file as
// cut short.
std::string BackupTableEnd(int rows) {
    return CsvLine({kBackupEndName, std::to_string(rows)}) + kLineEnd;
}

// Takes the header by value and sets its count from the channels given, so the head, the rows and
// the end line agree whatever the caller had put there.
std::string BackupTable(BackupHeader header, const std::vector<BackupChannel>& channels) {
    header.channels = static_cast<int>(channels.size());
    std::string text = BackupTableHead(header);
    for (const BackupChannel& channel : channels) {
        text += BackupTableRow(channel);
    }
    return text + BackupTableEnd(header.channels);
}

// The sign is taken before the division, because an offset under an hour would lose it: -1800 s is
// 30 minutes, 0 hours and 30, written "-00:30". For -12600 s the 210 minutes give "-03:30".
std::string IsoTime(const std::tm& local, long offsetSeconds) {
    const char sign = offsetSeconds < 0 ? '-' : '+';
    const long minutes = std::labs(offsetSeconds) / 60;
    char text[64];
    // std::tm counts years from 1900 and months from 0.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, sign, minutes / 60, minutes % 60);
    return text;
}

std::string BackupProblemText(const BackupProblem& problem) {
    std::string text = problem.file == BackupProblem::File::Names ? "names file " : "";
    if (problem.line > 0) {
        text += "line " + std::to_string(problem.line) + ": ";
    }
    return text + problem.reason;
}

} // namespace veldrix
