// write: the scanner backed up, then programmed from a list, every part the list gives
// (frequency, tag, mode, lockout, delay, attenuator) and only the lines needed, then
// optionally verified.
#include "channels/list_writers.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "cli/backup_taking.h"
#include "cli/commands.h"
#include "cli/comparison.h"
#include "cli/exit_codes.h"
#include "cli/file_checks.h"
#include "cli/list_output.h"
#include "cli/messages.h"
#include "cli/planned_writes.h"
#include "cli/transfer_support.h"
#include "transfer/reply_text.h"

#include <algorithm>
#include <map>
#include <memory>

namespace veldrix::cli {

namespace {

// The files named on the command line that write reads or writes: none written may
// be another of them.
std::vector<NamedFile> NamedFiles(const Invocation& in, const std::string& report) {
    std::vector<NamedFile> files = {{"the list", in.input, false}, {"the report", report, true}};
    if (!in.noBackup && in.backup) {
        files.push_back({"the backup", *in.backup, true});
    }
    return files;
}

// write's steps, in the order RunWrite takes them. Each returns its status (0: go
// on) and what it did; where several statuses meet, exit_code::Combine says which wins.

struct BackedUp {
    int status = exit_code::kDone;
    HeldChannels read; // what the scanner held, all its channels, every part
};

// All channels read and saved, with every part. Whole, or said not to be: then
// nothing may be programmed.
BackedUp BackUp(Session& session, Transfers& transfers, const Invocation& in) {
    const TakenBackup taken =
        TakeBackup(session, transfers, BackupPlace{in.backup}, {kWhyWrite, RecordedPath(in.input)},
                   "nothing was programmed");
    return BackedUp{taken.status, HeldOf(taken.channels)};
}

struct Planned {
    int status = exit_code::kDone;
    PlannedChannels channels;
};

// The channels of the rows that give an empty name.
std::vector<int> EmptyNamed(const std::vector<ListedChannel>& list) {
    std::vector<int> channels;
    for (const ListedChannel& row : list) {
        if (!row.name && row.nameField == NameField::Empty) {
            channels.push_back(row.channel);
        }
    }
    return channels;
}

// What each row must hold and the lines that make it so, by what the backup read or,
// with --only-changed and no backup, by a read of the list's channels; without either,
// by the list alone, but for the rows whose empty name --keep-names keeps: their
// channels' lines are read, since a tag kept on a new frequency would name another
// station. With --only-changed, which channels differ is said.
Planned PlanWrite(Session& session, Transfers& transfers, const Invocation& in,
                  const std::vector<ListedChannel>& list, const BackedUp* backup) {
    Environment& env = session.env();
    Planned planned;
    HeldChannels read;
    const HeldChannels* held = backup != nullptr ? &backup->read : nullptr;
    const bool readAll = held == nullptr && in.onlyChanged;
    const std::vector<int> toRead = readAll                           ? ChannelsOf(list)
                                    : held == nullptr && in.keepNames ? EmptyNamed(list)
                                                                      : std::vector<int>{};
    if (readAll || !toRead.empty()) {
        // Those read for their frequency alone: with their modes and delay times too, which
        // the write keeps where the list gives none.
        const ReadParts parts = in.onlyChanged
                                    ? PartsToRead(list, WantRules{in.keepNames})
                                    : ReadParts{.tags = false, .modes = true, .delayTimes = true};
        planned.status = ReadHeld(session, transfers, Stage::Kind::Compare, toRead, read, parts);
        if (planned.status != exit_code::kDone) {
            Say(env.err, "nothing was programmed");
            return planned;
        }
        held = &read;
    }
    PlannedChannels& channels = planned.channels;
    channels = PlanList(list, held, WantRules{in.keepNames}, PlanRules{in.onlyChanged});
    if (in.onlyChanged) {
        std::vector<int> differing;
        for (const ChannelPlan& plan : channels.plans) {
            differing.push_back(plan.channel);
        }
        Say(env.err, std::to_string(differing.size()) + " of " + std::to_string(list.size()) +
                         " channels differ: " + ChannelRanges(differing) +
                         " (compared: " + WhatIsCompared(channels.wanted) + ")");
        if (const std::string note = NotProgrammedNote(Differing(channels.wanted, *held));
            !note.empty()) {
            Say(env.err, note);
        }
    }
    SayWhatPlansDo(env, channels, held);
    return planned;
}

// Reads each programmed channel back and lists what differs from what was sent; with
// `unprogrammed`, also the tone that differs from the list (said once a run:
// --only-changed has said it already).
int Verify(Session& session, Transfers& transfers, const std::vector<WantedChannel>& sent,
           bool unprogrammed) {
    Environment& env = session.env();
    const Checked checked = ReadBack(session, transfers, sent, "sent", unprogrammed);
    if (checked.status != exit_code::kDone) {
        Say(env.err, "the channels could not all be read back: the verify is not complete");
        return checked.status;
    }
    env.out.flush();
    const std::vector<Difference> wrong = ProgrammedDifferences(checked.differing);
    int status = exit_code::kDone;
    if (wrong.empty()) {
        Say(env.err, "verified " + checked.compared + ": the scanner holds them as sent");
    } else {
        Say(env.err, "verify failed: " + std::to_string(wrong.size()) + " of " +
                         std::to_string(sent.size()) + " channels differ (compared " +
                         checked.compared + ")");
        status = exit_code::kVerifyFailed;
    }
    if (unprogrammed) {
        if (const std::string note = NotProgrammedNote(checked.differing); !note.empty()) {
            Say(env.err, note);
        }
    }
    return status;
}

} // namespace

int RunWrite(Environment& env, const Invocation& in) {
    Session session(env, in);
    const LoadedList loaded = LoadList(session, in);
    if (loaded.refused()) {
        return loaded.status;
    }
    const std::vector<ListedChannel>& list = loaded.channels;
    const std::string report = in.report.value_or(session.state().OutputFile);
    if (std::optional<std::string> clash = Clash(NamedFiles(in, report))) {
        Say(env.err, *clash + ": nothing was programmed");
        return exit_code::kUsage;
    }
    Confirmation confirmation(env.terminal, env.err, in.yes, in.input == kStdio);
    session.messages().setConfirmation(&confirmation);
    if (int status = AskToChange(env, confirmation, "write",
                                 "write " + WhatChanges(loaded, in.onlyChanged) + ". Go on?",
                                 "nothing was programmed")) {
        return status;
    }
    // The files before the scanner: what cannot be kept is not worth polling for. Each
    // is only tried beside its name; nothing is opened until the scanner has answered.
    if (!CanReplace(env, report) || (!in.noBackup && !BackupCanBeMade(env, {in.backup}))) {
        return exit_code::kFileError;
    }
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }

    Transfers transfers(session);
    std::optional<BackedUp> backedUp;
    if (!in.noBackup) {
        backedUp = BackUp(session, transfers, in);
        if (backedUp->status != exit_code::kDone) {
            return backedUp->status;
        }
    }
    const Planned planned =
        PlanWrite(session, transfers, in, list, backedUp ? &*backedUp : nullptr);
    if (planned.status != exit_code::kDone) {
        return planned.status;
    }
    const Sent sent = SendPlans(session, transfers, planned.channels, report);
    if (sent.transfer.end != TransferOutcome::End::Done) {
        return sent.status;
    }
    // The channels went, whether the report did or not: what they took is told all the same.
    int status =
        exit_code::Combine(sent.status, CheckTaken(session, planned.channels.plans, sent.transfer));
    if (in.verify) {
        status = exit_code::Combine(
            status, Verify(session, transfers, planned.channels.sending(), !in.onlyChanged));
    }
    return status;
}

} // namespace veldrix::cli
