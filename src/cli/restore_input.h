#pragma once
// What restore reads before anything is sent: the backup (the file named, or the newest
// whole one of the backup folder), checked against what the scanner can be given, and
// the question that names it, its time and why it was taken.

#include "cli/arguments.h"
#include "cli/environment.h"
#include "memory/backup_file.h"
#include "memory/restore_source.h"

#include <optional>
#include <string>

namespace veldrix::cli {

struct ChosenBackup {
    std::string path;
    LoadedBackup loaded;  // restorable, nothing failed
    std::string question; // "restore puts the scanner back as ... Go on?"
};

// The backup to restore; nullopt when nothing may be sent, with the reason said and
// `status` the exit status. A file that is no backup is said in one line, with the
// command that programs a list; one with problems, each problem (the first 50) and how
// many more; a row whose Tag differs from its recorded answer is said, and goes on.
std::optional<ChosenBackup> ReadRestoreSource(Environment& env, const Invocation& in, int& status);

// The question before a restore of the backup at `path`, taken as `taken` says: what
// it programs, and for a backup that `clears` the scanner first, what the clear takes
// away for good; `backsUp`: the scanner's channels are saved before.
std::string RestoreQuestion(const std::string& path, const std::string& taken, bool clears,
                            bool backsUp);

} // namespace veldrix::cli
