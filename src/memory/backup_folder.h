#pragma once
// The backups in the backup folder: the files under the names backups are given,
// what each holds, newest first by those names; and which of them a thinning
// removes. Every other file of the folder is only named, never removed or restored
// as the latest: a copy the user renamed, a report, a list.

#include "platform/files.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

struct BackupEntry {
    std::string path;
    // As the backup table gives it; else the time of its name, local time as it was
    // taken ("2026-12-20T01:00:00").
    std::string time;
    long long nameSeconds = 0; // the time of its name (WallSeconds): the order, the age
    int attempt = 1;           // of that second's names
    int frequencies = 0;       // channels that hold a frequency
    std::optional<int> tags;   // channels that hold a tag; none when the file holds no tags
    // All 500 channels known, nothing wrong in the file, nothing the scanner cannot be
    // given back, and not kept as partial: what a restore puts back as it stands.
    bool whole = false;
    std::string namesPath; // the tags kept beside an earlier TXT backup ("" for none)
    std::string why;       // as the header records it (kWhyTake, ...); empty: not recorded
    std::string whyFile;
};

// A file of the folder that is not under a backup's name, or not a backup there.
struct OtherFile {
    std::string path;
    bool backup = false; // it reads as a backup, under a name of the user's
};

struct BackupFolder {
    std::vector<BackupEntry> backups; // newest first
    std::vector<OtherFile> others;    // by name
    MaybeFailure failure;             // the folder could not be read
};

// Every backup in `folder` (the backup tables, the earlier TXT backups, partial ones
// too), newest first by their names; a folder that is not there holds none.
BackupFolder ListBackups(Files& files, const std::string& folder);

// The newest whole one; nullptr when there is none.
const BackupEntry* NewestWhole(const BackupFolder& folder);

// What a thinning keeps: the newest `newest` whole backups, or the whole backups of the
// last `days` days counted from `nowSeconds` (WallSeconds of now) with the newest whole
// one of each kind (why it was taken) whatever its age. Partial ones are never removed.
struct KeepRule {
    std::optional<int> newest;
    std::optional<int> days;
    long long nowSeconds = 0;
};

struct Thinning {
    std::vector<const BackupEntry*> removed; // in the folder's order, newest first
    int keptWhole = 0;
    int partial = 0;
};

Thinning PlanThinning(const BackupFolder& folder, const KeepRule& rule);

// "2026-12-21T03:15:00+01:00" (or "...Z") in seconds since 1970 in UTC.
std::optional<long long> IsoSeconds(std::string_view text);
// Seconds since 1970 as "2026-12-21T02:15:00Z".
std::string UtcText(long long seconds);

} // namespace veldrix
