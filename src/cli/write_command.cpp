// write and diff: a list against the scanner, frequencies and (where the list names
// its channels) tags.
#include "channels/list_writers.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "cli/backup_file.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/list_output.h"
#include "cli/messages.h"
#include "cli/transfer_support.h"
#include "transfer/reply_text.h"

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

// What a read found the scanner to hold.
struct Held {
    std::map<int, long> units; // 100 Hz, by channel
    // When tags were read: by channel; a tag that did not come is missing.
    std::map<int, std::string> tags;
    std::vector<ScannerChannel> channels; // every channel read, in order
};

// Some row of the list names its channel: its tag is programmed and compared.
bool Named(const std::vector<ListedChannel>& list) {
    for (const ListedChannel& listed : list) {
        if (listed.name) {
            return true;
        }
    }
    return false;
}

TagReading TagsFor(const std::vector<ListedChannel>& list) {
    return Named(list) ? TagReading::Read : TagReading::Skip;
}

// A channel of the list that the scanner does not hold as listed.
struct Difference {
    const ListedChannel* listed;
    bool frequency; // the frequency differs
    bool tag;       // the list names it, and the scanner's tag is another (or did not come)
};

std::vector<Difference> Differing(const std::vector<ListedChannel>& list, const Held& scanner) {
    std::vector<Difference> differing;
    for (const ListedChannel& listed : list) {
        auto it = scanner.units.find(listed.channel);
        const bool frequency = it == scanner.units.end() || it->second != SentUnits(listed.mhz);
        bool tag = false;
        if (listed.name) {
            auto held = scanner.tags.find(listed.channel);
            tag = held == scanner.tags.end() || held->second != *listed.name;
        }
        if (frequency || tag) {
            differing.push_back({&listed, frequency, tag});
        }
    }
    return differing;
}

// What the scanner holds as a tag, for messages: quoted, or said to be unknown.
std::string HeldTag(const Held& scanner, int channel) {
    auto it = scanner.tags.find(channel);
    return it == scanner.tags.end() ? std::string("(no answer)") : "\"" + it->second + "\"";
}

std::vector<int> ChannelsOf(const std::vector<ListedChannel>& list) {
    std::vector<int> channels;
    for (const ListedChannel& listed : list) {
        channels.push_back(listed.channel);
    }
    return channels;
}

// Reads `channels` (with their tags when asked) into `read`, and their lines into
// `keep` when given; 0 when all came, else the exit status, said.
// Read in pairs: nothing here must equal what SAVE writes byte for byte, and the
// scanner takes the next question while it answers the last.
int ReadFrequencies(Session& session, Transfers& transfers, const std::vector<int>& channels,
                    const std::string& doing, Held& read, TagReading tags, Backup* keep = nullptr) {
    MaybeFailure written;
    const std::string saying = tags == TagReading::Read ? doing + ", with tags," : doing;
    const TransferOutcome outcome = transfers.read(
        channels, saying,
        [&](const ReadChannel& c) {
            read.units[c.channel] = ReadUnits(c.mhz);
            if (c.tag) {
                read.tags[c.channel] = *c.tag;
            }
            read.channels.push_back(AsScannerChannel(c));
            if (keep != nullptr) {
                written = keep->file->writeLine(ChannelFileLine(c.channel, c.mhz, c.reply));
            }
            return written;
        },
        tags, ReadPace::InPairs);
    if (outcome.end == TransferOutcome::End::Done) {
        return CheckAnswered(session, transfers);
    }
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

// Each tag the scanner did not take or did not answer, said; the status for them.
int CheckTagAnswers(Environment& env, const TagTexts& texts, const TransferOutcome& outcome) {
    std::vector<int> unanswered;
    std::string refused;
    for (const auto& [channel, text] : texts) {
        auto answer = outcome.tagAnswers.find(channel);
        if (answer == outcome.tagAnswers.end()) {
            unanswered.push_back(channel);
        } else if (answer->second != "OK") {
            refused += (refused.empty() ? "" : ", ") + std::string("CH") + ChannelField(channel) +
                       " (" + answer->second + ")";
        }
    }
    if (!refused.empty()) {
        Say(env.err, "the scanner did not take the tags of " + refused);
    }
    if (!unanswered.empty()) {
        Say(env.err, "no answer came to the tags of channels " + ChannelRanges(unanswered));
    }
    if (!unanswered.empty()) {
        return exit_code::kNoScanner;
    }
    return refused.empty() ? exit_code::kDone : exit_code::kNotDone;
}

// Reads each programmed channel back and lists those that differ from what was sent.
int Verify(Session& session, Transfers& transfers, const std::vector<ListedChannel>& sent) {
    Environment& env = session.env();
    Held read;
    if (int status = ReadFrequencies(session, transfers, ChannelsOf(sent), "verifying", read,
                                     TagsFor(sent))) {
        Say(env.err, "the channels could not all be read back: the verify is not complete");
        return status;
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
    int loaded = exit_code::kDone;
    std::optional<std::vector<ListedChannel>> list = LoadList(session, in, loaded);
    if (!list) {
        return loaded;
    }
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
    if (!ReportCanBeWritten(env, report)) {
        return exit_code::kFileError;
    }
    // A list that programs tags overwrites the scanner's: the backup keeps them too.
    const TagReading tags = TagsFor(*list);
    std::optional<Backup> backup;
    if (!in.noBackup) {
        backup = OpenBackup(env, in, tags == TagReading::Read);
        if (!backup) {
            return exit_code::kFileError;
        }
    }
    if (int status = session.connect()) {
        return env.stop.count() > 0 ? Stopped(env) : status;
    }

    Transfers transfers(session);
    Held scanner;
    if (backup) {
        int status = ReadFrequencies(session, transfers, ChannelSpan(1, scanner::kChannels),
                                     "backing up", scanner, tags, &*backup);
        const MaybeFailure closed = backup->file->close();
        if (status == exit_code::kDone && closed) {
            SayFileFailure(env, *closed, backup->path);
            status = exit_code::kFileError;
        }
        if (status == exit_code::kDone && backup->names) {
            status = SaveTags(env, *backup, scanner);
        }
        if (status != exit_code::kDone) {
            Say(env.err,
                "the backup in " + backup->path + " is not complete: nothing was programmed");
            return status;
        }
        Say(env.err, "the scanner's channels are saved in " + backup->path);
        if (backup->names) {
            Say(env.err, "their tags are saved in " + backup->namesPath);
        }
    }

    std::vector<ListedChannel> sending = *list;
    if (in.onlyChanged) {
        if (!backup) {
            if (int status = ReadFrequencies(session, transfers, ChannelsOf(*list), "comparing",
                                             scanner, tags)) {
                Say(env.err, "nothing was programmed");
                return status;
            }
        }
        sending.clear();
        for (const Difference& d : Differing(*list, scanner)) {
            sending.push_back(*d.listed);
        }
        Say(env.err, std::to_string(sending.size()) + " of " + std::to_string(list->size()) +
                         " channels differ: " + ChannelRanges(ChannelsOf(sending)));
    }

    PutInTable(state, sending);
    state.OutputFile = report;
    const std::vector<int> channels = ChannelsOf(sending);
    const TagTexts texts = TagTextsOf(sending);
    const TransferOutcome outcome = transfers.program(channels, texts);
    if (outcome.end != TransferOutcome::End::Done) {
        const int status = ReportEnd(session, outcome);
        Say(env.err, "no report was written");
        SayProgrammed(session, channels, outcome.channels);
        return status;
    }
    Say(env.err, session.messages().lastInform());
    const int tagged = CheckTagAnswers(env, texts, outcome);
    if (in.verify) {
        const int verified = Verify(session, transfers, sending);
        return verified != exit_code::kDone ? verified : tagged;
    }
    return tagged;
}

int RunDiff(Environment& env, const Invocation& in) {
    Session session(env, in);
    int loaded = exit_code::kDone;
    std::optional<std::vector<ListedChannel>> list = LoadList(session, in, loaded);
    if (!list) {
        return loaded;
    }
    if (int status = session.connect()) {
        return env.stop.count() > 0 ? Stopped(env) : status;
    }
    Transfers transfers(session);
    Held scanner;
    if (int status = ReadFrequencies(session, transfers, ChannelsOf(*list), "comparing", scanner,
                                     TagsFor(*list))) {
        return status;
    }
    const std::vector<Difference> differing = Differing(*list, scanner);
    for (const Difference& d : differing) {
        const ListedChannel* listed = d.listed;
        if (d.frequency) {
            env.out << "CH" << ChannelField(listed->channel) << " list " << FourDecimal(listed->mhz)
                    << " scanner "
                    << FourDecimal(static_cast<double>(scanner.units[listed->channel]) /
                                   scanner::kUnitsPerMHz)
                    << "\n";
        }
        if (d.tag) {
            env.out << "CH" << ChannelField(listed->channel) << " tag list \"" << *listed->name
                    << "\" scanner " << HeldTag(scanner, listed->channel) << "\n";
        }
    }
    if (differing.empty()) {
        env.out << "all " << list->size() << " channels are equal\n";
    } else {
        env.out << differing.size() << " of " << list->size() << " channels differ\n";
    }
    env.out.flush();
    return differing.empty() ? exit_code::kDone : exit_code::kNotDone;
}

} // namespace veldrix::cli
