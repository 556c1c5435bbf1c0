#pragma once
// The names of the backups (veldrix-cli's and VELDRIX Desk's), and a backup (the table, an earlier
// TXT backup with the tags kept beside it, any read-back file) read back from its file.

#include "channels/backup_checks.h"
#include "channels/backup_form.h"
#include "platform/files.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// "2026-12-21_031500.csv", then "2026-12-21_031500-2.csv" and so on for `attempt`
// 2, 3, ...: backups sort by when they were made.
std::string BackupName(const std::tm& when, int attempt);

// What a name that a backup is given says of it: taken at `when` (local
// time, to the second), the `attempt`th name of that second, kept as partial or not;
// or the tags beside an earlier TXT backup of that name ("...-names.csv").
struct BackupNameParts {
    std::tm when{};
    int attempt = 1;
    bool partial = false; // "....partial"
    bool txt = false;     // an earlier TXT backup, not the table
    bool names = false;   // the tags beside such a backup
};
// Nullopt for any other name: a copy the user renamed, a report, a list.
std::optional<BackupNameParts> ReadBackupName(std::string_view fileName);
// The wall-clock time of `when` in seconds, counted as if it were UTC: to order the
// names and to tell their ages, not to tell an instant.
long long WallSeconds(const std::tm& when);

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

// Whether a backup may be restored as it is: a form it reads, no problem in it, and
// nothing the scanner cannot be given back (UnrestorableRows).
bool Restorable(const BackupContents& backup);

// What restore finds in a backup, before anything is sent.
struct RestoreCheck {
    enum class Verdict {
        Restorable,
        NotABackup,   // no line of it is a backup's: a list, or another file
        Refused,      // `problems`: the file's, then what the scanner cannot be given back
        KnowsNothing, // its lines are all of channels that never answered
    };
    Verdict verdict = Verdict::NotABackup;
    std::vector<BackupProblem> problems; // by file, then by line
    // Restorable: rows whose Tag is not their recorded answer's, said before it goes on.
    std::vector<TagDisagreement> tags;
};
RestoreCheck CheckForRestore(const BackupContents& backup);

// Whether it knows the whole scanner: every channel's frequency, and in a backup table
// every channel's tag too (an earlier TXT backup holds no tags at all).
bool WholeBackup(const BackupContents& backup);

} // namespace veldrix
