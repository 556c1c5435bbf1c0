#pragma once
// What restoring reads before anything is sent: the backup at a path, checked against
// what the scanner can be given, and what it says of when and why it was taken. Told
// as data: a file that is no backup, one with problems (each), one that knows nothing,
// one that can be restored (with the rows whose Tag is not their recorded answer's).

#include "memory/backup_file.h"
#include "memory/file_trouble.h"
#include "platform/files.h"

#include <optional>
#include <string>
#include <string_view>

namespace veldrix {

struct RestoreSource {
    std::string path;
    std::optional<FileTrouble> unreadable; // the file, or the tags beside it, not read
    LoadedBackup loaded;
    RestoreCheck check;
    std::string notABackup; // what it is instead, in words: "a CHIRP CSV list"
    std::string taken;      // "taken 2026-12-21T03:15:00+01:00, before write /home/u/vhf.txt"

    bool restorable() const {
        return !unreadable && check.verdict == RestoreCheck::Verdict::Restorable;
    }
};

// The backup at `path`; `bytes` its contents when read already (standard input reads
// once), else read here.
RestoreSource ReadRestoreSource(Files& files, const std::string& path,
                                std::optional<std::string_view> bytes = std::nullopt);

// "taken 2026-12-21T03:15:00+01:00, before write /home/u/vhf.txt": what a backup says of
// when and why it was taken (the time of its name where the file gives none).
std::string TakenText(const std::string& path, const BackupContents& backup);

} // namespace veldrix
