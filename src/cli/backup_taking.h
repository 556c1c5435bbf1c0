#pragma once
// A backup of all the scanner's channels taken over the line, into the backup table:
// each channel's frequency, tag, flags and tone code, and its answers as they came.
// Whole only when every answer was the channel's own; then it takes its name, and
// otherwise what was read is kept under its partial name, never under its own.

#include "channels/backup_form.h"
#include "cli/arguments.h"
#include "cli/comparison.h"
#include "cli/session.h"
#include "cli/transfer_support.h"

#include <optional>
#include <string>
#include <vector>

namespace veldrix::cli {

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

struct TakenBackup {
    int status = 0;   // 0: whole and at `path`; otherwise the exit status, said
    std::string path; // where it is: its own name when whole, its partial name when not
                      // ("" when nothing of it was kept)
    std::vector<BackupChannel> channels; // every channel read, in order
};

// Whether the backup can be made where it is to go, found before the scanner is
// polled: the folder made, a file made there and removed again. Said when not.
bool BackupCanBeMade(Environment& env, const BackupPlace& place);

// Reads channels 1 to 500 with every part (kBackupParts), two at a time, into the backup, and says
// where it is (unless `sayWhere` is false: the caller tells it). It is whole only when
// every answer was the channel's own and the reader that restores it takes it whole
// (a frequency the scanner cannot be given back is none). When it is not whole, says
// why and `nothingDone` ("nothing was programmed"), and what of it was kept where.
TakenBackup TakeBackup(Session& session, Transfers& transfers, const Invocation& in,
                       const BackupPlace& place, const BackupWhy& why,
                       const std::string& nothingDone, bool sayWhere = true);

// The problems that the reader that restores a backup finds in `table`, the backup
// table as written: nothing when it takes it whole.
std::vector<BackupProblem> ReaderProblems(std::string_view table);

// A file as a backup's header names it: its absolute path, standard input by name.
std::string RecordedPath(const std::string& path);

// What a backup asks of each channel besides its line: every part the scanner answers,
// its tag, its mode and its delay's time.
inline constexpr ReadParts kBackupParts{.tags = true, .modes = true, .delayTimes = true};

// What the backup's channels hold, as a comparison takes them.
HeldChannels HeldOf(const std::vector<BackupChannel>& channels);

// The backup's channel for the answers of one channel's read: the frequency, the
// flags, the tone, the mode and the delay's time only with its own channel line, the
// tag only from its own tag answer.
BackupChannel BackupChannelOf(const ReadChannel& read);

} // namespace veldrix::cli
