/*
 * Names backup files and reads them back. Reading recognises the form of the bytes first, and only
 * a channel file makes it look for a tags file beside it; both texts then go to ReadBackup
 * together. Two separate tests judge the result: whether it may be restored, and whether it is
 * complete.
 */
#include "cli/backup_file.h"

#include <algorithm>
#include <cstdio>

namespace veldrix::cli {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

constexpr const char* kNamesSuffix = "-names.csv";

} // namespace

std::string BackupName(const std::tm& when, int attempt) {
    // tm counts years from 1900 and months from 0, so 126 and 11 give "2026-12". The zero padding
    // makes the names sort by time as plain text.
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = stamp;
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    name += ".csv";
    return name;
}

std::string PartialName(const std::string& path) {
    return path + kPartialSuffix;
}

bool IsPartialName(const std::string& path) {
    return EndsWith(path, kPartialSuffix);
}

std::string NamesBackupPath(const std::string& backupPath) {
    std::string stem = backupPath;
    // Only an exact ".txt" is cut off; any other name keeps its ending, so "a.TXT" becomes
    // "a.TXT-names.csv".
    if (EndsWith(stem, ".txt")) {
        stem.erase(stem.size() - 4);
    }
    return stem + kNamesSuffix;
}

bool IsNamesBackupPath(const std::string& path) {
    return EndsWith(path, kNamesSuffix);
}

LoadedBackup LoadBackup(Files& files, const std::string& path) {
    const FileContents bytes = ReadWholeFile(files, path);
    if (bytes.failure) {
        LoadedBackup loaded;
        loaded.failure = bytes.failure;
        return loaded;
    }
    return LoadBackup(files, path, bytes.bytes);
}

LoadedBackup LoadBackup(Files& files, const std::string& path, std::string_view bytes) {
    LoadedBackup loaded;
    std::optional<std::string> names;
    if (RecogniseBackup(bytes) == BackupForm::ChannelFile) {
        const std::string namesPath = NamesBackupPath(path);
        if (namesPath != path && files.exists(namesPath).exists) {
            const FileContents kept = ReadWholeFile(files, namesPath);
            if (kept.failure) {
                // The path is set on failure too, so a caller can tell that the tags file failed
                // and not the backup itself. The contents stay empty.
                loaded.namesPath = namesPath;
                loaded.failure = kept.failure;
                return loaded;
            }
            names = kept.bytes;
            loaded.namesPath = namesPath;
        }
    }
    loaded.contents = ReadBackup(bytes, names);
    return loaded;
}

bool Restorable(const BackupContents& backup) {
    return backup.form != BackupForm::Other && backup.problems.empty();
}

bool WholeBackup(const BackupContents& backup) {
    return backup.whole() &&
           (backup.form != BackupForm::Table ||
            std::all_of(backup.channels.begin(), backup.channels.end(),
                        [](const BackupChannel& c) { return c.tag.has_value(); }));
}

} // namespace veldrix::cli
