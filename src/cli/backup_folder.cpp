/*
 * Lists a folder's backups by reading each file and summarising what it holds. ListBackups gathers
 * the paths, Entry loads one and decides whether it is a backup, and what is left over goes to the
 * others. Each entry has its time in seconds for ordering and as text for showing. NewestWhole
 * relies on the newest-first order that ListBackups leaves.
 */
#include "cli/backup_folder.h"

#include "cli/backup_file.h"
#include "monitor/time_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace veldrix::cli {

namespace {

namespace fs = std::filesystem;

std::optional<long long> FileSeconds(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (ec) {
        return std::nullopt;
    }
    // The file clock's epoch is not fixed by the standard, so the time is converted to the system
    // clock before seconds since 1970 are counted.
    const auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

// What the file at `path` holds as a backup; nullopt when it is none.
std::optional<BackupEntry> Entry(Files& files, const std::string& path) {
    const LoadedBackup loaded = LoadBackup(files, path);
    const BackupContents& contents = loaded.contents;
    // A file that cannot be read is treated like one that is no backup, so it ends up among the
    // others.
    if (loaded.failure || contents.form == BackupForm::Other) {
        return std::nullopt;
    }
    BackupEntry entry;
    entry.path = path;
    entry.namesPath = loaded.namesPath;
    const std::optional<long long> stated = IsoSeconds(contents.header.time);
    // A table's own time is kept as written, while seconds holds it in UTC: "03:15:00+01:00" sorts
    // as 02:15. Other forms, or a time that does not parse, use the file's time; if that fails
    // too, 0 puts the entry at 1970, behind later ones.
    if (contents.form == BackupForm::Table && stated) {
        entry.time = contents.header.time;
        entry.seconds = *stated;
    } else {
        entry.seconds = FileSeconds(path).value_or(0);
        entry.time = UtcText(entry.seconds);
    }
    bool anyTag = false;
    int tags = 0;
    for (const BackupChannel& channel : contents.channels) {
        entry.frequencies += channel.units.value_or(0) != 0 ? 1 : 0;
        anyTag = anyTag || channel.tag.has_value();
        tags += channel.tag.value_or("").empty() ? 0 : 1;
    }
    // Keeps apart a file with no tag values, which leaves tags unset, and one whose tags are all
    // empty, which gives 0.
    if (anyTag) {
        entry.tags = tags;
    }
    entry.whole = WholeBackup(contents) && Restorable(contents) && !IsPartialName(path);
    return entry;
}

} // namespace

std::optional<long long> IsoSeconds(std::string_view text) {
    // Whole seconds, as a backup's header gives its time.
    const std::optional<monitor::Stamp> stamp = monitor::ParseStamp(text);
    // A time with a fraction is refused, not rounded: half a second leaves 500 and gives nullopt.
    if (!stamp || stamp->unixMs % 1000 != 0) {
        return std::nullopt;
    }
    return stamp->unixMs / 1000;
}

std::string UtcText(long long seconds) {
    // The zero offset makes the fields UTC, which the fixed "Z" in the text depends on.
    const monitor::LocalTime t = monitor::ToLocal({seconds * 1000, 0});
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

BackupFolder ListBackups(Files& files, const std::string& folder) {
    BackupFolder found;
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        return found;
    }
    std::vector<std::string> paths;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A name beginning with "." is a file still being written (or the user's own).
        const std::string name = it->path().filename().string();
        // is_regular_file follows links, so links need their own test to be kept out.
        if (!name.empty() && name[0] != '.' && it->is_regular_file(ec) && !it->is_symlink(ec)) {
            paths.push_back(it->path().string());
        }
    }
    // An error while walking ends the loop, but the paths gathered until then are still listed
    // beside the failure.
    if (ec) {
        found.failure = Failure{ec.value(), ec.message()};
    }
    // A directory is walked in no set order; sorting gives the others a stable one.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> companions;
    for (const std::string& path : paths) {
        if (std::optional<BackupEntry> entry = Entry(files, path)) {
            if (!entry->namesPath.empty()) {
                companions.push_back(entry->namesPath);
            }
            found.backups.push_back(std::move(*entry));
        } else {
            found.others.push_back(path);
        }
    }
    // The tags beside a TXT backup are part of it, not a file of their own.
    found.others.erase(std::remove_if(found.others.begin(), found.others.end(),
                                      [&](const std::string& path) {
                                          return std::find(companions.begin(), companions.end(),
                                                           path) != companions.end();
                                      }),
                       found.others.end());
    std::stable_sort(found.backups.begin(), found.backups.end(),
                     [](const BackupEntry& a, const BackupEntry& b) {
                         if (a.seconds != b.seconds) {
                             return a.seconds > b.seconds;
                         }
                         // Of one second, "-10" came after "-9", which came after no number.
                         if (a.path.size() != b.path.size()) {
                             // All paths share the folder, so a longer one means a longer attempt
                             // number; at equal length the text decides, "-3" before "-2".
                             return a.path.size() > b.path.size();
                         }
                         return a.path > b.path;
                     });
    return found;
}

const BackupEntry* NewestWhole(const BackupFolder& folder) {
    for (const BackupEntry& entry : folder.backups) {
        if (entry.whole) {
            // Points into the folder's own list, so it is valid only while that list lives
            // unchanged.
            return &entry;
        }
    }
    return nullptr;
}

} // namespace veldrix::cli
