#pragma once
// A backup of all the scanner's channels taken over the line, into the backup table:
// each channel's frequency, tag, flags and tone code, and its answers as they came.
// Whole only when every answer was the channel's own and the reader that restores it
// takes it whole; then it takes its name, and otherwise what was read is kept under
// its partial name, never under its own. What happened is told as data: each
// front-end words it.

#include "channels/backup_checks.h"
#include "channels/backup_form.h"
#include "memory/channel_reads.h"
#include "memory/scanner_link.h"
#include "platform/files.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// Where backups go and what their headers record.
struct BackupServices {
    Files& files;
    std::string folder;                 // a backup without a file of its own goes here
    std::function<std::tm()> localTime; // the time of its name and of its header
    std::function<long()> utcOffset;    // east of UTC, in seconds, now: the header says it
    std::string program;                // the version the header names
};

// Where a backup goes: the file the user named, which it replaces once whole; without
// one, a new name in the backup folder, by the time it is taken, that it takes only
// where no file is (the next free name on a clash, even with another process).
struct BackupPlace {
    std::optional<std::string> file;
};

// Why it is taken, as its header records it: kWhyTake, kWhyWrite or kWhyRestore, and
// the list written or the backup restored.
struct BackupWhy {
    std::string why;
    std::string file;
};

struct BackupTaken {
    enum class Kept {
        Whole,   // at `path`, its own name
        Partial, // at `path`, its partial name: not whole
        Nothing, // nothing of it was kept
    };
    Kept kept = Kept::Nothing;
    std::string path;
    std::string opened;                  // the name it was written under while it was taken
    bool existed = false;                // the user's file was there already: it is left as it was
    std::vector<BackupChannel> channels; // every channel read and written, in order

    // What went wrong, in the order it can happen; nothing of it when whole.
    std::optional<FileTrouble> notOpened; // its file could not be made: nothing was read
    ChannelsRead read;                    // how the read ended, what it found
    std::optional<FileTrouble> lineLost;  // the file did not take a line: the read ended
    std::optional<FileTrouble> endLost;   // the file did not take the table's end
    // What a restore would refuse in the scanner's answers (a frequency that cannot be
    // given back), found only in a read whose every answer was the channel's own.
    std::vector<BackupProblem> readerProblems;
    std::optional<FileTrouble> nameLost;    // whole, yet it could not take its name
    std::optional<FileTrouble> partialLost; // not whole, and not kept at its partial name

    bool whole() const { return kept == Kept::Whole; }
};

// Why the backup cannot be made where it is to go, found before the scanner is polled:
// the folder made, a file made there (or beside the user's file) and removed again.
std::optional<FileTrouble> BackupCannotBeMade(const BackupServices& services,
                                              const BackupPlace& place);

// Reads channels 1 to 500 with every part (kBackupParts), two at a time, into the
// backup.
BackupTaken TakeBackup(ScannerLink& link, const BackupServices& services, const BackupPlace& place,
                       const BackupWhy& why);

// The problems that the reader that restores a backup finds in `table`, the backup
// table as written: nothing when it takes it whole.
std::vector<BackupProblem> ReaderProblems(std::string_view table);

// What a backup asks of each channel besides its line: every part the scanner answers,
// its tag, its mode and its delay's time.
inline constexpr ReadParts kBackupParts{.tags = true, .modes = true, .delayTimes = true};

// What the backup's channels hold, as a comparison takes them.
HeldChannels HeldOf(const std::vector<BackupChannel>& channels);

// The backup's channel for the answers of one channel's read: the frequency, the
// flags, the tone, the mode and the delay's time only with its own channel line, the
// tag only from its own tag answer.
BackupChannel BackupChannelOf(const ReadChannel& read);

} // namespace veldrix
