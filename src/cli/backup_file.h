#pragma once
// The names of veldrix-cli's backups, and a backup (the table, an earlier TXT backup
// with the tags kept beside it, any read-back file) read back from its file.

#include "channels/backup_form.h"
#include "platform/files.h"

#include <ctime>
#include <string>
#include <string_view>

namespace veldrix::cli {

// "2026-12-21_031500.csv", then "2026-12-21_031500-2.csv" and so on for `attempt`
// 2, 3, ...: backups sort by when they were made.
std::string BackupName(const std::tm& when, int attempt);

// What a file that is not whole is kept as, never under its own name.
inline constexpr const char* kPartialSuffix = ".partial";
std::string PartialName(const std::string& path); // "FILE.partial"
bool IsPartialName(const std::string& path);

// Beside an earlier TXT backup, the CSV (CHIRP's) of its tags:
// "2026-12-21_031500.txt" -> "2026-12-21_031500-names.csv".
std::string NamesBackupPath(const std::string& backupPath);
bool IsNamesBackupPath(const std::string& path);

struct LoadedBackup {
    BackupContents contents;
    std::string namesPath; // the tags read beside a TXT backup; empty when none were
    MaybeFailure failure;  // the file, or the tags beside it, could not be read
};

// Reads the backup at `path` in whichever form it is; beside a channel file, the tags'
// CSV of the same name when there is one.
LoadedBackup LoadBackup(Files& files, const std::string& path);
// The same for `bytes`, the file at `path` read already (standard input reads once).
LoadedBackup LoadBackup(Files& files, const std::string& path, std::string_view bytes);

// Whether a backup may be restored as it is: a form it reads, and no problem in it.
bool Restorable(const BackupContents& backup);

// Whether it knows the whole scanner: every channel's frequency, and in a backup table
// every channel's tag too (an earlier TXT backup holds no tags at all).
bool WholeBackup(const BackupContents& backup);

} // namespace veldrix::cli
