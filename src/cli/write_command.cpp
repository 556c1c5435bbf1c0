// write: the scanner backed up, then programmed from a list, frequencies and (where the
// list names its channels) tags, then optionally verified.
#include "channels/list_writers.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "cli/backup_file.h"
#include "cli/commands.h"
#include "cli/comparison.h"
#include "cli/exit_codes.h"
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

// Where the backup goes, opened before anything is polled; with the tags, the
// CSV that keeps them beside it.
struct Backup {
    std::string path;
    std::unique_ptr<LineWriter> file;
    std::string namesPath;
    std::unique_ptr<LineWriter> names;
};

std::optional<Backup> OpenBackup(Environment& env, const Invocation& in, bool withTags) {
    Backup backup;
    if (in.backup) {
        backup.path = *in.backup;
    } else {
        NewBackup fresh = NewBackupPath(env.backupFolder, env.localTime());
        if (fresh.failure) {
            SayFileFailure(env, *fresh.failure, env.backupFolder);
            return std::nullopt;
        }
        backup.path = fresh.path;
    }
    CreateResult created = env.files.create(backup.path);
    if (created.failure || !created.writer) {
        SayFileFailure(env, created.failure.value_or(failures::fileNotCreated()), backup.path);
        return std::nullopt;
    }
    backup.file = std::move(created.writer);
    if (withTags) {
        backup.namesPath = NamesBackupPath(backup.path);
        CreateResult names = env.files.create(backup.namesPath);
        if (names.failure || !names.writer) {
            SayFileFailure(env, names.failure.value_or(failures::fileNotCreated()),
                           backup.namesPath);
            return std::nullopt;
        }
        backup.names = std::move(names.writer);
    }
    return backup;
}

// The report's file can be made: found out before anything is sent. An old report
// stays as it is until the upload replaces it, as the window's does.
bool ReportCanBeWritten(Environment& env, const std::string& path) {
    const ExistsResult there = env.files.exists(path);
    if (there.exists && !there.failure) {
        return true;
    }
    CreateResult created = env.files.create(path);
    MaybeFailure failure = created.failure;
    if (!failure && created.writer) {
        failure = created.writer->close();
    }
    if (!failure && !created.writer) {
        failure = failures::fileNotCreated();
    }
    if (failure) {
        SayFileFailure(env, *failure, path);
        return false;
    }
    (void)env.files.remove(path);
    return true;
}

// Puts the list's rows into the table at their own channel numbers, for the upload.
void PutInTable(RunState& state, const std::vector<ListedChannel>& list) {
    for (const ListedChannel& listed : list) {
        ChannelEntry& row = state.Channels(listed.channel);
        row.FreqMHz = listed.mhz;
        row.StepTag = listed.stepTag;
    }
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

// Writes the tags the backup read into the CSV beside it.
int SaveTags(Environment& env, Backup& backup, const Held& scanner) {
    MaybeFailure failure = backup.names->write(ChirpCsv(scanner.channels));
    const MaybeFailure closed = backup.names->close();
    if (!failure) {
        failure = closed;
    }
    if (failure) {
        SayFileFailure(env, *failure, backup.namesPath);
        return exit_code::kFileError;
    }
    return exit_code::kDone;
}

// write's steps, in the order RunWrite takes them. Each returns its status (0: go
// on) and what it did; where several statuses meet, exit_code::Combine says which wins.

struct BackedUp {
    int status = exit_code::kDone;
    Held read; // what the scanner held, all its channels
};

// All channels read and saved, with their tags when the list programs tags. Whole, or
// said not to be: then nothing may be programmed.
BackedUp BackUp(Session& session, Transfers& transfers, Backup& backup, TagReading tags) {
    Environment& env = session.env();
    BackedUp done;
    done.status =
        ReadFrequencies(session, transfers, ChannelSpan(1, scanner::kChannels), "backing up",
                        done.read, tags, Keeping{backup.file.get(), backup.path});
    const MaybeFailure closed = backup.file->close();
    if (closed) {
        if (done.status == exit_code::kDone) {
            SayFileFailure(env, *closed, backup.path);
        }
        done.status = exit_code::Combine(done.status, exit_code::kFileError);
    }
    if (done.status == exit_code::kDone && backup.names) {
        done.status = SaveTags(env, backup, done.read);
    }
    if (done.status != exit_code::kDone) {
        Say(env.err, "the backup in " + backup.path + " is not complete: nothing was programmed");
        return done;
    }
    Say(env.err, "the scanner's channels are saved in " + backup.path);
    if (backup.names) {
        Say(env.err, "their tags are saved in " + backup.namesPath);
    }
    return done;
}

std::string WhatIsCompared(const std::vector<ListedChannel>& sent); // below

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
    state.OutputFile = report;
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
    Say(env.err, session.messages().lastInform());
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

// What a verify compares: "the frequency and tag of 40 channels".
std::string WhatIsCompared(const std::vector<ListedChannel>& sent) {
    const auto named = static_cast<std::size_t>(std::count_if(
        sent.begin(), sent.end(), [](const ListedChannel& c) { return c.name.has_value(); }));
    const std::string channels =
        std::to_string(sent.size()) + (sent.size() == 1 ? " channel" : " channels");
    if (named == 0) {
        return "the frequency of " + channels;
    }
    if (named == sent.size()) {
        return "the frequency and tag of " + channels;
    }
    return "the frequency of " + channels + " and the tag of " + std::to_string(named);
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
        const ListedChannel* listed = d.listed;
        if (d.frequency) {
            env.out << ListLine(listed->channel, listed->mhz) << " sent, scanner holds "
                    << FourDecimal(static_cast<double>(read.units[listed->channel]) /
                                   scanner::kUnitsPerMHz)
                    << "\n";
        }
        if (d.tag) {
            env.out << "CH" << ChannelField(listed->channel) << " tag \"" << *listed->name
                    << "\" sent, scanner holds " << HeldTag(read, listed->channel) << "\n";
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
    Confirmation confirmation(env.terminal, env.err, in.yes, in.input == kStdio);
    session.messages().setConfirmation(&confirmation);
    if (int status = AskToChange(env, confirmation, "write",
                                 "write " + WhatChanges(loaded, in.onlyChanged) + ". Go on?",
                                 "nothing was programmed")) {
        return status;
    }
    // The files before the scanner: what cannot be kept is not worth polling for.
    if (!ReportCanBeWritten(env, report)) {
        return exit_code::kFileError;
    }
    // A list that programs tags overwrites the scanner's: the backup keeps them too.
    const TagReading tags = TagsFor(list);
    std::optional<Backup> backup;
    if (!in.noBackup) {
        backup = OpenBackup(env, in, tags == TagReading::Read);
        if (!backup) {
            return exit_code::kFileError;
        }
    }
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }

    Transfers transfers(session);
    std::optional<BackedUp> backedUp;
    if (backup) {
        backedUp = BackUp(session, transfers, *backup, tags);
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
    if (programmed.status != exit_code::kDone) {
        return programmed.status;
    }
    int status = CheckTaken(session, compared.sending, programmed);
    if (in.verify) {
        status = exit_code::Combine(
            status, Verify(session, transfers, compared.sending, !in.onlyChanged).status);
    }
    return status;
}

} // namespace veldrix::cli
