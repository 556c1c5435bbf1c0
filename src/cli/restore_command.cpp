// restore: the scanner put back as a backup shows it. Its own backup first, then (for
// a backup that knows every channel) a clear, each channel's frequency and tag, and a
// read of what was restored to compare.
#include "channels/backup_form.h"
#include "channels/not_programmed.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "cli/backup_file.h"
#include "cli/backup_folder.h"
#include "cli/backup_taking.h"
#include "cli/commands.h"
#include "cli/comparison.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/refusals.h"
#include "cli/restore_input.h"
#include "cli/stdio_files.h"
#include "cli/transfer_support.h"

#include <algorithm>

namespace veldrix::cli {

namespace {

// What the backup asks of the scanner, and what of it cannot be done.
struct Plan {
    bool clears = false;                // it knows every channel: what it shows empty must be
    std::vector<ListedChannel> program; // frequency (on its grid) and, where known, tag
    std::vector<ListedChannel> compare; // what the scanner must hold afterwards
    std::vector<int> leftAlone;         // empty in a backup that does not clear: left as they are
    std::vector<int> notKnown;          // the backup does not know their frequency
    std::vector<int> tagsOfEmpty;       // a tag on a channel without a frequency: no PM to go with
    std::string notSettable;            // "lockout of 12 channels and tone of 3"
    bool severalNotSettable = false;    // more than one of them
    bool noTags = false;                // the backup holds no tags (an earlier TXT backup)
    std::vector<int> emptyTags;         // not cleared: an empty tag, which nothing sets
};

Plan PlanOf(const BackupContents& backup) {
    Plan plan;
    plan.clears = WholeBackup(backup);
    plan.noTags = std::none_of(backup.channels.begin(), backup.channels.end(),
                               [](const BackupChannel& c) { return c.tag.has_value(); });
    // "lockout of 12 channels and tone of 3"
    const std::vector<std::string> notSettable = UnsetAttributes(backup.channels, false, false);
    plan.notSettable = WordList(notSettable, " and ");
    plan.severalNotSettable = notSettable.size() > 1;
    for (const BackupChannel& c : backup.channels) {
        if (!c.units) {
            plan.notKnown.push_back(c.channel);
            continue;
        }
        if (*c.units == 0) {
            const bool tagOfEmpty = !c.tag.value_or("").empty();
            if (tagOfEmpty) {
                plan.tagsOfEmpty.push_back(c.channel);
            }
            if (plan.clears) {
                // After the clear it holds nothing, its tag none either; a tag the backup
                // gives it is not restored, so its tag is not among what is verified.
                plan.compare.push_back(
                    {c.line, c.channel, 0.0, scanner::kTag5k,
                     c.tag && !tagOfEmpty ? std::optional<std::string>("") : std::nullopt});
            } else {
                plan.leftAlone.push_back(c.channel);
            }
        }
    }
    for (const ListedChannel& listed : BackupAsList(backup)) {
        plan.program.push_back(listed);
        plan.compare.push_back(listed);
        if (!plan.clears && listed.name && listed.name->empty()) {
            // No command is known to clear a tag: what the channel holds is told, not compared.
            plan.emptyTags.push_back(listed.channel);
            plan.compare.back().name.reset();
        }
    }
    std::sort(plan.compare.begin(), plan.compare.end(),
              [](const ListedChannel& a, const ListedChannel& b) { return a.channel < b.channel; });
    return plan;
}

// Says, once each, what the plan leaves as it is on the scanner, and what its clear
// takes away that the backup does not put back.
void SayWhatIsNotRestored(Environment& env, const Plan& plan, bool backedUp) {
    if (plan.clears && plan.noTags) {
        Say(env.err, std::string("the backup holds no tags: the clear takes away every tag the "
                                 "scanner holds") +
                         (backedUp ? " (they are in the backup just taken)" : ""));
    }
    if (!plan.notKnown.empty()) {
        Say(env.err, "the backup does not know what channels " + ChannelRanges(plan.notKnown) +
                         " held: they are left as they are on the scanner");
    }
    if (!plan.leftAlone.empty()) {
        Say(env.err, "empty in the backup, left as they are on the scanner: channels " +
                         ChannelRanges(plan.leftAlone));
    }
    if (!plan.tagsOfEmpty.empty()) {
        Say(env.err, "the tags of channels " + ChannelRanges(plan.tagsOfEmpty) +
                         ", which hold no frequency, are not restored");
    }
    if (!plan.notSettable.empty()) {
        Say(env.err, plan.notSettable + (plan.severalNotSettable
                                             ? " are not restored: no documented command sets them"
                                             : " is not restored: no documented command sets it"));
    }
}

// The window's CLEAR, waiting for its answer. 0 when the scanner took it.
int ClearScanner(Session& session) {
    Environment& env = session.env();
    session.panel().OnClearClick(); // its question is answered already
    const bool complete = session.awaitAnswers();
    if (session.deviceGone()) {
        SayGone(env.err, session);
        return exit_code::kNoScanner;
    }
    if (env.stop.count() > 0 && !complete) {
        Say(env.err, "stopped");
        return StopStatus(env);
    }
    if (!complete) {
        Say(env.err, "RADIO NOT ANSWERING");
        return exit_code::kNoScanner;
    }
    if (session.console().ConsoleText().rfind("OK", 0) != 0) {
        Say(env.err, "the scanner did not clear its channels; it answered:");
        SayLines(env.err, session.console().ConsoleText());
        return exit_code::kNotDone;
    }
    return exit_code::kDone;
}

// After a clear, the channels that now hold nothing though the backup gives them a
// frequency, said in plain words with how to finish.
void SayEmptied(Environment& env, const Plan& plan, const std::vector<int>& programmed,
                const std::string& backup, bool surely) {
    std::vector<int> empty;
    for (const ListedChannel& listed : plan.program) {
        if (std::find(programmed.begin(), programmed.end(), listed.channel) == programmed.end()) {
            empty.push_back(listed.channel);
        }
    }
    if (empty.empty()) {
        return;
    }
    Say(env.err, std::string(surely ? "the scanner was cleared" : "the scanner may be cleared") +
                     ": channels " + ChannelRanges(empty) + ", which the backup holds, are " +
                     (surely ? "now" : "perhaps") +
                     " empty; running the same restore again "
                     "finishes the job: veldrix-cli restore " +
                     backup);
}

// The tags to program with the channels: those the backup knows and that say
// something (no command is known to clear a tag).
TagTexts TagsOf(const std::vector<ListedChannel>& channels) {
    TagTexts tags;
    for (const ListedChannel& listed : channels) {
        if (listed.name && !listed.name->empty()) {
            tags[listed.channel] = *listed.name;
        }
    }
    return tags;
}

// Reads back what was restored; the channels that differ go to standard output.
int Verify(Session& session, Transfers& transfers, const Plan& plan) {
    Environment& env = session.env();
    Held read;
    const TagReading tags = plan.emptyTags.empty() ? TagsFor(plan.compare) : TagReading::Read;
    if (int status = ReadFrequencies(session, transfers, ChannelsOf(plan.compare), "verifying",
                                     read, tags)) {
        Say(env.err, "the channels could not all be read back: the restore is not verified");
        return status;
    }
    std::vector<int> tagged;
    for (int channel : plan.emptyTags) {
        if (!read.tags[channel].empty()) {
            tagged.push_back(channel);
        }
    }
    if (!tagged.empty()) {
        Say(env.err, "channels " + ChannelRanges(tagged) +
                         " hold a tag that the backup shows empty: no documented command clears "
                         "a tag, so theirs is left");
    }
    const std::vector<Difference> differing = Differing(plan.compare, read);
    std::vector<int> channels;
    for (const Difference& d : differing) {
        channels.push_back(d.listed->channel);
        for (const std::string& line : DifferenceLines(d, read, "restored")) {
            env.out << line << "\n";
        }
    }
    if (const MaybeFailure failure = FlushResults(env.out)) {
        SayFileFailure(env, *failure, kStdio);
        return exit_code::kFileError;
    }
    if (!differing.empty()) {
        Say(env.err, "verify failed: channels " + ChannelRanges(channels) +
                         " do not hold what the backup shows (compared " +
                         WhatIsCompared(plan.compare) + ")");
        return exit_code::kVerifyFailed;
    }
    Say(env.err, "verified " + WhatIsCompared(plan.compare) +
                     ": the scanner holds them as the backup shows them");
    return exit_code::kDone;
}

} // namespace

int RunRestore(Environment& env, const Invocation& in) {
    int refused = exit_code::kDone;
    const std::optional<RestoreSource> source = ReadRestoreSource(env, in, refused);
    if (!source) {
        return refused;
    }
    const std::string* path = &source->path;
    const BackupContents& backup = source->loaded.contents;

    Confirmation confirmation(env.terminal, env.err, in.yes, *path == kStdio);
    if (int asked =
            AskToChange(env, confirmation, "restore", source->question, "nothing was restored")) {
        return asked;
    }
    if (!in.noBackup && !BackupCanBeMade(env, {})) {
        Say(env.err, "nothing was restored");
        return exit_code::kFileError;
    }
    Session session(env, in);
    session.messages().setConfirmation(&confirmation);
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }
    Transfers transfers(session);
    if (!in.noBackup) {
        if (const int status =
                TakeBackup(session, transfers, in, {}, {kWhyRestore, RecordedPath(*path)},
                           "nothing was restored")
                    .status) {
            return status;
        }
    }

    const Plan plan = PlanOf(backup);
    SayWhatIsNotRestored(env, plan, !in.noBackup);
    if (plan.clears) {
        if (int status = ClearScanner(session)) {
            SayEmptied(env, plan, {}, *path, false);
            return status;
        }
    }
    RunState& state = session.state();
    PutInTable(state, plan.program);
    state.OutputFile.clear(); // a restore writes no report
    const std::vector<int> channels = ChannelsOf(plan.program);
    const TransferOutcome outcome = transfers.program(channels, TagsOf(plan.program));
    if (outcome.end != TransferOutcome::End::Done) {
        const int status = ReportEnd(session, outcome);
        SayProgrammed(session, channels, outcome.channels);
        if (plan.clears) {
            SayEmptied(env, plan, outcome.channels, *path, true);
        }
        return status;
    }
    const TagTexts tags = TagsOf(plan.program);
    const std::vector<NotTaken> notTaken = NotTakenOf(state.Channels, channels, outcome, tags);
    const std::string where = plan.clears ? " on a cleared scanner" : "";
    int status = exit_code::kDone;
    if (notTaken.empty()) {
        Say(env.err, "restored " + std::to_string(channels.size()) + " channels" + where);
    } else {
        Say(env.err, "sent " + std::to_string(channels.size()) + " channels" + where +
                         ", but the scanner did not take them all:");
        for (const std::string& line : NotTakenLines(notTaken)) {
            Say(env.err, line);
        }
        status = NotTakenStatus(notTaken);
    }
    return exit_code::Combine(status, Verify(session, transfers, plan));
}

} // namespace veldrix::cli
