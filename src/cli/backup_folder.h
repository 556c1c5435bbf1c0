#pragma once
// The backups in the backup folder: what each holds, newest first.

#include "platform/files.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::cli {

struct BackupEntry {
    std::string path;
    std::string time;        // as the backup table gives it; else the file's time, in UTC
    long long seconds = 0;   // the same, since 1970 in UTC: the order
    int frequencies = 0;     // channels that hold a frequency
    std::optional<int> tags; // channels that hold a tag; none when the file holds no tags
    // All 500 channels known, nothing wrong in the file, and not kept as partial:
    // what a restore puts back as it stands.
    bool whole = false;
    std::string namesPath; // the tags kept beside an earlier TXT backup ("" for none)
};

struct BackupFolder {
    std::vector<BackupEntry> backups; // newest first
    std::vector<std::string> others;  // files of the folder that are no backup
    MaybeFailure failure;             // the folder could not be read
};

// Every backup in `folder` (the backup tables, the earlier TXT backups, partial ones
// too), newest first; a folder that is not there holds none.
BackupFolder ListBackups(Files& files, const std::string& folder);

// The newest whole one; nullptr when there is none.
const BackupEntry* NewestWhole(const BackupFolder& folder);

// "2026-12-21T03:15:00+01:00" (or "...Z") in seconds since 1970 in UTC.
std::optional<long long> IsoSeconds(std::string_view text);
// Seconds since 1970 as "2026-12-21T02:15:00Z".
std::string UtcText(long long seconds);

} // namespace veldrix::cli
