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
#include "memory/restore_plan.h"

#include <algorithm>

namespace veldrix::cli {

namespace {

// Says, once each, what the plan leaves as it is on the scanner, and what its clear
// takes away that the backup does not put back.
void SayWhatIsNotRestored(Environment& env, const RestorePlan& plan, bool backedUp) {
    // The clear is what takes the tags away, so a plan without one says nothing here. The pointer
    // to the backup just taken is added only when there is one: with backups turned off, these
    // tags are not kept by this run.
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
    // The count picks the grammar: one entry gives "is not restored ... sets it", two give "A and
    // B are not restored ... sets them".
    if (!plan.notSettable.empty()) {
        Say(env.err,
            WordList(plan.notSettable, " and ") +
                (plan.notSettable.size() > 1 ? " are not restored: no documented command sets them"
                                             : " is not restored: no documented command sets it"));
    }
}

// The window's CLEAR, waiting for its answer. 0 when the scanner took it.
int ClearScanner(Session& session, Transfers& transfers) {
    Environment& env = session.env();
    // The first stop signal is enough to end the wait here, while a channel transfer under way is
    // closed at once only by the second. The veldrix:: is needed to name the outer function, since
    // this one has the same name.
    const ClearDone done =
        veldrix::ClearScanner(transfers, [&env] { return env.stop.count() > 0; });
    // Looked at before how the clear ended: with the device gone the status is kNoScanner whatever
    // `done.end` says, and the user is told of the device and not of a silent radio.
    if (session.deviceGone()) {
        SayGone(env.err, session);
        return exit_code::kNoScanner;
    }
    switch (done.end) {
    case ClearDone::End::Cleared:
        return exit_code::kDone;
    case ClearDone::End::Stopped:
        Say(env.err, "stopped");
        return StopStatus(env);
    case ClearDone::End::NotAnswering:
        Say(env.err, "RADIO NOT ANSWERING");
        return exit_code::kNoScanner;
    // The only end that leaves the switch: the scanner did answer, so its own words are shown
    // below as the reason.
    case ClearDone::End::NotCleared:
        break;
    }
    Say(env.err, "the scanner did not clear its channels; it answered:");
    SayLines(env.err, done.answer);
    return exit_code::kNotDone;
}

// After a clear, the channels that now hold nothing though the backup gives them a
// frequency, said in plain words with how to finish.
void SayEmptied(Environment& env, const RestorePlan& plan, const std::vector<int>& programmed,
                const std::string& backup, bool surely) {
    // `programmed` is what was sent since the clear. It is empty when the clear itself failed, and
    // holds the channels of the transfer when that was cut short, so those already put back need
    // not be reported as lost.
    const std::vector<int> empty = LeftEmpty(plan, programmed);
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

// Reads back what was restored; the channels that differ go to standard output.
int Verify(Session& session, Transfers& transfers, const std::vector<WantedChannel>& checked) {
    // The status tells three failures apart: the read-back's own when channels could not be read,
    // kFileError when the results could not be written out, and kVerifyFailed when the scanner
    // answered but holds something else. Only the last is a finding about the restore.
    Environment& env = session.env();
    const Checked read = ReadBack(session, transfers, checked, "restored", false);
    if (read.status != exit_code::kDone) {
        Say(env.err, "the channels could not all be read back: the restore is not verified");
        return read.status;
    }
    // ReadBack's differing channels go to standard output, so a failed flush means the list may
    // have been lost. That ends the check before a verdict is given on standard error.
    if (const MaybeFailure failure = FlushResults(env.out)) {
        SayFileFailure(env, *failure, kStdio);
        return exit_code::kFileError;
    }
    const std::vector<Difference> wrong = ProgrammedDifferences(read.differing);
    // The verdict rests on what ProgrammedDifferences returns and not on the whole of
    // `read.differing`, so a difference it drops does not fail the restore.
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

// The steps are ordered so that what can fail without harm comes first: the source is read, the
// user asked and the backup folder checked before the session connects, and the scanner's own
// backup is taken before the clear. After the clear an early return leaves channels empty, which
// is why those paths call SayEmptied.
int RunRestore(Environment& env, const Invocation& in) {
    int refused = exit_code::kDone;
    const std::optional<ChosenBackup> source = ReadRestoreSource(env, in, refused);
    if (!source) {
        return refused;
    }
    // `path` and `backup` point into `source`, which therefore has to stay alive and unmoved until
    // the function returns.
    const std::string* path = &source->path;
    const BackupContents& backup = source->loaded.contents;

    // The last argument tells whether standard input carried the backup itself, in which case it
    // has been read already and holds no answer to the question.
    Confirmation confirmation(env.terminal, env.err, in.yes, *path == kStdio);
    if (int asked =
            AskToChange(env, confirmation, "restore", source->question, "nothing was restored")) {
        return asked;
    }
    // Asked before connecting, so that a backup that cannot be written is found out before the
    // scanner is polled for all its channels.
    if (!in.noBackup && !BackupCanBeMade(env, {})) {
        Say(env.err, "nothing was restored");
        return exit_code::kFileError;
    }
    Session session(env, in);
    // The session keeps the address of `confirmation`, which is declared before it and so is
    // destroyed after it. Swapping the two declarations would break that.
    session.messages().setConfirmation(&confirmation);
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }
    Transfers transfers(session);
    // Stays empty when no backup is taken; `known` below keeps that from being read as a scanner
    // holding nothing.
    std::vector<BackupChannel> held; // what the scanner held, by its own backup
    if (!in.noBackup) {
        TakenBackup taken = TakeBackup(session, transfers, {}, {kWhyRestore, RecordedPath(*path)},
                                       "nothing was restored");
        // Without a whole backup of its own the restore goes no further: past this point the old
        // contents may be overwritten.
        if (taken.status != exit_code::kDone) {
            return taken.status;
        }
        held = std::move(taken.channels);
    }

    const RestorePlan plan = PlanRestore(backup);
    SayWhatIsNotRestored(env, plan, !in.noBackup);
    if (plan.clears) {
        // A clear that was stopped or not answered may still have happened, so the warning says
        // "may be cleared" and counts no channel as put back.
        if (int status = ClearScanner(session, transfers)) {
            SayEmptied(env, plan, {}, *path, false);
            return status;
        }
    }
    // After a clear the scanner's contents follow from the plan, and the backup just taken no
    // longer describes them. Without a clear that backup is the best knowledge there is.
    const HeldChannels before = plan.clears ? Cleared(plan) : HeldOf(held);
    // Null means that nothing is known of what the scanner holds, which is the case only with no
    // clear and no backup. An empty `before` would claim knowledge that nobody has.
    const HeldChannels* known = plan.clears || !in.noBackup ? &before : nullptr;
    const PlannedChannels planned = PlanList(plan.rows, known, WantRules{}, PlanRules{});
    const std::vector<int> channels = ChannelsOf(plan.rows);
    const Sent sent = SendPlans(session, transfers, planned, "");
    // A transfer cut short is not verified. After a clear the channels it did reach are passed on,
    // so that the warning can name the others; here the clear is certain, since ClearScanner
    // returned 0.
    if (sent.transfer.end != TransferOutcome::End::Done) {
        if (plan.clears) {
            SayEmptied(env, plan, sent.transfer.channels, *path, true);
        }
        return sent.status;
    }
    // A transfer that ran to its end may still have had single parts refused or unanswered. Those
    // are gathered here, and they do not stop the verify that follows.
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
        // Kept and not returned: the read-back still runs, and its status is combined with this
        // one, so a refusal is not hidden by a verify that passes.
        status = NotTakenStatus(notTaken);
    }
    // What the scanner must hold: the channels restored, and those the clear emptied.
    return exit_code::Combine(
        status, Verify(session, transfers, RestoredToCompare(planned, plan, known, notTaken)));
}

} // namespace veldrix::cli
