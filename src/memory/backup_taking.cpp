#include "memory/backup_taking.h"

#include "channels/backup_checks.h"
#include "channels/scanner.h"
#include "memory/backup_file.h"
#include "transfer/reply_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace veldrix {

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

struct Opening {
    std::optional<Opened> opened;
    std::optional<FileTrouble> trouble;
};

std::string PlacedPath(const BackupServices& services, const std::tm& when, int attempt) {
    return (fs::path(services.folder) / BackupName(when, attempt)).string();
}

// The first name of `when` in the backup folder that no file has, opened there.
Opening OpenPlaced(const BackupServices& services, const std::tm& when) {
    std::error_code ec;
    fs::create_directories(services.folder, ec);
    if (ec) {
        return {std::nullopt, FileTrouble{Failure{ec.value(), ec.message()}, services.folder}};
    }
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
        const std::string path = PlacedPath(services, when, attempt);
        NewFileResult opened = services.files.place(path);
        if (opened.file) {
            return {Opened{path, std::move(opened.file), true, attempt, false}, std::nullopt};
        }
        if (!IsExists(opened.failure)) {
            return {std::nullopt,
                    FileTrouble{opened.failure.value_or(failures::fileNotCreated()), path}};
        }
    }
    return {std::nullopt, FileTrouble{Exists(), services.folder}};
}

Opening Open(const BackupServices& services, const BackupPlace& place, const std::tm& when) {
    if (!place.file) {
        return OpenPlaced(services, when);
    }
    const bool existed = services.files.exists(*place.file).exists;
    NewFileResult opened = services.files.replace(*place.file);
    if (!opened.file) {
        return {std::nullopt,
                FileTrouble{opened.failure.value_or(failures::fileNotCreated()), *place.file}};
    }
    return {Opened{*place.file, std::move(opened.file), false, 1, existed}, std::nullopt};
}

// Puts the backup at its name when whole, else at its partial name; a placed one at
// the next free name of its second when another took that one meanwhile. The name it
// took, or the failure.
MaybeFailure Settle(const BackupServices& services, const std::tm& when, Opened& opened, bool whole,
                    std::string& at) {
    if (!opened.placed) {
        at = whole ? opened.path : PartialName(opened.path);
        return whole ? opened.file->commit() : opened.file->keepAs(at);
    }
    for (int attempt = opened.attempt; attempt <= kMostAttempts; ++attempt) {
        const std::string name = PlacedPath(services, when, attempt);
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

BackupHeader HeaderOf(const ScannerPlace& place, const BackupServices& services,
                      const std::tm& when, const BackupWhy& why) {
    BackupHeader header;
    header.program = services.program;
    header.time = IsoTime(when, services.utcOffset());
    header.port = place.port;
    header.baud = place.baud;
    header.scanner = ReplyText(place.version);
    header.channels = scanner::kChannels;
    header.why = why.why;
    header.whyFile = why.file;
    return header;
}

// Keeps a backup that is not whole at its partial name, when anything of it was read.
void KeepPartial(const BackupServices& services, const std::tm& when, Opened& opened,
                 BackupTaken& taken) {
    if (taken.channels.empty()) {
        // Nothing was written at any name: a backup that was never made is not named.
        opened.file->discard();
        taken.kept = BackupTaken::Kept::Nothing;
        taken.path.clear();
        return;
    }
    if (const MaybeFailure failure = Settle(services, when, opened, false, taken.path)) {
        taken.partialLost = FileTrouble{*failure, taken.path};
        taken.kept = BackupTaken::Kept::Nothing;
        taken.path.clear();
        return;
    }
    taken.kept = BackupTaken::Kept::Partial;
}

} // namespace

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

std::optional<FileTrouble> BackupCannotBeMade(const BackupServices& services,
                                              const BackupPlace& place) {
    if (place.file) {
        NewFileResult opened = services.files.replace(*place.file);
        if (opened.failure || !opened.file) {
            return FileTrouble{opened.failure.value_or(failures::fileNotCreated()), *place.file};
        }
        opened.file->discard();
        return std::nullopt;
    }
    Opening opening = OpenPlaced(services, services.localTime());
    if (!opening.opened) {
        return opening.trouble;
    }
    opening.opened->file->discard();
    return std::nullopt;
}

BackupTaken TakeBackup(ScannerLink& link, const BackupServices& services, const BackupPlace& place,
                       const BackupWhy& why) {
    BackupTaken taken;
    const std::tm when = services.localTime();
    Opening opening = Open(services, place, when);
    if (!opening.opened) {
        taken.notOpened = opening.trouble;
        return taken;
    }
    Opened& opened = *opening.opened;
    taken.opened = opened.path;
    taken.existed = opened.existed;
    NewFile& file = *opened.file;
    // What is written, kept to be read back as a restore reads it.
    std::string table = BackupTableHead(HeaderOf(link.place(), services, when, why));
    MaybeFailure written = file.write(table);
    if (!written) {
        link.begin({Stage::Kind::Backup, kBackupParts, scanner::kChannels});
        taken.read = ReadChannels(
            link.transfers(), ChannelSpan(1, scanner::kChannels),
            [&](const ReadChannel& c) {
                taken.channels.push_back(BackupChannelOf(c));
                const std::string row = BackupTableRow(taken.channels.back());
                table += row;
                written = file.write(row);
                if (written) {
                    taken.channels.pop_back(); // not in the file: not kept
                }
                return written;
            },
            kBackupParts, ReadPace::InPairs);
        link.end();
    }
    bool whole = false;
    if (written) {
        taken.lineLost = FileTrouble{*written, opened.path};
    } else if (taken.read.outcome.end == TransferOutcome::End::Done) {
        whole = taken.read.findings.allOwn();
        table += BackupTableEnd(scanner::kChannels);
        if (MaybeFailure ended = file.write(BackupTableEnd(scanner::kChannels))) {
            taken.endLost = FileTrouble{*ended, opened.path};
            whole = false;
        } else if (whole) {
            taken.readerProblems = ReaderProblems(table);
            whole = taken.readerProblems.empty();
        }
    }
    if (whole) {
        if (const MaybeFailure failure = Settle(services, when, opened, true, taken.path)) {
            // Lines lost on the way to the disk: the backup is not whole after all.
            taken.nameLost = FileTrouble{*failure, taken.path};
        } else {
            taken.kept = BackupTaken::Kept::Whole;
            return taken;
        }
    }
    KeepPartial(services, when, opened, taken);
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

} // namespace veldrix
