#include "cli/backup_folder.h"

#include "cli/backup_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace veldrix::cli {

namespace {

namespace fs = std::filesystem;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The number of `count` digits at `at` of `text`.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<long long> FileSeconds(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (ec) {
        return std::nullopt;
    }
    const auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

// What the file at `path` holds as a backup; nullopt when it is none.
std::optional<BackupEntry> Entry(Files& files, const std::string& path) {
    const LoadedBackup loaded = LoadBackup(files, path);
    const BackupContents& contents = loaded.contents;
    if (loaded.failure || contents.form == BackupForm::Other) {
        return std::nullopt;
    }
    BackupEntry entry;
    entry.path = path;
    entry.namesPath = loaded.namesPath;
    const std::optional<long long> stated = IsoSeconds(contents.header.time);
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
    if (anyTag) {
        entry.tags = tags;
    }
    entry.whole = WholeBackup(contents) && Restorable(contents) && !IsPartialName(path);
    return entry;
}

} // namespace

std::optional<long long> IsoSeconds(std::string_view text) {
    //          1         2
    // 1234567890123456789012345
    // 2026-12-21T03:15:00+01:00
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    const auto second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text.size() < 20 ||
        text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        *month < 1 || *month > 12 || *day < 1 || *day > 31) {
        return std::nullopt;
    }
    long long offset = 0;
    if (text.substr(19) != "Z") {
        const auto hours = Digits(text, 20, 2);
        const auto minutes = Digits(text, 23, 2);
        if (text.size() != 25 || (text[19] != '+' && text[19] != '-') || text[22] != ':' ||
            !hours || !minutes) {
            return std::nullopt;
        }
        offset = (text[19] == '-' ? -1 : 1) * (*hours * 3600LL + *minutes * 60LL);
    }
    const long long days =
        DaysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
    return days * 86400 + *hour * 3600LL + *minute * 60LL + *second - offset;
}

std::string UtcText(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // The civil date of a day count (the inverse of DaysFromCivil).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = static_cast<long long>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", year, month, day,
                  rest / 3600, rest / 60 % 60, rest % 60);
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
                             return a.path.size() > b.path.size();
                         }
                         return a.path > b.path;
                     });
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

} // namespace veldrix::cli
