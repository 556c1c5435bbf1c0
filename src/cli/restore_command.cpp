// restore: the scanner put back as a backup shows it. Its own backup first, then (for
// a backup that knows every channel) a clear, each channel's every part the backup
// knows (frequency, tag, mode, lockout, delay, attenuator), and a read of what was
// restored to compare.
#include "channels/backup_form.h"
#include "channels/not_programmed.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "cli/backup_taking.h"
#include "cli/commands.h"
#include "cli/comparison.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/planned_writes.h"
#include "cli/refusals.h"
#include "cli/restore_input.h"
#include "cli/stdio_files.h"
#include "cli/transfer_support.h"
#include "memory/backup_file.h"
#include "memory/backup_folder.h"

#include <algorithm>

namespace veldrix::cli {

namespace {

// What the backup asks of the scanner, and what of it cannot be done.
struct Plan {
    bool clears = false;                // it knows every channel: what it shows empty must be
    std::vector<ListedChannel> rows;    // the channels it gives a frequency, every part known
    std::vector<ListedChannel> emptied; // empty after the clear, as the backup shows them
    std::vector<int> leftAlone;         // empty in a backup that does not clear: left as they are
    std::vector<int> notKnown;          // the backup does not know their frequency
    std::vector<int> tagsOfEmpty;       // a tag on a channel without a frequency: no PM to go with
    std::string notSettable;            // "trunk of 2 channels and tone of 3"
    bool severalNotSettable = false;    // more than one of them
    bool noTags = false;                // the backup holds no tags (an earlier TXT backup)
    std::vector<int> noMode;            // programmed, their mode not known to the backup
    std::vector<int> noDelayTime;       // their delay on, its time not known to the backup
};

// What no documented command sets: the trunk and record flags and the tone of every
// channel, and the flags of channels left empty (nothing is programmed there).
std::vector<std::string> NotSettable(const BackupContents& backup) {
    std::vector<BackupChannel> counted;
    for (const BackupChannel& c : backup.channels) {
        if (!c.attributes) {
            continue;
        }
        BackupChannel kept = c;
        if (c.units.value_or(0) != 0) {
            kept.attributes->lockout = false;
            kept.attributes->delay = false;
            kept.attributes->attenuator = false;
        }
        counted.push_back(kept);
    }
    return UnsetAttributes(counted, false, false, true);
}

Plan PlanOf(const BackupContents& backup) {
    Plan plan;
    plan.clears = WholeBackup(backup);
    plan.noTags = std::none_of(backup.channels.begin(), backup.channels.end(),
                               [](const BackupChannel& c) { return c.tag.has_value(); });
    const std::vector<std::string> notSettable = NotSettable(backup);
    plan.notSettable = WordList(notSettable, " and ");
    plan.severalNotSettable = notSettable.size() > 1;
    for (const BackupChannel& c : backup.channels) {
        if (!c.units) {
            plan.notKnown.push_back(c.channel);
            continue;
        }
        if (*c.units != 0) {
            if (!c.mode) {
                plan.noMode.push_back(c.channel);
            }
            if (c.attributes && c.attributes->delay && !c.delayTime) {
                plan.noDelayTime.push_back(c.channel);
            }
            continue;
        }
        const bool tagOfEmpty = !c.tag.value_or("").empty();
        if (tagOfEmpty) {
            plan.tagsOfEmpty.push_back(c.channel);
        }
        if (plan.clears) {
            // After the clear it holds nothing, its tag none either; a tag the backup
            // gives it is not restored, so its tag is not among what is verified.
            ListedChannel empty;
            empty.line = c.line;
            empty.channel = c.channel;
            empty.stepTag = scanner::kTag5k;
            if (c.tag && !tagOfEmpty) {
                empty.name = std::string();
                empty.nameField = NameField::Given;
            }
            plan.emptied.push_back(empty);
        } else {
            plan.leftAlone.push_back(c.channel);
        }
    }
    plan.rows = BackupAsList(backup);
    return plan;
}

// What the scanner holds once AC has cleared it: every channel empty, without a tag,
// every flag off, the band's mode.
HeldChannels Cleared(const Plan& plan) {
    HeldChannels held;
    for (const std::vector<ListedChannel>* rows : {&plan.rows, &plan.emptied}) {
        for (const ListedChannel& row : *rows) {
            HeldChannel& h = held[row.channel];
            h.units = 0;
            h.tag = std::string();
            h.attributes = ChannelAttributes{};
            h.mode = ChannelMode::Auto;
        }
    }
    return held;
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
    if (!plan.noMode.empty()) {
        Say(env.err, "the backup does not know the mode of channels " + ChannelRanges(plan.noMode) +
                         ": PM gives them the band's");
    }
    if (!plan.noDelayTime.empty()) {
        Say(env.err, "the backup does not know the delay time of channels " +
                         ChannelRanges(plan.noDelayTime) +
                         ": their delay is turned on with the scanner's own (DLN)");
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
    for (const ListedChannel& listed : plan.rows) {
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

// Reads back what was restored; the channels that differ go to standard output. A
// part the scanner refused is said with its refusal already: not counted again.
int Verify(Session& session, Transfers& transfers, const std::vector<WantedChannel>& compare,
           const std::vector<NotTaken>& refused) {
    Environment& env = session.env();
    std::vector<WantedChannel> checked = compare;
    for (WantedChannel& w : checked) {
        for (const NotTaken& item : refused) {
            if (item.channel != w.channel || item.answer.empty()) {
                continue;
            }
            switch (item.step) {
            case PlanStep::Mode:
                w.mode.reset();
                break;
            case PlanStep::Lockout:
                w.lockout.reset();
                break;
            case PlanStep::Delay:
                w.delay.reset();
                break;
            case PlanStep::Attenuator:
                w.attenuator.reset();
                break;
            default:
                break;
            }
        }
    }
    const Checked read = ReadBack(session, transfers, checked, "restored", false);
    if (read.status != exit_code::kDone) {
        Say(env.err, "the channels could not all be read back: the restore is not verified");
        return read.status;
    }
    if (const MaybeFailure failure = FlushResults(env.out)) {
        SayFileFailure(env, *failure, kStdio);
        return exit_code::kFileError;
    }
    const std::vector<Difference> wrong = ProgrammedDifferences(read.differing);
    if (!wrong.empty()) {
        std::vector<int> channels;
        for (const Difference& d : wrong) {
            channels.push_back(d.wanted->channel);
        }
        Say(env.err, "verify failed: channels " + ChannelRanges(channels) +
                         " do not hold what the backup shows (compared " + read.compared + ")");
        return exit_code::kVerifyFailed;
    }
    Say(env.err, "verified " + read.compared + ": the scanner holds them as the backup shows them");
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
    std::vector<BackupChannel> held; // what the scanner held, by its own backup
    if (!in.noBackup) {
        TakenBackup taken = TakeBackup(session, transfers, {}, {kWhyRestore, RecordedPath(*path)},
                                       "nothing was restored");
        if (taken.status != exit_code::kDone) {
            return taken.status;
        }
        held = std::move(taken.channels);
    }

    const Plan plan = PlanOf(backup);
    SayWhatIsNotRestored(env, plan, !in.noBackup);
    if (plan.clears) {
        if (int status = ClearScanner(session)) {
            SayEmptied(env, plan, {}, *path, false);
            return status;
        }
    }
    const HeldChannels before = plan.clears ? Cleared(plan) : HeldOf(held);
    const HeldChannels* known = plan.clears || !in.noBackup ? &before : nullptr;
    PlannedChannels planned;
    planned.wanted = WantAll(plan.rows, known, WantRules{});
    planned.plans = PlanChannels(planned.wanted, known, PlanRules{});
    const std::vector<int> channels = ChannelsOf(plan.rows);
    const Sent sent = SendPlans(session, transfers, planned, "");
    if (sent.transfer.end != TransferOutcome::End::Done) {
        if (plan.clears) {
            SayEmptied(env, plan, sent.transfer.channels, *path, true);
        }
        return sent.status;
    }
    const std::vector<NotTaken> notTaken = NotTakenOf(planned.plans, sent.transfer);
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
    // What the scanner must hold: the channels restored, and those the clear emptied.
    std::vector<WantedChannel> compare = planned.wanted;
    // An emptied channel is compared in what the backup gives it: its frequency, its tag.
    for (const WantedChannel& w : WantAll(plan.emptied, known, WantRules{false, false})) {
        compare.push_back(w);
    }
    std::sort(compare.begin(), compare.end(),
              [](const WantedChannel& a, const WantedChannel& b) { return a.channel < b.channel; });
    return exit_code::Combine(status, Verify(session, transfers, compare, notTaken));
}

} // namespace veldrix::cli
