/*
 * Reads and judges a backup before a restore. ReadRestoreSource takes the bytes, loads the backup
 * from them and checks what was loaded; a failure to read or to load fills unreadable and returns
 * at once, so the fields after it keep their defaults. A file that is no backup still comes
 * through to the end, with notABackup put into words from the list format its bytes look like.
 */
#include "memory/restore_source.h"

#include "channels/channel_lists.h"

#include <cstdio>
#include <filesystem>

namespace veldrix {

namespace {

// What a file that is no backup reads as, in words.
std::string WhatItIs(std::string_view bytes) {
    const ListFormat format = RecogniseListFormat(bytes);
    if (format == ListFormat::Chirp) {
        return "a CHIRP CSV list";
    }
    if (format == ListFormat::Rigmem) {
        return "a list as Hamlib's rigmem saves it";
    }
    return "a list of frequencies (or another file)";
}

} // namespace

std::string TakenText(const std::string& path, const BackupContents& backup) {
    // Only the table form's header is asked for the time. Where that gives nothing, the time in
    // the file's name is used, written without a UTC offset.
    std::string when = backup.form == BackupForm::Table ? backup.header.time : std::string();
    if (const std::optional<BackupNameParts> name =
            ReadBackupName(std::filesystem::path(path).filename().string());
        when.empty() && name) {
        char text[64];
        // A tm counts years from 1900 and months from 0, so 126 and 11 are written as 2026-12.
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", name->when.tm_year + 1900,
                      name->when.tm_mon + 1, name->when.tm_mday, name->when.tm_hour,
                      name->when.tm_min, name->when.tm_sec);
        when = text;
    }
    const std::string why = WhyText(backup.header);
    if (when.empty()) {
        return "its time not recorded, " + why;
    }
    return "taken " + when + (backup.header.why.empty() ? ", " : " ") + why;
}

RestoreSource ReadRestoreSource(Files& files, const std::string& path,
                                std::optional<std::string_view> bytes) {
    RestoreSource source;
    source.path = path;
    // Declared outside the if, since bytes becomes a view of what it holds and is still used after
    // that block.
    FileContents read;
    if (!bytes) {
        read = ReadWholeFile(files, path);
        if (read.failure) {
            source.unreadable = FileTrouble{*read.failure, path};
            return source;
        }
        bytes = read.bytes;
    }
    source.loaded = LoadBackup(files, path, *bytes);
    if (source.loaded.failure) {
        source.unreadable = FileTrouble{*source.loaded.failure, source.loaded.namesPath};
        return source;
    }
    source.check = CheckForRestore(source.loaded.contents);
    if (source.check.verdict == RestoreCheck::Verdict::NotABackup) {
        source.notABackup = WhatItIs(*bytes);
    }
    source.taken = TakenText(path, source.loaded.contents);
    return source;
}

} // namespace veldrix
