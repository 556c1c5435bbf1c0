#include "memory/backup_folder.h"

#include "memory/backup_file.h"
#include "monitor/time_text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

namespace veldrix {

namespace {

namespace fs = std::filesystem;

constexpr long long kDaySeconds = 24 * 60 * 60;

// "2026-12-20T01:00:00": the local time a name gives.
std::string NameTime(const std::tm& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// What the file at `path`, under a backup's name, holds as a backup; nullopt when it
// is none.
std::optional<BackupEntry> Entry(Files& files, const std::string& path,
                                 const BackupNameParts& name) {
    const LoadedBackup loaded = LoadBackup(files, path);
    const BackupContents& contents = loaded.contents;
    if (loaded.failure || contents.form == BackupForm::Other) {
        return std::nullopt;
    }
    BackupEntry entry;
    entry.path = path;
    entry.namesPath = loaded.namesPath;
    entry.nameSeconds = WallSeconds(name.when);
    entry.attempt = name.attempt;
    // The header's time, which says its offset from UTC; the name's where there is none.
    entry.time = contents.form == BackupForm::Table && IsoSeconds(contents.header.time)
                     ? contents.header.time
                     : NameTime(name.when);
    entry.why = contents.header.why;
    entry.whyFile = contents.header.whyFile;
    bool anyTag = false;
    int tags = 0;
    for (const BackupChannel& channel : contents.channels) {
        entry.frequencies += channel.units.value_or(0) != 0 ? 1 : 0;
        anyTag = anyTag || channel.tag.has_value();
        tags += channel.tag.value_or("").empty() ? 0 : 1;
    }
    if (anyTag) {
        entry.tags = tags;
    }
    entry.whole = WholeBackup(contents) && Restorable(contents) && !IsPartialName(path);
    return entry;
}

// Newest first by their names: of one second, "-10" came after "-9", which came after
// the name without a number.
bool Newer(const BackupEntry& a, const BackupEntry& b) {
    if (a.nameSeconds != b.nameSeconds) {
        return a.nameSeconds > b.nameSeconds;
    }
    if (a.attempt != b.attempt) {
        return a.attempt > b.attempt;
    }
    return a.path > b.path;
}

} // namespace

std::optional<long long> IsoSeconds(std::string_view text) {
    // Whole seconds, as a backup's header gives its time.
    const std::optional<monitor::Stamp> stamp = monitor::ParseStamp(text);
    if (!stamp || stamp->unixMs % 1000 != 0) {
        return std::nullopt;
    }
    return stamp->unixMs / 1000;
}

std::string UtcText(long long seconds) {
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
        if (!name.empty() && name[0] != '.' && it->is_regular_file(ec) && !it->is_symlink(ec)) {
            paths.push_back(it->path().string());
        }
    }
    if (ec) {
        found.failure = Failure{ec.value(), ec.message()};
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> companions;
    std::vector<std::string> names; // the tags beside a TXT backup, by their own name
    for (const std::string& path : paths) {
        const std::optional<BackupNameParts> name =
            ReadBackupName(fs::path(path).filename().string());
        if (name && name->names) {
            names.push_back(path);
            continue;
        }
        std::optional<BackupEntry> entry = name ? Entry(files, path, *name) : std::nullopt;
        if (entry) {
            if (!entry->namesPath.empty()) {
                companions.push_back(entry->namesPath);
            }
            found.backups.push_back(std::move(*entry));
            continue;
        }
        const bool backup =
            !name && RecogniseBackup(ReadWholeFile(files, path).bytes) != BackupForm::Other;
        found.others.push_back({path, backup});
    }
    // The tags beside a TXT backup are part of it; without their backup, a file of their own.
    for (const std::string& path : names) {
        if (std::find(companions.begin(), companions.end(), path) == companions.end()) {
            found.others.push_back({path, false});
        }
    }
    std::sort(found.others.begin(), found.others.end(),
              [](const OtherFile& a, const OtherFile& b) { return a.path < b.path; });
    std::sort(found.backups.begin(), found.backups.end(), Newer);
    return found;
}

const BackupEntry* NewestWhole(const BackupFolder& folder) {
    for (const BackupEntry& entry : folder.backups) {
        if (entry.whole) {
            return &entry;
        }
    }
    return nullptr;
}

Thinning PlanThinning(const BackupFolder& folder, const KeepRule& rule) {
    Thinning thinning;
    int whole = 0;
    std::map<std::string, int> wholeOfKind; // why -> whole ones met so far, newest first
    for (const BackupEntry& entry : folder.backups) {
        if (!entry.whole) {
            ++thinning.partial;
            continue;
        }
        ++whole;
        const bool newestOfKind = ++wholeOfKind[entry.why] == 1;
        bool kept = true;
        if (rule.newest) {
            kept = whole <= *rule.newest;
        } else if (rule.days) {
            kept = newestOfKind || rule.nowSeconds - entry.nameSeconds <= *rule.days * kDaySeconds;
        }
        if (kept) {
            ++thinning.keptWhole;
        } else {
            thinning.removed.push_back(&entry);
        }
    }
    return thinning;
}

} // namespace veldrix
