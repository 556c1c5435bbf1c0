#include "cli/backup_taking.h"

#include "channels/backup_checks.h"
#include "channels/channel_attributes.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "cli/file_checks.h"
#include "cli/messages.h"
#include "memory/backup_file.h"
#include "transfer/reply_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace veldrix::cli {

namespace {

namespace fs = std::filesystem;

// Names tried in the backup folder for one second before giving up: far more backups
// than a second can see.
constexpr int kMostAttempts = 1000;

Failure Exists() {
    return Failure{EEXIST, std::strerror(EEXIST)};
}

bool IsExists(const MaybeFailure& failure) {
    return failure && failure->number == EEXIST;
}

// The backup's file, open, and the name it is to take.
struct Opened {
    std::string path;
    std::unique_ptr<NewFile> file;
    bool placed = false;  // in the backup folder, by the time it was taken
    int attempt = 1;      // placed: which of that second's names
    bool existed = false; // the user's file was there already
};

std::string PlacedPath(Environment& env, const std::tm& when, int attempt) {
    return (fs::path(env.backupFolder) / BackupName(when, attempt)).string();
}

// The first name of `when` in the backup folder that no file has, opened there.
std::optional<Opened> OpenPlaced(Environment& env, const std::tm& when) {
    std::error_code ec;
    fs::create_directories(env.backupFolder, ec);
    if (ec) {
        SayFileFailure(env, Failure{ec.value(), ec.message()}, env.backupFolder);
        return std::nullopt;
    }
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
        const std::string path = PlacedPath(env, when, attempt);
        NewFileResult opened = env.files.place(path);
        if (opened.file) {
            return Opened{path, std::move(opened.file), true, attempt, false};
        }
        if (!IsExists(opened.failure)) {
            SayFileFailure(env, opened.failure.value_or(failures::fileNotCreated()), path);
            return std::nullopt;
        }
    }
    SayFileFailure(env, Exists(), env.backupFolder);
    return std::nullopt;
}

std::optional<Opened> Open(Environment& env, const BackupPlace& place, const std::tm& when) {
    if (!place.file) {
        return OpenPlaced(env, when);
    }
    const bool existed = env.files.exists(*place.file).exists;
    NewFileResult opened = env.files.replace(*place.file);
    if (!opened.file) {
        SayFileFailure(env, opened.failure.value_or(failures::fileNotCreated()), *place.file);
        return std::nullopt;
    }
    return Opened{*place.file, std::move(opened.file), false, 1, existed};
}

// Puts the backup at its name when whole, else at its partial name; a placed one at
// the next free name of its second when another took that one meanwhile. The name it
// took, or the failure.
MaybeFailure Settle(Environment& env, const std::tm& when, Opened& opened, bool whole,
                    std::string& at) {
    if (!opened.placed) {
        at = whole ? opened.path : PartialName(opened.path);
        return whole ? opened.file->commit() : opened.file->keepAs(at);
    }
    for (int attempt = opened.attempt; attempt <= kMostAttempts; ++attempt) {
        const std::string name = PlacedPath(env, when, attempt);
        at = whole ? name : PartialName(name);
        const MaybeFailure failure = !whole                      ? opened.file->keepAs(at)
                                     : attempt == opened.attempt ? opened.file->commit()
                                                                 : opened.file->commitAs(at);
        if (!IsExists(failure)) {
            return failure;
        }
    }
    return Exists();
}

BackupHeader HeaderOf(Session& session, const Invocation& in, const std::tm& when,
                      const BackupWhy& why) {
    Environment& env = session.env();
    BackupHeader header;
    header.program = env.program;
    header.time = IsoTime(when, env.utcOffset());
    header.port = session.device()
                      ? *session.device()
                      : "COM" + (in.port ? std::to_string(*in.port) : session.saved().port);
    header.baud = session.baud();
    header.scanner = ReplyText(session.version());
    header.channels = scanner::kChannels;
    header.why = why.why;
    header.whyFile = why.file;
    return header;
}

std::vector<int> ChannelsOf(const std::vector<BackupChannel>& rows) {
    std::vector<int> channels;
    for (const BackupChannel& row : rows) {
        channels.push_back(row.channel);
    }
    return channels;
}

// Says what became of a backup that is not whole.
int SayNotWhole(Environment& env, Opened& opened, const TakenBackup& taken,
                const std::string& nothingDone, const std::tm& when, std::string& at) {
    if (taken.channels.empty()) {
        // Nothing was written at any name: a backup that was never made is not named.
        opened.file->discard();
        at.clear();
        Say(env.err, "no backup was made: not a channel was read" +
                         (nothingDone.empty() ? "" : "; " + nothingDone));
        return exit_code::kDone;
    }
    Say(env.err, "the backup in " + opened.path + " is not complete" +
                     (nothingDone.empty() ? "" : ": " + nothingDone));
    const std::string rest = opened.existed ? "; " + opened.path + " is left as it was" : "";
    if (const MaybeFailure failure = Settle(env, when, opened, false, at)) {
        SayFileFailure(env, *failure, at);
        at.clear();
        return exit_code::kFileError;
    }
    Say(env.err, "what was read, channels " + ChannelRanges(ChannelsOf(taken.channels)) +
                     ", is kept in " + at + rest);
    return exit_code::kDone;
}

// The problems a restore would find in a backup just read, the first of them each said:
// such a backup is not whole. kNoScanner when there are any, the scanner's answers
// being what the reader refuses.
int SayReaderProblems(Environment& env, const std::vector<BackupProblem>& problems) {
    constexpr std::size_t kShown = 10;
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
        Say(env.err,
            "the scanner's answers give what a restore refuses: " + BackupProblemText(problems[i]));
    }
    if (problems.size() > kShown) {
        Say(env.err, "and " + std::to_string(problems.size() - kShown) + " more such rows");
    }
    return problems.empty() ? exit_code::kDone : exit_code::kNoScanner;
}

} // namespace

std::string RecordedPath(const std::string& path) {
    if (path == kStdio) {
        return "standard input";
    }
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

std::vector<BackupProblem> ReaderProblems(std::string_view table) {
    const BackupContents contents = ReadBackup(table);
    std::vector<BackupProblem> problems = contents.problems;
    const std::vector<BackupProblem> unrestorable = UnrestorableRows(contents);
    problems.insert(problems.end(), unrestorable.begin(), unrestorable.end());
    std::stable_sort(
        problems.begin(), problems.end(),
        [](const BackupProblem& a, const BackupProblem& b) { return a.line < b.line; });
    if (problems.empty() && !WholeBackup(contents)) {
        problems.push_back({BackupProblem::File::Backup, 0, "it does not know every channel"});
    }
    return problems;
}

BackupChannel BackupChannelOf(const ReadChannel& read) {
    BackupChannel row;
    row.channel = read.channel;
    row.channelLine = read.reply;
    row.tagLine = read.tagReply;
    row.modeLine = read.modeReply;
    row.delayLine = read.delayReply;
    const HeldChannel held = HeldOf(read);
    row.units = held.units;
    row.attributes = held.attributes;
    row.mode = held.mode;
    row.delayTime = held.delayTime;
    row.tag = read.tag;
    return row;
}

bool BackupCanBeMade(Environment& env, const BackupPlace& place) {
    if (place.file) {
        return CanReplace(env, *place.file);
    }
    std::optional<Opened> opened = OpenPlaced(env, env.localTime());
    if (!opened) {
        return false;
    }
    opened->file->discard();
    return true;
}

TakenBackup TakeBackup(Session& session, Transfers& transfers, const Invocation& in,
                       const BackupPlace& place, const BackupWhy& why,
                       const std::string& nothingDone, bool sayWhere) {
    Environment& env = session.env();
    TakenBackup taken;
    const std::tm when = env.localTime();
    std::optional<Opened> opened = Open(env, place, when);
    if (!opened) {
        taken.status = exit_code::kFileError;
        Say(env.err, "no backup was made" + (nothingDone.empty() ? "" : ": " + nothingDone));
        return taken;
    }
    NewFile& file = *opened->file;
    // What is written, kept to be read back as a restore reads it.
    std::string table = BackupTableHead(HeaderOf(session, in, when, why));
    MaybeFailure written = file.write(table);
    TransferOutcome outcome;
    if (!written) {
        outcome = transfers.read(
            ChannelSpan(1, scanner::kChannels), "backing up every part of",
            [&](const ReadChannel& c) {
                taken.channels.push_back(BackupChannelOf(c));
                const std::string row = BackupTableRow(taken.channels.back());
                table += row;
                written = file.write(row);
                return written;
            },
            kBackupParts, ReadPace::InPairs);
    }
    if (written) {
        SayFileFailure(env, *written, opened->path);
        taken.status = exit_code::kFileError;
    } else if (outcome.end != TransferOutcome::End::Done) {
        taken.status = ReportEnd(session, outcome);
    } else {
        taken.status = CheckAnswered(session, transfers);
        table += BackupTableEnd(scanner::kChannels);
        if (MaybeFailure ended = file.write(BackupTableEnd(scanner::kChannels))) {
            SayFileFailure(env, *ended, opened->path);
            taken.status = exit_code::Combine(taken.status, exit_code::kFileError);
        } else if (taken.status == exit_code::kDone) {
            taken.status = SayReaderProblems(env, ReaderProblems(table));
        }
    }
    if (taken.status == exit_code::kDone) {
        if (const MaybeFailure failure = Settle(env, when, *opened, true, taken.path)) {
            // Lines lost on the way to the disk: the backup is not whole after all.
            SayFileFailure(env, *failure, taken.path);
            taken.status = exit_code::kFileError;
        } else {
            if (sayWhere) {
                Say(env.err, "the scanner's channels are saved in " + taken.path);
            }
            return taken;
        }
    }
    taken.status = exit_code::Combine(
        taken.status, SayNotWhole(env, *opened, taken, nothingDone, when, taken.path));
    return taken;
}

HeldChannels HeldOf(const std::vector<BackupChannel>& channels) {
    HeldChannels held;
    for (const BackupChannel& c : channels) {
        HeldChannel& h = held[c.channel];
        h.units = c.units;
        h.tag = c.tag;
        if (c.units) {
            h.attributes = c.attributes;
            h.mode = c.mode;
            h.delayTime = c.delayTime;
        }
    }
    return held;
}

} // namespace veldrix::cli
