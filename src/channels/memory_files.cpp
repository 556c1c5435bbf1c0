/*
 * Reads a list file into an OpenedList and writes a MemoryImage as text in one of three forms.
 * OpenListFile judges the kind from the first bytes, then passes the one OpenedList to ReadLines,
 * ReadChannelFile or ReadCsv, which add channels, notes and refusal lines to it. A list counts as
 * refused as soon as it has a refusal line, so the readers put ordinary remarks in the notes only.
 * For writing, MemoryFileText picks the writer, while LeftOutBy counts what that form drops;
 * KeepsOf therefore has to stay in step with the writers.
 */
#include "channels/memory_files.h"

#include "channels/channel_attributes.h"
#include "channels/channel_names.h"
#include "channels/console.h"
#include "channels/grid.h"
#include "channels/line_rule.h"
#include "channels/list_plan.h"
#include "channels/list_view.h"
#include "channels/list_writers.h"
#include "channels/loader.h"
#include "channels/memory_edits.h"
#include "channels/not_programmed.h"
#include "channels/of_a_kind.h"
#include "channels/run_state.h"
#include "channels/text_forms.h"
#include "channels/tones.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace veldrix {

namespace {

// Enough of a file to hold any header line that a list format has.
constexpr std::size_t kHeadLimit = 1 << 16;

// Rounds to the nearest unit, since the product of a decimal fraction need not be whole in binary.
long UnitsOf(double mhz) {
    return std::lround(mhz * scanner::kUnitsPerMHz);
}

std::string LineOf(const std::string& name, std::uint64_t line) {
    return name + " line " + std::to_string(line) + ": ";
}

// `longer` says that the excerpt was cut; the dots then stand inside the closing quote.
std::string Quoted(const std::string& excerpt, bool longer) {
    return "\"" + excerpt + (longer ? "...\"" : "\"");
}

std::string ChannelsText(const std::vector<int>& channels) {
    return (channels.size() == 1 ? "channel " : "channels ") + ChannelRanges(channels);
}

// "155.0063 MHz moved onto the 5 kHz grid: 155.0050", when the grid moved it.
void SayMoved(OpenedList& list, const std::string& where, double asRead, double mhz,
              const char* stepTag) {
    // Compared in whole hertz: 155.0063 against 155.0050 is 155006300 against 155005000 and is
    // said, while a binary difference far below a hertz is not. A frequency read as 0 is never
    // reported as moved.
    if (asRead == 0 || std::llround(asRead * 1e6) == std::llround(mhz * 1e6)) {
        return;
    }
    list.notes.push_back(where + FifteenDigits(asRead) + " MHz moved onto the " +
                         GridName(stepTag) + " grid: " + FourDecimal(mhz));
}

// The file's first bytes: up to its first line end, or up to `limit`.
struct Head {
    // Filled by whole chunks, so it can run past the first line end and past the limit, by up to
    // 4095 bytes.
    std::string bytes;
    // Set only when a read gives no bytes and no failure: `bytes` is then the whole file.
    bool ended = false;
    MaybeFailure failure;
};

// With `wholeLines` the line ends do not stop the reading, only the limit, the file's end or a
// failure does. The caller has to look at `failure` and `ended` before it relies on the bytes.
Head ReadHead(Files& files, const std::string& path, std::size_t limit, bool wholeLines) {
    Head head;
    OpenResult opened = files.openRead(path);
    if (!opened.reader) {
        // A missing reader counts as a failure even when no cause came with it.
        head.failure = opened.failure.value_or(Failure{5, "Input/output error"});
        return head;
    }
    char buffer[4096];
    while (head.bytes.size() < limit &&
           (wholeLines || head.bytes.find_first_of("\r\n") == std::string::npos)) {
        const ReadChunk chunk = opened.reader->read(buffer, sizeof buffer);
        // Appended before the failure is looked at, so bytes that came along with it are kept.
        head.bytes.append(buffer, chunk.size);
        if (chunk.failure) {
            head.failure = chunk.failure;
            return head;
        }
        if (chunk.size == 0) {
            head.ended = true;
            return head;
        }
    }
    // Stopped by the limit or a line end: `ended` stays false, even if the file happens to have
    // nothing further.
    return head;
}

// The console's text a line each: the loader writes a failure's number and text apart.
std::vector<std::string_view> ConsoleLines(std::string_view text) {
    // The views point into `text`, which has to outlive them.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Runs one step past the last character so that a last line without a line end is kept too. In
    // "A\r\nB", CR closes "A", LF finds nothing between and adds no line, and the end closes "B".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i > start) {
                lines.push_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return lines;
}

std::string FailureText(const Failure& failure) {
    return std::to_string(failure.number) + " " + failure.description;
}

// ---- a TXT list, through the window's loader and the plan of its lines

// The loader's list box, for a list that nobody looks at: the plan orders the channels.
class QuietList : public ListView {
public:
    void clearList() override {}
    void addListEntry(const std::string&) override {}
    bool sortedChecked() const override { return false; }
};

// The loader reads the file while the planner watches its lines through the observer; the channels
// then come from the plan, not from the loader's rows. Notes are gathered before either refusal,
// so a refused list still tells which lines went unused.
void ReadLines(Files& files, const std::string& path, const std::string& name, const Head& head,
               OpenedList& list) {
    list.form = ListForm::Lines;
    list.inFileOrder = true;
    auto state = std::make_unique<RunState>(); // the loader's 1500 rows
    BufferConsole console;
    QuietList box;
    LoaderContext loader{*state, console, box, files};
    ListPlanner planner;
    ListReading reading;
    // Has to be set before the loading, and the plan made after it: the planner learns of the
    // lines only through this observer.
    reading.observer = planner.observer();
    const bool failed = LoadFrequencyFile(path, loader, reading);
    const ListPlan plan = planner.plan(PlanOrder::File);
    // The first line end settles how the whole list is split, so the head is enough to tell.
    if (FirstLineEndIsLf(head.bytes)) {
        list.notes.push_back(name + ": its lines end with LF alone: read line by line");
    } else if (plan.lineFeedLines > 0) {
        list.notes.push_back(name + ": " + std::to_string(plan.lineFeedLines) +
                             " lines hold a LF, which ends no line of a list whose first line "
                             "ends with CR");
    }
    for (const UnusedLine& line : plan.unused) {
        list.notes.push_back(LineOf(name, line.line) + UnusedText(line) + ": " +
                             Quoted(line.excerpt, line.longer));
    }
    // The plan keeps excerpts of some unused lines and only counts the rest; this adds one summary
    // line for each kind with such a rest. The cast needs the kinds to be numbered from 0 up to
    // kWhys - 1.
    for (std::size_t why = 0; why < UnusedLine::kWhys; ++why) {
        const auto kind = static_cast<UnusedLine::Why>(why);
        if (const std::uint64_t more = plan.unusedNotKept(kind); more > 0) {
            list.notes.push_back(name + ": and " + std::to_string(more) +
                                 (more == 1 ? " more line, " : " more lines, each ") +
                                 UnusedKindText(kind));
        }
    }
    // A row of fields refuses the list even where the window's loader takes it.
    if (plan.refusal) {
        list.refusal.push_back(LineOf(name, plan.refusal->line) + RefusalText(*plan.refusal) +
                               ": " + Quoted(plan.refusal->excerpt, plan.refusal->longer));
        if (const std::string next = RefusalWayForward(*plan.refusal); !next.empty()) {
            list.refusal.push_back(name + ": " + next);
        }
        // Left before any channel is added, so a refused list offers none.
        return;
    }
    if (failed) {
        // Only the first console line carries the file's name; `first` is emptied after it.
        std::string first = name + ": ";
        for (std::string_view line : ConsoleLines(console.ConsoleText())) {
            list.refusal.push_back(first + std::string(line));
            first.clear();
        }
        return;
    }
    for (const PlannedChannel& planned : plan.channels) {
        MemoryChannel channel;
        // planned.mhz is the frequency after the grid; planned.asRead serves only the note about
        // the move.
        channel.units = UnitsOf(planned.mhz);
        list.channels.push_back({planned.channel, channel});
        SayMoved(list, LineOf(name, planned.line), planned.asRead, planned.mhz, planned.stepTag);
    }
}

// ---- a read-back file, a backup or a report: each line at its own channel

// A tag as the rules for a file's names take it: the scanner's own answer as it is,
// any other in upper case, or made to fit, said, when it does not fit.
std::string FittedTag(OpenedList& list, const std::string& where, const BackupChannel& read) {
    // `read.tag` has to hold a value, as it is dereferenced without a test; the caller checks it.
    const int channel = read.channel;
    const std::string& tag = *read.tag;
    if (tag.empty() || TagAsAnswered(read)) {
        return tag;
    }
    // A tag that fits may come back changed, in upper case, without a note. Only a tag that had to
    // be made to fit is noted and counted in fittedTags.
    if (const FileNameCheck check = CheckFileName(tag); check.fits) {
        return check.tag;
    }
    const std::string fitted = FitFileName(tag);
    list.notes.push_back(where + "CH" + ChannelField(channel) + " tag \"" + tag + "\" becomes \"" +
                         fitted + "\"");
    ++list.fittedTags;
    return fitted;
}

// Takes a file whole or not at all: one problem anywhere refuses it before any channel is added.
// In an accepted file each line fills the channel whose number it gives, and parts the line does
// not give keep their defaults.
void ReadChannelFile(const std::string& bytes, const std::string& name, OpenedList& list) {
    list.form = ListForm::ChannelFile;
    const BackupContents backup = ReadBackup(bytes);
    list.header = backup.header;
    list.backupForm = backup.form;
    if (!backup.problems.empty()) {
        // The problems kept in full come first, then the counts of further ones of a kind, then a
        // closing line with the total.
        for (const BackupProblem& problem : backup.problems) {
            list.refusal.push_back(name + " " + BackupProblemText(problem));
        }
        for (const MoreOfAKind& more : backup.moreProblems) {
            list.refusal.push_back(MoreOfAKindText(name, more));
        }
        list.refusal.push_back(name + " is refused (" + std::to_string(backup.problemCount) +
                               (backup.problemCount == 1 ? " problem" : " problems") + ")");
        return;
    }
    list.wholeBackup = backup.whole();
    std::vector<int> untagged;
    for (const BackupChannel& read : backup.channels) {
        const std::string where = LineOf(name, static_cast<std::uint64_t>(read.line));
        // No units is not the same as units of 0: here the frequency is unknown, so taking the
        // channel would show it as empty.
        if (!read.units) {
            list.notes.push_back(where + "channel " + std::to_string(read.channel) +
                                 " without the scanner's channel line: its frequency is not "
                                 "known, it is not taken");
            continue;
        }
        // An empty channel is taken too: the file knows it empty, with what it holds.
        MemoryChannel channel;
        // Zero marks an empty channel and is not rounded; its tag and attributes are still read
        // below.
        if (*read.units != 0) {
            const double asRead = static_cast<double>(*read.units) / scanner::kUnitsPerMHz;
            // Units read from a file need not lie on the grid: 1550063 is 155.0063 MHz, goes to
            // 155.0050 and is held as 1550050.
            const GridPoint point = RoundToGrid(asRead);
            channel.units = UnitsOf(point.mhz);
            SayMoved(list, where, asRead, point.mhz, point.tag);
        }
        if (read.tag) {
            channel.tag = FittedTag(list, where, read);
        } else if (backup.form == BackupForm::Table) {
            // Collected for one note with channel ranges after the loop, and only for a table; the
            // other forms get no such note.
            untagged.push_back(read.channel);
        }
        if (const std::optional<ChannelAttributes>& a = read.attributes) {
            channel.trunk = a->trunk;
            // The time is kept only while the delay is on, so that every delay that is off has the
            // same value and compares equal.
            channel.delay = ChannelDelay{a->delay, a->delay ? read.delayTime : std::nullopt};
            channel.lockout = a->lockout;
            channel.attenuator = a->attenuator;
            channel.record = a->record;
            channel.tone = a->tone;
        }
        channel.mode = read.mode.value_or(ChannelMode::Auto);
        list.channels.push_back({read.channel, channel});
    }
    if (!untagged.empty()) {
        list.notes.push_back(name + ": the tag of " + ChannelsText(untagged) +
                             " is not known in it: shown without one");
    }
    if (const std::string note = BackupNotProgrammed(name, backup); !note.empty()) {
        list.notes.push_back(note);
    }
    // Empty channels were taken above, so this refuses only a file in which no line gave a
    // frequency, not even 0.
    if (list.channels.empty()) {
        list.refusal.push_back(name + ": No frequencies or invalid values");
    }
}

// ---- CHIRP's or rigmem's CSV

MemoryChannel FromListed(const ListedChannel& listed) {
    // Columns the list does not have arrive as nullopt and become the neutral value: no tag, flags
    // off, no tone, mode AUTO. Trunk and record are not set from a listed row and keep their
    // defaults.
    MemoryChannel channel;
    channel.units = UnitsOf(listed.mhz);
    channel.tag = listed.name.value_or(std::string());
    channel.lockout = listed.lockout.value_or(false);
    const bool delay = listed.delay.value_or(false);
    // As for a backup, a time beside a delay that is off is dropped.
    channel.delay = ChannelDelay{delay, delay ? listed.delayTime : std::nullopt};
    channel.attenuator = listed.attenuator.value_or(false);
    channel.tone = listed.tone.value_or(tones::kNoTone);
    channel.mode = listed.mode.value_or(ChannelMode::Auto);
    return channel;
}

void ReadCsv(const std::string& bytes, ListFormat format, const std::string& name,
             OpenedList& list) {
    list.form = ListForm::Csv;
    // Names that do not fit are changed and rows without a place are skipped instead of refusing
    // the list; the counts in fittedTags and leftOutRows let the caller tell that this happened.
    const ChannelList read =
        ReadChannelList(bytes, format, ListRules{NameRule::Fit, UnfitRows::Skip});
    // Said before the refusal test, so the skipped rows are told even when other rows refuse the
    // list.
    for (const SkippedRow& row : read.skipped) {
        list.notes.push_back(name + " " + SkippedRowText(row));
    }
    for (const MoreOfAKind& more : read.moreSkipped) {
        list.notes.push_back(MoreOfAKindText(name, more));
    }
    list.leftOutRows = read.skippedRows;
    list.inFileOrder = read.inFileOrder;
    if (read.refused()) {
        for (const RowProblem& problem : read.problems) {
            list.refusal.push_back(name + " " + RowProblemText(problem));
        }
        for (const MoreOfAKind& more : read.moreProblems) {
            list.refusal.push_back(MoreOfAKindText(name, more));
        }
        const int bad = read.badRows;
        list.refusal.push_back(name + " is refused (" + std::to_string(bad) +
                               (bad == 1 ? " bad row)" : " bad rows)"));
        return;
    }
    for (const NameChange& change : read.nameChanges) {
        list.notes.push_back(LineOf(name, static_cast<std::uint64_t>(change.line)) + "CH" +
                             ChannelField(change.channel) + " name \"" + change.from +
                             "\" becomes \"" + change.to + "\"");
        // Only names that were made to fit count; those merely put in upper case are noted below
        // but not counted.
        ++list.fittedTags;
    }
    for (const ListNote& note : read.notes) {
        const std::string where = LineOf(name, static_cast<std::uint64_t>(note.line));
        switch (note.kind) {
        case ListNote::Kind::UpperCased:
            list.notes.push_back(where + "name \"" + note.from + "\" in upper case: \"" + note.to +
                                 "\"");
            break;
        case ListNote::Kind::ToneNotTaken:
            list.notes.push_back(where + note.from +
                                 ": a tone the scanner has no code for, left out");
            break;
        case ListNote::Kind::MovedOnGrid:
            break; // every move is said with its channel below
        }
    }
    if (read.emptyChannels > 0) {
        list.notes.push_back(name + ": " + std::to_string(read.emptyChannels) +
                             (read.emptyChannels == 1 ? " row gives" : " rows give") +
                             " frequency 0, an empty channel");
    }
    for (const ListedChannel& listed : read.channels) {
        list.channels.push_back({listed.channel, FromListed(listed)});
        // The move is worked out again from the frequencies before and after, so its wording
        // matches that for TXT lists and backups.
        SayMoved(list, LineOf(name, static_cast<std::uint64_t>(listed.line)), listed.asRead,
                 listed.mhz, listed.stepTag);
    }
    for (std::string& line : NotProgrammedLines(name, read)) {
        list.notes.push_back(std::move(line));
    }
    // Skipped rows alone do not refuse a list, but a list left without a single channel is
    // refused.
    if (list.channels.empty()) {
        list.refusal.push_back(name + ": No frequencies or invalid values");
    }
}

// ---- writing

ChannelLineFields LineFields(int number, const MemoryChannel& channel) {
    // Filled by position, so the order has to follow the fields of ChannelAttributes: trunk,
    // delay, lockout, attenuator, record, tone. Tag, mode and the delay's time have no place in
    // these fields.
    return {number, channel.units,
            ChannelAttributes{channel.trunk, channel.delay.on, channel.lockout, channel.attenuator,
                              channel.record, channel.tone}};
}

std::string TagAnswer(int number, const MemoryChannel& channel) {
    // The blank is added only together with a tag, so an empty tag leaves the answer ending at the
    // channel number.
    return "TA C " + ChannelField(number) + (channel.tag.empty() ? "" : " " + channel.tag);
}

std::string BackupText(const MemoryImage& image, const BackupHeader& header) {
    std::vector<BackupChannel> rows;
    // Channel numbers start at 1. Empty channels get a row as well, which the file needs to read
    // back as whole.
    for (int number = 1; number <= scanner::kChannels; ++number) {
        const MemoryChannel& channel = image.at(number);
        const ChannelLineFields fields = LineFields(number, channel);
        BackupChannel row;
        row.channel = number;
        row.units = channel.units;
        row.tag = channel.tag;
        // The attributes and the channel line are built from the same `fields`, so the two cannot
        // disagree within a row.
        row.attributes = fields.attributes;
        row.channelLine = ChannelLineText(fields);
        row.tagLine = TagAnswer(number, channel);
        row.mode = channel.mode;
        row.delayTime = channel.delay.on ? channel.delay.time : std::nullopt;
        rows.push_back(std::move(row));
    }
    return BackupTable(header, rows);
}

std::string ChirpText(const MemoryImage& image) {
    std::vector<ScannerChannel> rows;
    for (int number = 1; number <= scanner::kChannels; ++number) {
        const MemoryChannel& channel = image.at(number);
        // Skipping an empty channel also drops any tag or flags it holds; LeftOutBy reports that
        // separately.
        if (channel.empty()) {
            continue;
        }
        ScannerChannel row;
        row.channel = number;
        row.units = channel.units;
        row.lockout = channel.lockout;
        row.name = channel.tag;
        row.trunk = channel.trunk;
        row.delay = channel.delay.on;
        row.attenuator = channel.attenuator;
        row.record = channel.record;
        row.tone = channel.tone;
        row.mode = channel.mode;
        row.delayTime = channel.delay.time;
        rows.push_back(std::move(row));
    }
    return ChirpCsv(rows);
}

std::string ReadBackText(const MemoryImage& image) {
    std::string text;
    for (int number = 1; number <= scanner::kChannels; ++number) {
        const MemoryChannel& channel = image.at(number);
        // Built from the channel line alone, for empty channels too; the units are turned back
        // into MHz for the text in front.
        text += ChannelFileLine(number, static_cast<double>(channel.units) / scanner::kUnitsPerMHz,
                                ChannelLineText(LineFields(number, channel)));
        text += "\r\n";
    }
    return text;
}

// Starts from a default FormKeeps, returned as it is for the backup table, and switches off what a
// form cannot hold. A change to what a writer puts out needs the same change here.
FormKeeps KeepsOf(SaveForm form) {
    FormKeeps keeps;
    switch (form) {
    case SaveForm::BackupTable:
        return keeps;
    case SaveForm::ChirpCsv:
        // Qualified to reach the function that takes a ListFormat, not this one for a SaveForm.
        return veldrix::KeepsOf(ListFormat::Chirp);
    case SaveForm::ReadBack:
        // The read-back line has only the number, the frequency and the channel line, and none of
        // them carries these three parts.
        keeps.tag = false;
        keeps.mode = false;
        keeps.delayTime = false;
        return keeps;
    }
    return keeps;
}

PartsHeld PartsHeldBy(const MemoryChannel& channel) {
    PartsHeld held;
    held.empty = channel.empty();
    // Compared with a fresh channel, so for one without a frequency this tells whether any other
    // part was set.
    held.anything = channel != MemoryChannel{};
    held.tag = !channel.tag.empty();
    held.mode = channel.mode != ChannelMode::Auto;
    held.delay = channel.delay.on;
    // A time counts only beside a delay that is on, as in BackupText, which writes no time
    // otherwise.
    held.delayTime = channel.delay.on && channel.delay.time.has_value();
    held.attenuator = channel.attenuator;
    held.trunk = channel.trunk;
    held.record = channel.record;
    // Codes up to kLastCode are those ToneCodes offers; a higher one can come from a file or from
    // a typed "code 150".
    held.toneAbove142 = channel.tone > tones::kLastCode;
    return held;
}

} // namespace

// A CSV is known from its head and read whole. Anything else is tried as a channel file first and
// falls back to a TXT list. Problems with the file come back as refusal lines in the result.
OpenedList OpenListFile(Files& files, const std::string& path, const std::string& name) {
    OpenedList list;
    const ExistsResult found = files.exists(path);
    if (found.failure || !found.exists) {
        list.refusal.push_back(
            name + ": " +
            (found.failure ? FailureText(*found.failure) : std::string("File not found")));
        return list;
    }
    // The head is read only up to the chunk with the first line end, which is enough to recognise
    // the format.
    Head head = ReadHead(files, path, kHeadLimit, false);
    if (head.failure) {
        list.refusal.push_back(name + ": " + FailureText(*head.failure));
        return list;
    }
    const ListFormat format = RecogniseListFormat(head.bytes);
    if (format == ListFormat::Txt) {
        if (LooksLikeChannelFile(head.bytes)) {
            Head whole = ReadHead(files, path, kChannelFileLimit, true);
            // All three must hold: a file longer than the limit was not seen to its end, a failed
            // read is incomplete, and a likely head may still belong to no known backup. Otherwise
            // the loader opens the path afresh and reports its own failures.
            if (whole.ended && !whole.failure &&
                RecogniseBackup(whole.bytes) != BackupForm::Other) {
                ReadChannelFile(whole.bytes, name, list);
                return list;
            }
        }
        ReadLines(files, path, name, head, list);
        return list;
    }
    const FileContents contents = ReadWholeFile(files, path);
    if (contents.failure) {
        list.refusal.push_back(name + ": " + FailureText(*contents.failure));
        return list;
    }
    ReadCsv(contents.bytes, format, name, list);
    return list;
}

std::string MemoryFileText(const MemoryImage& image, SaveForm form, const BackupHeader& header) {
    switch (form) {
    case SaveForm::BackupTable:
        return BackupText(image, header);
    case SaveForm::ChirpCsv:
        return ChirpText(image);
    case SaveForm::ReadBack:
        return ReadBackText(image);
    }
    // Reached only with a value outside the three forms, since each case returns.
    return {};
}

std::vector<std::string> LeftOutBy(const MemoryImage& image, SaveForm form) {
    const FormKeeps keeps = KeepsOf(form);
    LeftOutParts parts;
    for (int number = 1; number <= scanner::kChannels; ++number) {
        // `parts` gathers the counts over all channels, the empty ones included.
        CountLeftOut(keeps, PartsHeldBy(image.at(number)), parts);
    }
    const auto channels = [](int n) {
        return std::to_string(n) + (n == 1 ? " channel" : " channels");
    };
    std::vector<std::string> said;
    // Told apart from the parts below, as here the whole channel has no place, not one part of it.
    if (parts.emptyHolding > 0) {
        said.push_back("what " + channels(parts.emptyHolding) +
                       " without a frequency hold besides");
    }
    // Every pair has to deduce to the same type for the braced list to compile, so a new count
    // must be an int like the others. The order here is the order of the lines given back.
    for (const auto& [count, what] :
         {std::pair{parts.tag, "the tag"}, std::pair{parts.mode, "the mode"},
          std::pair{parts.delay, "the delay"}, std::pair{parts.delayTime, "the delay's time"},
          std::pair{parts.attenuator, "the attenuator"}, std::pair{parts.trunk, "the trunk flag"},
          std::pair{parts.record, "the record flag"},
          std::pair{parts.tone, "the tone code above 142"}}) {
        // Parts with nothing lost are passed over; a count of 1 for the tag gives "the tag of 1
        // channel".
        if (count > 0) {
            said.push_back(std::string(what) + " of " + channels(count));
        }
    }
    return said;
}

} // namespace veldrix
