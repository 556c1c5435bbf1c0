// write and diff: a list against the scanner.
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "cli/backup_file.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/transfer_support.h"
#include "transfer/transfer_steps.h"

#include <map>
#include <memory>

namespace veldrix::cli {

namespace {

int Stopped(Environment& env) {
    return exit_code::kSignalBase + env.stop.signal();
}

void SayFileFailure(Environment& env, const Failure& failure, const std::string& path) {
    Say(env.err,
        ErrorText(Failure{failure.number, failure.description + ": " +
                                              (path == kStdio ? "standard output" : path)}));
}

// Where the backup goes, opened before anything is polled.
struct Backup {
    std::string path;
    std::unique_ptr<LineWriter> file;
};

std::optional<Backup> OpenBackup(Environment& env, const Invocation& in) {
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
        SayFileFailure(env, created.failure.value_or(fileNotCreated()), backup.path);
        return std::nullopt;
    }
    backup.file = std::move(created.writer);
    return backup;
}

// The report's file can be made: found out before anything is sent. An old report
// stays as it is until the upload replaces it, as the window's does.
bool ReportCanBeWritten(Environment& env, const std::string& path) {
    const ExistsResult there = env.files.exists(path);
    if (there.exists && !there.failure)
        return true;
    CreateResult created = env.files.create(path);
    MaybeFailure failure = created.failure;
    if (!failure && created.writer)
        failure = created.writer->close();
    if (!failure && !created.writer)
        failure = fileNotCreated();
    if (failure) {
        SayFileFailure(env, *failure, path);
        return false;
    }
    (void)env.files.remove(path);
    return true;
}

using Frequencies = std::map<int, long>; // units of 100 Hz by channel

// The channels of `list` whose frequency the scanner does not hold.
std::vector<const ListedChannel*> Differing(const std::vector<ListedChannel>& list,
                                            const Frequencies& scanner) {
    std::vector<const ListedChannel*> differing;
    for (const ListedChannel& listed : list) {
        auto it = scanner.find(listed.channel);
        if (it == scanner.end() || it->second != SentUnits(listed.mhz))
            differing.push_back(&listed);
    }
    return differing;
}

std::vector<int> ChannelsOf(const std::vector<ListedChannel>& list) {
    std::vector<int> channels;
    for (const ListedChannel& listed : list)
        channels.push_back(listed.channel);
    return channels;
}

// Reads `channels` into `read`, and their lines into `keep` when given; 0 when all
// came, else the exit status, said.
int ReadFrequencies(Session& session, Transfers& transfers, const std::vector<int>& channels,
                    const std::string& doing, Frequencies& read, Backup* keep = nullptr) {
    MaybeFailure written;
    const TransferOutcome outcome = transfers.read(channels, doing, [&](const ReadChannel& c) {
        read[c.channel] = ReadUnits(c.mhz);
        if (keep != nullptr)
            written = keep->file->writeLine(ChannelFileLine(c.channel, c.mhz, c.reply));
        return written;
    });
    if (outcome.end == TransferOutcome::End::Done)
        return CheckAnswered(session, transfers);
    if (written) {
        SayFileFailure(session.env(), *written, keep->path);
        return exit_code::kFileError;
    }
    return ReportEnd(session, outcome);
}

// Puts the list's rows into the table at their own channel numbers, for the upload.
void PutInTable(RunState& state, const std::vector<ListedChannel>& list) {
    for (const ListedChannel& listed : list) {
        ChannelEntry& row = state.Channels(listed.channel);
        row.FreqMHz = listed.mhz;
        row.StepTag = listed.stepTag;
    }
}

// Reads each programmed channel back and lists those that differ from what was sent.
int Verify(Session& session, Transfers& transfers, const std::vector<ListedChannel>& sent) {
    Environment& env = session.env();
    Frequencies read;
    if (int status = ReadFrequencies(session, transfers, ChannelsOf(sent), "verifying", read)) {
        Say(env.err, "the channels could not all be read back: the verify is not complete");
        return status;
    }
    const std::vector<const ListedChannel*> differing = Differing(sent, read);
    for (const ListedChannel* listed : differing) {
        env.out << ListLine(listed->channel, listed->mhz) << " sent, scanner holds "
                << FourDecimal(static_cast<double>(read[listed->channel]) / 10000.0) << "\n";
    }
    env.out.flush();
    if (differing.empty()) {
        Say(env.err,
            "verified: the scanner holds all " + std::to_string(sent.size()) + " channels as sent");
        return exit_code::kDone;
    }
    Say(env.err, "verify failed: " + std::to_string(differing.size()) + " of " +
                     std::to_string(sent.size()) + " channels differ");
    return exit_code::kVerifyFailed;
}

} // namespace

int RunWrite(Environment& env, const Invocation& in) {
    Session session(env, in);
    std::optional<std::vector<ListedChannel>> list = LoadList(session, in);
    if (!list)
        return exit_code::kFileError;
    RunState& state = session.state();
    const std::string report = in.report.value_or(state.OutputFile);

    Confirmation confirmation(env.terminal, env.err, in.yes, in.input == kStdio);
    session.messages().setConfirmation(&confirmation);
    switch (confirmation.ask(kConfirmUpload)) {
    case Consent::Given:
        break;
    case Consent::Refused:
        SayRefused(env.err, "write");
        return exit_code::kUsage;
    case Consent::Declined:
        Say(env.err, "nothing was programmed");
        return env.stop.count() > 0 ? Stopped(env) : exit_code::kNotDone;
    }
    // The files before the scanner: what cannot be kept is not worth polling for.
    if (!ReportCanBeWritten(env, report))
        return exit_code::kFileError;
    std::optional<Backup> backup;
    if (!in.noBackup) {
        backup = OpenBackup(env, in);
        if (!backup)
            return exit_code::kFileError;
    }
    if (int status = session.connect())
        return env.stop.count() > 0 ? Stopped(env) : status;

    Transfers transfers(session);
    Frequencies scanner;
    if (backup) {
        int status = ReadFrequencies(session, transfers, ChannelSpan(1, scanner::kChannels),
                                     "backing up", scanner, &*backup);
        const MaybeFailure closed = backup->file->close();
        if (status == exit_code::kDone && closed) {
            SayFileFailure(env, *closed, backup->path);
            status = exit_code::kFileError;
        }
        if (status != exit_code::kDone) {
            Say(env.err,
                "the backup in " + backup->path + " is not complete: nothing was programmed");
            return status;
        }
        Say(env.err, "the scanner's channels are saved in " + backup->path);
    }

    std::vector<ListedChannel> sending = *list;
    if (in.onlyChanged) {
        if (!backup) {
            if (int status =
                    ReadFrequencies(session, transfers, ChannelsOf(*list), "comparing", scanner)) {
                Say(env.err, "nothing was programmed");
                return status;
            }
        }
        sending.clear();
        for (const ListedChannel* listed : Differing(*list, scanner))
            sending.push_back(*listed);
        Say(env.err, std::to_string(sending.size()) + " of " + std::to_string(list->size()) +
                         " channels differ: " + ChannelRanges(ChannelsOf(sending)));
    }

    PutInTable(state, sending);
    state.OutputFile = report;
    const std::vector<int> channels = ChannelsOf(sending);
    const TransferOutcome outcome = transfers.program(channels);
    if (outcome.end != TransferOutcome::End::Done) {
        const int status = ReportEnd(session, outcome);
        Say(env.err, "no report was written");
        SayProgrammed(session, channels, outcome.channels);
        return status;
    }
    Say(env.err, session.messages().lastInform());
    if (in.verify)
        return Verify(session, transfers, sending);
    return exit_code::kDone;
}

int RunDiff(Environment& env, const Invocation& in) {
    Session session(env, in);
    std::optional<std::vector<ListedChannel>> list = LoadList(session, in);
    if (!list)
        return exit_code::kFileError;
    if (int status = session.connect())
        return env.stop.count() > 0 ? Stopped(env) : status;
    Transfers transfers(session);
    Frequencies scanner;
    if (int status = ReadFrequencies(session, transfers, ChannelsOf(*list), "comparing", scanner))
        return status;
    const std::vector<const ListedChannel*> differing = Differing(*list, scanner);
    for (const ListedChannel* listed : differing) {
        env.out << "CH" << ChannelField(listed->channel) << " list " << FourDecimal(listed->mhz)
                << " scanner "
                << FourDecimal(static_cast<double>(scanner[listed->channel]) / 10000.0) << "\n";
    }
    if (differing.empty())
        env.out << "all " << list->size() << " channels are equal\n";
    else
        env.out << differing.size() << " of " << list->size() << " channels differ\n";
    env.out.flush();
    return differing.empty() ? exit_code::kDone : exit_code::kNotDone;
}

} // namespace veldrix::cli
