// write: the scanner backed up, then programmed from a list, frequencies and (where the
// list names its channels) tags, then optionally verified.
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
#include "cli/refusals.h"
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

// The tags to program with the channels, for the rows that name theirs.
TagTexts TagTextsOf(const std::vector<ListedChannel>& list) {
    TagTexts texts;
    for (const ListedChannel& listed : list) {
        if (listed.name) {
            texts[listed.channel] = *listed.name;
        }
    }
    return texts;
}

// write's steps, in the order RunWrite takes them. Each returns its status (0: go
// on) and what it did; where several statuses meet, exit_code::Combine says which wins.

struct BackedUp {
    int status = exit_code::kDone;
    Held read; // what the scanner held, all its channels
};

// All channels read and saved, with their tags, flags and tone codes. Whole, or said
// not to be: then nothing may be programmed.
BackedUp BackUp(Session& session, Transfers& transfers, const Invocation& in) {
    const TakenBackup taken =
        TakeBackup(session, transfers, in, BackupPlace{in.backup},
                   {kWhyWrite, RecordedPath(in.input)}, "nothing was programmed");
    return BackedUp{taken.status, HeldOf(taken.channels)};
}

// The lockout and tone that the scanner holds otherwise than the list: not mended,
// and no failure of the write, but not passed over either.
void SayAttributes(Environment& env, const std::vector<AttributeDifference>& differing) {
    if (const std::string note = AttributesNote(differing); !note.empty()) {
        Say(env.err, note);
    }
}

struct Compared {
    int status = exit_code::kDone;
    std::vector<ListedChannel> sending; // the rows to program
};

// The rows to program: all of the list, or with --only-changed those the scanner does
// not hold as listed, by what the backup read or else by a read of the list's channels.
Compared ChannelsToSend(Session& session, Transfers& transfers, const Invocation& in,
                        const std::vector<ListedChannel>& list, const BackedUp* backup,
                        TagReading tags) {
    Environment& env = session.env();
    Compared compared;
    if (!in.onlyChanged) {
        compared.sending = list;
        return compared;
    }
    Held read;
    if (backup == nullptr) {
        compared.status =
            ReadFrequencies(session, transfers, ChannelsOf(list), "comparing", read, tags);
        if (compared.status != exit_code::kDone) {
            Say(env.err, "nothing was programmed");
            return compared;
        }
    }
    const Held& held = backup != nullptr ? backup->read : read;
    for (const Difference& d : Differing(list, held)) {
        compared.sending.push_back(*d.listed);
    }
    Say(env.err, std::to_string(compared.sending.size()) + " of " + std::to_string(list.size()) +
                     " channels differ: " + ChannelRanges(ChannelsOf(compared.sending)) +
                     " (compared: " + WhatIsCompared(list) + ")");
    SayAttributes(env, DifferingAttributes(list, held));
    return compared;
}

// The report of an upload that went through, as the window writes it: one line per
// channel with what the scanner answered. It replaces an old report only when whole.
int WriteReport(Environment& env, RunState& state, const std::vector<int>& channels,
                const std::string& path) {
    NewFileResult opened = env.files.replace(path);
    MaybeFailure failure = opened.failure;
    if (opened.file) {
        for (int channel : channels) {
            ChannelEntry& row = state.Channels(channel);
            StripControlChars(row.Reply);
            if (!failure) {
                failure = opened.file->writeLine(ChannelFileLine(channel, row.FreqMHz, row.Reply));
            }
        }
        if (!failure) {
            failure = opened.file->commit();
        }
    }
    if (failure || !opened.file) {
        SayFileFailure(env, failure.value_or(failures::fileNotCreated()), path);
        Say(env.err, "the channels were programmed, but no report was written" +
                         std::string(path == kStdio ? "" : ": " + path + " is left as it was"));
        return exit_code::kFileError;
    }
    Say(env.err, path + " generated");
    return exit_code::kDone;
}

struct Programmed {
    int status = exit_code::kDone;
    TransferOutcome transfer; // the channels that went out, the tags' answers
    TagTexts tags;            // the tags sent
};

// The rows programmed and the report written; ended early, no report, and which
// channels went out is said.
Programmed Program(Session& session, Transfers& transfers,
                   const std::vector<ListedChannel>& sending, const std::string& report) {
    Environment& env = session.env();
    RunState& state = session.state();
    PutInTable(state, sending);
    state.OutputFile.clear(); // the report is written here, once every channel went
    const std::vector<int> channels = ChannelsOf(sending);
    Programmed done;
    done.tags = TagTextsOf(sending);
    done.transfer = transfers.program(channels, done.tags);
    if (done.transfer.end != TransferOutcome::End::Done) {
        done.status = ReportEnd(session, done.transfer);
        Say(env.err, "no report was written");
        SayProgrammed(session, channels, done.transfer.channels);
        return done;
    }
    done.status = WriteReport(env, state, channels, report);
    return done;
}

// Each frequency, step and tag the scanner did not take or did not answer, said.
int CheckTaken(Session& session, const std::vector<ListedChannel>& sending,
               const Programmed& programmed) {
    const std::vector<NotTaken> notTaken = NotTakenOf(session.state().Channels, ChannelsOf(sending),
                                                      programmed.transfer, programmed.tags);
    for (const std::string& line : NotTakenLines(notTaken)) {
        Say(session.env().err, line);
    }
    return NotTakenStatus(notTaken);
}

struct Verified {
    int status = exit_code::kDone;
    std::size_t differing = 0; // channels the scanner does not hold as sent
};

// Reads each programmed channel back and lists those that differ from what was sent;
// with `attributes`, also the lockout and tone that differ from the list (said once a
// run: --only-changed has said them already).
Verified Verify(Session& session, Transfers& transfers, const std::vector<ListedChannel>& sent,
                bool attributes) {
    Environment& env = session.env();
    Verified verified;
    Held read;
    verified.status =
        ReadFrequencies(session, transfers, ChannelsOf(sent), "verifying", read, TagsFor(sent));
    if (verified.status != exit_code::kDone) {
        Say(env.err, "the channels could not all be read back: the verify is not complete");
        return verified;
    }
    const std::vector<Difference> differing = Differing(sent, read);
    for (const Difference& d : differing) {
        for (const std::string& line : DifferenceLines(d, read, "sent")) {
            env.out << line << "\n";
        }
    }
    const std::vector<AttributeDifference> otherwise =
        attributes ? DifferingAttributes(sent, read) : std::vector<AttributeDifference>{};
    for (const AttributeDifference& d : otherwise) {
        for (const std::string& line : AttributeLines(d)) {
            env.out << line << "\n";
        }
    }
    env.out.flush();
    verified.differing = differing.size();
    if (differing.empty()) {
        Say(env.err, "verified " + WhatIsCompared(sent) + ": the scanner holds them as sent");
    } else {
        Say(env.err, "verify failed: " + std::to_string(differing.size()) + " of " +
                         std::to_string(sent.size()) + " channels differ (compared " +
                         WhatIsCompared(sent) + ")");
        verified.status = exit_code::kVerifyFailed;
    }
    SayAttributes(env, otherwise);
    return verified;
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
    const TagReading tags = TagsFor(list);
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
    const Compared compared =
        ChannelsToSend(session, transfers, in, list, backedUp ? &*backedUp : nullptr, tags);
    if (compared.status != exit_code::kDone) {
        return compared.status;
    }
    const Programmed programmed = Program(session, transfers, compared.sending, report);
    if (programmed.transfer.end != TransferOutcome::End::Done) {
        return programmed.status;
    }
    // The channels went, whether the report did or not: what they took is told all the same.
    int status =
        exit_code::Combine(programmed.status, CheckTaken(session, compared.sending, programmed));
    if (in.verify) {
        status = exit_code::Combine(
            status, Verify(session, transfers, compared.sending, !in.onlyChanged).status);
    }
    return status;
}

} // namespace veldrix::cli
