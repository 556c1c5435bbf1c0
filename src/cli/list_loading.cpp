/*
 * Turns a list file or standard input into a LoadedList: the channels to program, with the texts
 * that say why it is refused, what was left unused and what else the user should know.
 * LoadListFile hands over to LoadAnyForm, which opens the input once, looks at its first bytes and
 * passes the same opened input to one of three loaders: TXT lines, a read-back file or backup, or
 * a CSV. A loader that refuses returns at once with the messages gathered so far, so the refusal
 * has to be looked at before the channels are used. The RunState paths are set before any loader
 * runs. WhatChanges later words a loaded list as a sentence on what will be programmed and what
 * stays.
 */
#include "cli/list_loading.h"

#include "channels/backup_form.h"
#include "channels/channel_names.h"
#include "channels/list_form.h"
#include "channels/list_plan.h"
#include "channels/loader.h"
#include "channels/not_programmed.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "cli/list_input.h"
#include "cli/list_notes.h"
#include "cli/messages.h"
#include "cli/transfer_support.h"
#include "platform/paths.h"
#include "transfer/reply_text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace veldrix::cli {

namespace {

// The loader's list box and Sorted box, for a list that nobody looks at: the plan
// puts the channels in order.
class QuietList : public ListView {
public:
    void clearList() override {}
    void addListEntry(const std::string&) override {}
    // The box stays unticked even with --sorted: that option goes to the planner in LoadLines, not
    // to the loader.
    bool sortedChecked() const override { return false; }
};

// `longer` says that the excerpt was cut, and the dots then stand inside the quotes: abc becomes
// "abc...".
std::string Quoted(const std::string& excerpt, bool longer) {
    return "\"" + excerpt + (longer ? "...\"" : "\"");
}

std::string LineOf(const std::string& name, std::uint64_t line) {
    return name + " line " + std::to_string(line) + ": ";
}

// "channel 7", "channels 1-40, 45": one alone is named so.
std::string Channels(const std::vector<int>& channels) {
    // The singular hangs on the number of channels, not of ranges: 1, 2 and 3 form one range but
    // are still "channels".
    return (channels.size() == 1 ? "channel " : "channels ") + ChannelRanges(channels);
}

// Every call adds a line and overwrites the status, so the status of the last call is the one that
// stands.
void Refuse(LoadedList& list, std::string why, int status = exit_code::kFileError) {
    list.refusal.push_back(std::move(why));
    list.status = status;
}

// The same for a text of the program's own made of lines (the console's, a failure's),
// the first after the file's name: each line a message of its own.
void RefuseLines(LoadedList& list, const std::string& name, std::string_view lines) {
    // With the name "list.txt" and two lines, the messages are "list.txt: " with the first line,
    // then the second line bare.
    std::string first = name + ": ";
    for (const std::string& line : TextLines(lines)) {
        Refuse(list, first + line);
        // Emptied after the first line, so that the name is not repeated on those that follow.
        first.clear();
    }
}

// Why the file could not be read at all, as the window says it.
std::optional<std::string> InputFailure(const ListInput& input) {
    // This test comes first because `opened` means something only when the file was found. A
    // failure of the lookup itself is told in its own words rather than as a missing file.
    if (input.found.failure || !input.found.exists) {
        return input.found.failure ? ErrorText(*input.found.failure) : "File not found";
    }
    // No reader means the opening failed; the fallback covers an open that gave no reason of its
    // own.
    if (!input.opened.reader) {
        return ErrorText(input.opened.failure.value_or(Failure{5, "Input/output error"}));
    }
    if (input.headFailure) {
        return ErrorText(*input.headFailure);
    }
    return std::nullopt;
}

// The order options mean nothing to a file whose rows name their channels.
bool OrderRefused(LoadedList& list, const Invocation& in, const std::string& name,
                  const char* rows) {
    // The option was not given, so there is nothing to refuse. True from here or from FromRefused
    // means the refusal is already in `list` and the caller has only to return it.
    if (!in.order) {
        return false;
    }
    // A usage status, since the options and not the file's contents are at odds. The --format txt
    // hint is for channel files alone: a forced format makes LoadAnyForm skip its test for them,
    // and the file is then read as plain lines.
    Refuse(list,
           name + ": --sorted and --file-order are for a list of frequencies; each " + rows +
               " names its own channel" +
               (list.form == ListForm::ChannelFile ? " (--format txt reads it as a TXT list)" : ""),
           exit_code::kUsage);
    return true;
}

// --from places a list in the file's order; a file whose rows name their channels has none.
bool FromRefused(LoadedList& list, const Invocation& in, const std::string& name,
                 const char* rows) {
    if (!in.firstChannel) {
        return false;
    }
    Refuse(list,
           name + ": --from is for a list in the file's order; each " + rows +
               " names its own channel",
           exit_code::kUsage);
    return true;
}

// What becomes of the tags of the rows with an empty name: the rule that applies, as
// check, write and diff say it.
std::string EmptyNameRule(const Invocation& in, bool one) {
    // For one row under diff without --keep-names this gives "its tag is cleared (16 blanks)
    // (compared so); --keep-names keeps it where the frequency stays".
    const char* its = one ? "its tag" : "their tags";
    const std::string compared = in.command == Command::Diff ? " (compared so)" : "";
    if (!in.keepNames) {
        return std::string(its) + (one ? " is" : " are") + " cleared (16 blanks)" + compared +
               "; --keep-names keeps " + (one ? "it" : "them") + " where the frequency stays";
    }
    return std::string("--keep-names: ") + its + " stay" + (one ? "s" : "") +
           " where the frequency stays and " + (one ? "is" : "are") + " cleared where it changes" +
           compared;
}

// The parts of a channel that no row of `channels` gives, in the order of ChannelPart:
// "tag", "lockout", ...
std::vector<std::string> PartsNotGiven(const std::vector<ListedChannel>& channels, bool tags) {
    // One row that gives a part is enough for it to count as given, so a list with a delay in a
    // single row is not reported as lacking delays. Tags come as a parameter because the caller
    // judges them by other means than these fields.
    bool lockout = false;
    bool delay = false;
    bool attenuator = false;
    bool mode = false;
    for (const ListedChannel& c : channels) {
        lockout = lockout || c.lockout.has_value();
        delay = delay || c.delay.has_value();
        attenuator = attenuator || c.attenuator.has_value();
        mode = mode || c.mode.has_value();
    }
    std::vector<std::string> parts;
    // The order of these pairs is the order of the words in the message.
    for (const auto& [given, part] :
         {std::pair{tags, "tag"}, std::pair{lockout, "lockout"}, std::pair{delay, "delay"},
          std::pair{attenuator, "attenuator"}, std::pair{mode, "mode"}}) {
        if (!given) {
            parts.push_back(part);
        }
    }
    return parts;
}

// What the list gives of no channel, said once: each channel keeps it as the scanner
// holds it (its mode only where its frequency stays); diff does not compare it.
void SayPartsNotGiven(LoadedList& list, const Invocation& in, const std::string& name, bool tags) {
    const std::vector<std::string> parts = PartsNotGiven(list.channels, tags);
    // Without channels every flag would stay false and the remark would be about nothing, so an
    // empty list is passed over.
    if (parts.empty() || list.channels.empty()) {
        return;
    }
    const std::string what = WordList(parts, " or ");
    // Diff sends nothing, so the wording about what the scanner keeps would not apply.
    if (in.command == Command::Diff) {
        list.remarks.push_back(name + " gives no " + what + ": not compared");
        return;
    }
    std::vector<std::string> kept;
    for (const std::string& part : parts) {
        // The mode is held back from this list because it is kept under a condition, which is
        // worded separately below.
        if (part != "mode") {
            kept.push_back(part);
        }
    }
    std::string keeps;
    if (!kept.empty()) {
        keeps = "each channel keeps the " + WordList(kept, " and ") + " the scanner holds";
        // Delay and attenuator are the two parts for which the remark adds that they are set
        // again.
        const bool resets = std::find(kept.begin(), kept.end(), "delay") != kept.end() ||
                            std::find(kept.begin(), kept.end(), "attenuator") != kept.end();
        if (resets) {
            keeps += " (what PM turns off is set again)";
        }
    }
    // Only the mode was held back above, so a shorter `kept` means the mode is among the missing
    // parts. If it is the sole one, the text starts with "each channel keeps its mode"; otherwise
    // ", and its mode" is joined to the sentence already begun.
    if (kept.size() < parts.size()) {
        keeps += kept.empty() ? "each channel keeps its mode" : ", and its mode";
        keeps += " where its frequency stays (a new frequency takes the band's)";
    }
    list.remarks.push_back(name + " gives no " + what + ": " + keeps);
}

// ---- a TXT list, through the window's loader and the plan of its lines

LoadedList LoadLines(Files& files, const Invocation& in, ListInput& input, RunState& state) {
    const std::string name = ListName(in.input);
    LoadedList list;
    list.form = ListForm::Lines;
    BufferConsole console;
    QuietList box;
    // Hands the loader the input that is already open, since standard input could not be opened a
    // second time.
    ReadListFiles served(files, in.input, input);
    LoaderContext loader{state, console, box, served};
    ListPlanner planner;
    ListReading reading;
    // The observer has to be in place before the load: the plan below is made from what the
    // planner saw while the loader read.
    reading.observer = planner.observer();
    // The loader tells the line ends by the same first line end as the head shows.
    const bool lfEnds = FirstLineEndIsLf(input.head);
    // The result is held back until the remarks and unused lines are collected, so a refused list
    // still carries them.
    const bool failed = LoadFrequencyFile(in.input, loader, reading);
    // Without --from the channels are counted from 1; any order other than Sorted, including none
    // given, means the file's order.
    const ListPlan plan =
        planner.plan(in.order == ListOrder::Sorted ? PlanOrder::Sorted : PlanOrder::File,
                     in.firstChannel.value_or(1));

    if (lfEnds) {
        list.remarks.push_back(name + ": its lines end with LF alone: read line by line");
    } else if (plan.lineFeedLines > 0) {
        list.remarks.push_back(name + ": " + std::to_string(plan.lineFeedLines) +
                               " lines hold a LF, which ends no line of a list whose first "
                               "line ends with CR");
    }
    for (const UnusedLine& line : plan.unused) {
        list.unused.push_back(LineOf(name, line.line) + UnusedText(line) + ": " +
                              Quoted(line.excerpt, line.longer));
    }
    // The plan keeps a limited number of unused lines, and the rest are told as one count for each
    // reason: 3 of a kind give "and 3 more lines, each ...", and a count of 0 gives no message.
    for (std::size_t why = 0; why < UnusedLine::kWhys; ++why) {
        const auto kind = static_cast<UnusedLine::Why>(why);
        if (const std::uint64_t more = plan.unusedNotKept(kind); more > 0) {
            list.unused.push_back(name + ": and " + std::to_string(more) +
                                  (more == 1 ? " more line, " : " more lines, each ") +
                                  UnusedKindText(kind));
        }
    }
    list.unusedLines = plan.unusedCount();
    // A row of fields refuses the list even where the window's loader takes it.
    if (failed || plan.refusal) {
        // The planner's refusal is preferred to the loader's console text because it can name the
        // line and quote it.
        if (plan.refusal) {
            Refuse(list, LineOf(name, plan.refusal->line) + RefusalText(*plan.refusal) + ": " +
                             Quoted(plan.refusal->excerpt, plan.refusal->longer));
            if (const std::string next = RefusalWayForward(*plan.refusal); !next.empty()) {
                Refuse(list, name + ": " + next);
            }
        } else {
            // The loader failed without a refusal from the planner, so its own console output is
            // the only explanation there is.
            RefuseLines(list, name, console.ConsoleText());
        }
        return list;
    }
    for (const PlannedChannel& planned : plan.channels) {
        ListedChannel channel;
        // The planner counts lines in 64 bits while the channel holds an int, so a line number
        // past 2147483647 is shown as that value instead of wrapping to a negative one.
        channel.line = static_cast<int>(std::min<std::uint64_t>(planned.line, INT32_MAX));
        channel.channel = planned.channel;
        channel.mhz = planned.mhz;
        channel.stepTag = planned.stepTag;
        channel.asRead = planned.asRead;
        list.channels.push_back(channel);
    }
    // False because nothing above sets a tag. Lockout, delay, attenuator and mode are not set
    // either, so the remark names all five parts.
    SayPartsNotGiven(list, in, name, false);
    return list;
}

// ---- a read-back file, a backup or a report: each line at its own channel

// The tag a backup gives, as it will be programmed: none when it is empty, the tag
// the scanner answered as it is (`held`), any other by the rules for a file's names:
// in upper case, and one that does not fit refused or (with --fit-names) made to fit.
void CheckTag(LoadedList& list, const Invocation& in, const std::string& name,
              ListedChannel& channel, bool held, std::vector<ListNote>& notes) {
    // Without a name there is nothing to check, and the channel's nameField stays as it was.
    if (!channel.name) {
        return;
    }
    if (channel.name->empty()) {
        // As an empty name of a CSV: cleared, or kept by --keep-names.
        channel.name.reset();
        // From here on the channel looks like a CSV row with an empty name, so the same rule
        // applies to both forms.
        channel.nameField = NameField::Empty;
        return;
    }
    // What the scanner itself answered goes back unaltered, without the upper-casing or the fit
    // test below.
    if (held) {
        return;
    }
    // The checked form replaces the tag even when no note is made; the user is told only if
    // letters were changed to upper case.
    if (const FileNameCheck check = CheckFileName(*channel.name); check.fits) {
        if (check.upperCased) {
            notes.push_back({ListNote::Kind::UpperCased, channel.line, *channel.name, check.tag});
        }
        channel.name = check.tag;
        return;
    }
    // The caller's loop goes on after this, so one run reports all the tags that do not fit and
    // not just the first.
    if (!in.fitNames) {
        Refuse(list, LineOf(name, static_cast<std::uint64_t>(channel.line)) +
                         FileNameProblem("Tag", *channel.name));
        return;
    }
    const std::string fitted = FitFileName(*channel.name);
    // Built before the name is replaced, because it quotes both the old tag and the new one.
    list.remarks.push_back(LineOf(name, static_cast<std::uint64_t>(channel.line)) + "CH" +
                           ChannelField(channel.channel) + " tag \"" + *channel.name +
                           "\" becomes \"" + fitted + "\"");
    channel.name = fitted;
}

// Reads `input.head` alone, so the caller must first have read ahead to the end of the file, as
// LoadAnyForm does.
LoadedList LoadChannelFile(const Invocation& in, const ListInput& input) {
    const std::string name = ListName(in.input);
    LoadedList list;
    list.form = ListForm::ChannelFile;
    if (OrderRefused(list, in, name, "line of a read-back file or backup") ||
        FromRefused(list, in, name, "line of a read-back file or backup")) {
        return list;
    }
    const BackupContents backup = ReadBackup(input.head);
    // The problems go straight into the refusal, and the closing Refuse adds the total and sets
    // the status. The total is a separate count because some problems may be told only in the
    // summed-up lines.
    if (!backup.problems.empty()) {
        for (const BackupProblem& problem : backup.problems) {
            list.refusal.push_back(name + " " + BackupProblemText(problem));
        }
        for (const MoreOfAKind& more : backup.moreProblems) {
            list.refusal.push_back(MoreOfAKindText(name, more));
        }
        Refuse(list, name + " is refused (" + std::to_string(backup.problemCount) +
                         (backup.problemCount == 1 ? " problem" : " problems") +
                         "): nothing was sent");
        return list;
    }
    std::vector<int> empty;
    // These point into `backup.channels`, which must not change while they are in use.
    std::vector<const BackupChannel*> unknown; // by line
    for (const BackupChannel& channel : backup.channels) {
        // No units and zero units differ: without units the frequency is unknown and the line
        // counts as unused, while 0 is a known empty channel and earns only a remark.
        if (!channel.units) {
            unknown.push_back(&channel);
        } else if (*channel.units == 0) {
            empty.push_back(channel.channel);
        }
    }
    // Sorted so that the messages follow the file from top to bottom, whatever order the channels
    // are stored in.
    std::sort(unknown.begin(), unknown.end(),
              [](const BackupChannel* a, const BackupChannel* b) { return a->line < b->line; });
    for (const BackupChannel* channel : unknown) {
        list.unused.push_back(LineOf(name, static_cast<std::uint64_t>(channel->line)) + "channel " +
                              std::to_string(channel->channel) +
                              " without the scanner's channel line: its frequency is not known, "
                              "it is left as it is");
    }
    list.unusedLines = unknown.size();
    if (!empty.empty()) {
        list.remarks.push_back(
            name + ": " + Channels(empty) +
            (empty.size() == 1 ? " is empty in it: not programmed, it keeps what it holds"
                               : " are empty in it: not programmed, they keep what they hold"));
    }
    // Every part the backup knows: frequency, tag, flags, tone, mode, delay time.
    list.channels = BackupAsList(backup);
    std::set<int> held; // tags as the scanner answered them
    for (const BackupChannel& channel : backup.channels) {
        if (TagAsAnswered(channel)) {
            held.insert(channel.channel);
        }
    }
    int emptyTags = 0;
    bool tags = false;
    std::vector<ListNote> notes;
    for (ListedChannel& channel : list.channels) {
        // Counted before CheckTag, which resets an empty name; afterwards such a channel could no
        // longer be told from one without a tag.
        emptyTags += channel.name && channel.name->empty() ? 1 : 0;
        tags = tags || channel.nameField != NameField::NoColumn;
        CheckTag(list, in, name, channel, held.count(channel.channel) > 0, notes);
    }
    if (const std::string note = BackupNotProgrammed(name, backup); !note.empty()) {
        list.remarks.push_back(note);
    }
    // The notes were made in channel order, which need not be the order of the lines.
    std::sort(notes.begin(), notes.end(),
              [](const ListNote& a, const ListNote& b) { return a.line < b.line; });
    for (std::string& line : NoteLines(name, notes)) {
        list.remarks.push_back(std::move(line));
    }
    if (emptyTags > 0) {
        list.remarks.push_back(name + ": " + std::to_string(emptyTags) +
                               (emptyTags == 1 ? " channel has" : " channels have") +
                               " an empty tag in it: " + EmptyNameRule(in, emptyTags == 1));
    }
    SayPartsNotGiven(list, in, name, tags);
    // Earlier refusals have returned already, so only tags that do not fit can lead here. CheckTag
    // refuses those only without --fit-names, which is why that option is the one suggested.
    if (list.refused()) {
        Refuse(list, name + " is refused: nothing was sent; --fit-names makes the tags fit");
        return list;
    }
    // Reached when the backup yields no channel to program, for instance when all of them are
    // empty.
    if (list.channels.empty()) {
        Refuse(list, name + ": No frequencies or invalid values");
    }
    return list;
}

// ---- CHIRP's or rigmem's CSV

// Why the list is refused, with the options that would let it through.
std::string CsvRefusal(const std::string& name, const Invocation& in, const ChannelList& read) {
    const int bad = read.badRows;
    std::string text = name + " is refused (" + std::to_string(bad) +
                       (bad == 1 ? " bad row" : " bad rows") + "): nothing was sent";
    if (read.nameProblems) {
        text += "; --fit-names makes the names fit";
    }
    // Counts the bad rows that --skip-unfit would leave out; with the option already given there
    // is nothing to suggest.
    const int unfit = read.unfitProblems();
    if (unfit > 0 && !in.skipUnfit) {
        // With 3 bad rows, all unfit, the option is said to leave them out. With 5 bad rows of
        // which 2 are unfit, it names the 2 and adds "not the others", so nobody expects the
        // option alone to be enough.
        text += unfit == bad ? std::string(unfit == 1 ? "; --skip-unfit leaves it out"
                                                      : "; --skip-unfit leaves them out")
                             : "; --skip-unfit leaves out the " + std::to_string(unfit) +
                                   " the scanner has no place for, not the others";
    }
    return text;
}

// Rows without a name: said once, since their channels keep the tag they hold.
void SayEmptyNames(LoadedList& list, const Invocation& in, const std::string& name,
                   ListFormat format, const ChannelList& read) {
    // The column is called by the heading that the given format uses, so the user can find it in
    // the file.
    const char* column = format == ListFormat::Rigmem     ? "channel_desc"
                         : format == ListFormat::Database ? "Alpha Tag"
                                                          : "Name";
    // A missing column differs from empty cells: the tags are then left alone, while an empty cell
    // follows EmptyNameRule.
    if (!read.hasNameColumn) {
        list.remarks.push_back(name + " has no " + column + " column: " +
                               (in.command == Command::Diff
                                    ? std::string("the tags are not compared")
                                    : std::string("its channels keep the tags the scanner holds")));
        return;
    }
    const auto empty = static_cast<int>(
        std::count_if(read.channels.begin(), read.channels.end(),
                      [](const ListedChannel& c) { return c.nameField == NameField::Empty; }));
    if (empty > 0) {
        list.remarks.push_back(name + ": " + std::to_string(empty) +
                               (empty == 1 ? " row has" : " rows have") + " an empty " + column +
                               ": " + EmptyNameRule(in, empty == 1));
    }
}

LoadedList LoadCsv(const Invocation& in, ListInput& input) {
    const std::string name = ListName(in.input);
    LoadedList list;
    list.form = ListForm::Csv;
    // Joins the first bytes, read already to tell the format, with what is still to come.
    const FileContents contents = ReadRest(input);
    if (contents.failure) {
        for (const std::string& line : FailureLines(*contents.failure, name)) {
            Refuse(list, line);
        }
        return list;
    }
    // The order options are refused for any CSV before it is parsed; --from has to wait until the
    // rows show whether they name their channels.
    if (OrderRefused(list, in, name, "row of a CSV list")) {
        return list;
    }
    const ChannelList read = ReadChannelList(
        contents.bytes, input.format,
        ListRules{in.fitNames ? NameRule::Fit : NameRule::Refuse,
                  in.skipUnfit ? UnfitRows::Skip : UnfitRows::Refuse, in.firstChannel.value_or(1)});
    // A refused list skips this test, so the user hears of its bad rows first. A list in file
    // order has already been placed from --from by the rules passed above.
    if (!read.inFileOrder && !read.refused() &&
        FromRefused(list, in, name, "row of this CSV list")) {
        return list;
    }
    // Skipped rows are told before the refusal is looked at, so a refused list shows them too.
    for (const SkippedRow& row : read.skipped) {
        list.unused.push_back(name + " " + SkippedRowText(row));
    }
    for (const MoreOfAKind& more : read.moreSkipped) {
        list.unused.push_back(MoreOfAKindText(name, more));
    }
    list.unusedLines = static_cast<std::uint64_t>(read.skippedRows);
    if (read.refused()) {
        for (const RowProblem& problem : read.problems) {
            list.refusal.push_back(name + " " + RowProblemText(problem));
        }
        for (const MoreOfAKind& more : read.moreProblems) {
            list.refusal.push_back(MoreOfAKindText(name, more));
        }
        // Comes last because it sums up the rows listed above it and sets the status.
        Refuse(list, CsvRefusal(name, in, read));
        return list;
    }
    for (const NameChange& change : read.nameChanges) {
        list.remarks.push_back(LineOf(name, static_cast<std::uint64_t>(change.line)) + "CH" +
                               ChannelField(change.channel) + " name \"" + change.from +
                               "\" becomes \"" + change.to + "\"");
    }
    for (std::string& line : NoteLines(name, read.notes)) {
        list.remarks.push_back(std::move(line));
    }
    if (read.emptyChannels > 0) {
        list.remarks.push_back(name + ": " + std::to_string(read.emptyChannels) +
                               (read.emptyChannels == 1 ? " row gives" : " rows give") +
                               " frequency 0, an empty channel: not programmed");
    }
    list.channels = read.channels;
    if (list.channels.empty()) {
        Refuse(list, name + ": No frequencies or invalid values");
        return list;
    }
    for (std::string& line : NotProgrammedLines(name, read)) {
        list.remarks.push_back(std::move(line));
    }
    SayEmptyNames(list, in, name, input.format, read);
    // True although the name column may be missing: SayEmptyNames has just spoken of the tags, and
    // false would mention them a second time.
    SayPartsNotGiven(list, in, name, true);
    return list;
}

} // namespace

// Used for messages only; the path itself still goes to the functions that open the file.
std::string ListName(const std::string& path) {
    return path == kStdio ? std::string("standard input") : path;
}

namespace {

LoadedList LoadAnyForm(Files& files, const Invocation& in, RunState& state) {
    // The report goes beside the list, as the window's File command has it; a list
    // from standard input has no folder of its own, so the current one serves.
    state.ListFile = in.input;
    std::error_code ec;
    // Made absolute so that a bare file name also has a folder. The form with `ec` reports a
    // failure without throwing, and the current folder then serves, as it does for standard input.
    const std::filesystem::path absolute = std::filesystem::absolute(in.input, ec);
    state.WorkDir = in.input == kStdio || ec ? std::string(".") : GetDirectory(absolute.string());
    state.OutputFile = state.WorkDir + kPathSeparator + "Output.txt";

    ListInput input = ReadListInput(files, in.input, in.format);
    // Tested ahead of every form, forced ones included, because the readers below would take the
    // text as single bytes.
    if (IsUtf16Text(input.head)) {
        LoadedList list;
        Refuse(list, ListName(in.input) + " is UTF-16 text, as a spreadsheet saves \"Unicode "
                                          "Text\": save it as \"CSV UTF-8\" or as plain text");
        return list;
    }
    // A format given with --format is taken at its word. Otherwise a cheap look at the first bytes
    // decides whether reading further ahead is worth it.
    if (input.format == ListFormat::Txt && !in.format && LooksLikeChannelFile(input.head)) {
        ReadAhead(input, kChannelFileLimit);
        // Recognition needs the complete file. One that goes on past the limit, or fails while
        // being read, is treated as a TXT list; what was read ahead stays in the head for
        // LoadLines.
        if (input.ended && !input.headFailure && RecogniseBackup(input.head) != BackupForm::Other) {
            return LoadChannelFile(in, input);
        }
    }
    // Taken before the InputFailure test, so a TXT list that cannot be opened or read is reported
    // through the loader's console text in LoadLines.
    if (input.format == ListFormat::Txt) {
        return LoadLines(files, in, input, state);
    }
    // Covers the lookup, the opening and the first bytes; a failure further on shows up in LoadCsv
    // when the rest is read.
    if (std::optional<std::string> failure = InputFailure(input)) {
        LoadedList list;
        list.form = ListForm::Csv;
        RefuseLines(list, ListName(in.input), *failure);
        return list;
    }
    return LoadCsv(in, input);
}

} // namespace

LoadedList LoadListFile(Files& files, const Invocation& in, RunState& state) {
    LoadedList list = LoadAnyForm(files, in, state);
    // Whatever the form, a frequency moved far onto its grid is said with its row.
    if (!list.refused()) {
        // Added after the loader's own remarks, and left out for a refused list, whose channels
        // will not be programmed.
        for (std::string& line : NoteLines(ListName(in.input), GridMoveNotes(list.channels))) {
            list.remarks.push_back(std::move(line));
        }
    }
    return list;
}

std::string WhatChanges(const LoadedList& list, bool onlyChanged) {
    std::vector<int> channels;
    for (const ListedChannel& channel : list.channels) {
        channels.push_back(channel.channel);
    }
    // The walk below compares one entry at a time and needs them in ascending order, with no
    // channel listed twice.
    std::sort(channels.begin(), channels.end());
    std::vector<int> others;
    // `at` points to the next listed channel. With 2 and 3 listed, 1 goes to the others, 2 and 3
    // each move `at` on, and everything from 4 up goes to the others because the list is used up.
    for (int channel = 1, at = 0; channel <= scanner::kChannels; ++channel) {
        if (at < static_cast<int>(channels.size()) &&
            channels[static_cast<std::size_t>(at)] == channel) {
            ++at;
        } else {
            others.push_back(channel);
        }
    }
    // With `onlyChanged` the listed channels are candidates, and those that already match the list
    // are not programmed.
    std::string text =
        onlyChanged ? "programs those of " + Channels(channels) + " that differ from the list"
                    : "programs " + Channels(channels);
    // A CSV has rows that are left out, the other forms have lines that are skipped: 2 unused rows
    // give "; 2 rows left out, see above". The details are in the messages collected in `unused`.
    if (list.unusedLines > 0) {
        const bool rows = list.form == ListForm::Csv;
        text += "; " + std::to_string(list.unusedLines) +
                (list.unusedLines == 1 ? rows ? " row left out" : " line skipped"
                 : rows                ? " rows left out"
                                       : " lines skipped") +
                ", see above";
    }
    // Left out when the list covers every channel of the scanner.
    if (!others.empty()) {
        text += "; " + Channels(others) +
                (others.size() == 1 ? " keeps what it holds" : " keep what they hold");
    }
    return text;
}

} // namespace veldrix::cli
