/*
 * Makes and reads the names of backup files, loads a backup and judges whether it can be restored.
 * LoadBackup recognises the form of the bytes, adds the names file lying beside a channel file,
 * and has ReadBackup turn both into BackupContents. CheckForRestore, Restorable and WholeBackup
 * then work on those contents without touching the disk. ReadBackupName takes apart what
 * BackupName builds, and also accepts the .txt, partial and names variants; WallSeconds turns the
 * time it finds into a number that can be compared.
 */
#include "memory/backup_file.h"

#include "channels/backup_checks.h"

#include <algorithm>
#include <cstdio>

namespace veldrix {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

constexpr const char* kNamesSuffix = "-names.csv";

bool Digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits alone and does not guard against overflow; the callers here pass at most four.
int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// Shortens the view only on a match, so after a failed try the caller can test another ending on
// the same text.
bool Strip(std::string_view& text, std::string_view end) {
    if (text.size() < end.size() || text.substr(text.size() - end.size()) != end) {
        return false;
    }
    text.remove_suffix(end.size());
    return true;
}

// Days since 1970-01-01 of a date of the Gregorian calendar.
long long DaysFromCivil(int year, int month, int day) {
    // Counts the year from March, which puts the leap day at its end. For 1970-01-01 the year
    // becomes 1969, era 4, yearOfEra 369 and dayOfYear 306; the sum is 719468, and taking off that
    // constant gives 0.
    year -= month <= 2 ? 1 : 0;
    // Division rounds toward zero, so 399 is taken off a negative year first to land in the era
    // below.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    // Gives the days before the month, with March as 0: 0, 31, 61 and so on.
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

std::optional<BackupNameParts> ReadBackupName(std::string_view name) {
    //            1
    //  012345678901234567
    //  2026-12-21_031500[-N](.csv|.txt)[.partial] or 2026-12-21_031500[-N]-names.csv
    BackupNameParts parts;
    // Tried first because this ending also ends in ".csv"; stripping that alone would leave
    // "-names", which fails below as an attempt number.
    parts.names = Strip(name, kNamesSuffix);
    if (!parts.names) {
        // The partial suffix stands outermost, so it has to come off before the .txt or .csv in
        // front of it can be seen.
        parts.partial = Strip(name, kPartialSuffix);
        parts.txt = Strip(name, ".txt");
        if (!parts.txt && !Strip(name, ".csv")) {
            return std::nullopt;
        }
    }
    constexpr std::size_t kStamp = 17;
    // The length is tested first, which keeps the fixed positions read here and below inside the
    // text.
    if (name.size() < kStamp || name[4] != '-' || name[7] != '-' || name[10] != '_') {
        return std::nullopt;
    }
    for (auto [at, size] : {std::pair{0, 4}, {5, 2}, {8, 2}, {11, 6}}) {
        if (!Digits(name.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size)))) {
            return std::nullopt;
        }
    }
    std::tm& when = parts.when;
    when.tm_year = Number(name.substr(0, 4)) - 1900;
    when.tm_mon = Number(name.substr(5, 2)) - 1;
    when.tm_mday = Number(name.substr(8, 2));
    when.tm_hour = Number(name.substr(11, 2));
    when.tm_min = Number(name.substr(13, 2));
    when.tm_sec = Number(name.substr(15, 2));
    // A second of 60 is let through, since std::tm allows one for a leap second.
    if (when.tm_mon > 11 || when.tm_mday < 1 || when.tm_mday > 31 || when.tm_hour > 23 ||
        when.tm_min > 59 || when.tm_sec > 60) {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(kStamp);
    if (!rest.empty()) {
        // "-2", "-3", ...: the names BackupName gives after the first of a second.
        const std::string_view number = rest.substr(1);
        // "-1" and "-02" are refused because BackupName does not write them. The order matters:
        // Digits rules out an empty number before its first character is read, and the limit of
        // four digits comes before Number so that it can't overflow.
        if (rest[0] != '-' || !Digits(number) || number[0] == '0' || number.size() > 4 ||
            Number(number) < 2) {
            return std::nullopt;
        }
        parts.attempt = Number(number);
    }
    return parts;
}

// Counts the fields as they stand, with no time zone or daylight saving applied: 1970-01-02 at
// 00:00:01 gives 86401.
long long WallSeconds(const std::tm& when) {
    return DaysFromCivil(when.tm_year + 1900, when.tm_mon + 1, when.tm_mday) * 86400LL +
           when.tm_hour * 3600LL + when.tm_min * 60LL + when.tm_sec;
}

std::string BackupName(const std::tm& when, int attempt) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = stamp;
    // The first name of a second carries no number; attempt 2 gives "2026-12-21_031500-2.csv".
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

// Only ".txt" is taken off: "a.txt" gives "a-names.csv", while any other ending stays in front of
// the suffix.
std::string NamesBackupPath(const std::string& backupPath) {
    std::string stem = backupPath;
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
            // A names file that exists but can't be read fails the whole load, so the channels
            // don't pass as a backup that has no names. namesPath tells the caller which file
            // failed; a names file that isn't there is no failure.
            if (kept.failure) {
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
    return backup.form != BackupForm::Other && backup.problems.empty() &&
           UnrestorableRows(backup).empty();
}

RestoreCheck CheckForRestore(const BackupContents& backup) {
    RestoreCheck check;
    using Verdict = RestoreCheck::Verdict;
    // Contents of form Other that still hold channels go on, so that their problems can be
    // reported.
    if (backup.form == BackupForm::Other && backup.channels.empty()) {
        check.verdict = Verdict::NotABackup;
        return check;
    }
    check.problems = backup.problems;
    if (backup.form != BackupForm::Other) {
        const std::vector<BackupProblem> unrestorable = UnrestorableRows(backup);
        check.problems.insert(check.problems.end(), unrestorable.begin(), unrestorable.end());
        // Merges the two lists into file and line order; being stable, the sort leaves a reading
        // problem ahead of a restore problem on the same line.
        std::stable_sort(check.problems.begin(), check.problems.end(),
                         [](const BackupProblem& a, const BackupProblem& b) {
                             return a.file != b.file ? a.file < b.file : a.line < b.line;
                         });
    }
    if (!check.problems.empty()) {
        check.verdict = Verdict::Refused;
        return check;
    }
    // Lines of channels that never answered tell nothing to put back.
    if (std::none_of(backup.channels.begin(), backup.channels.end(),
                     [](const BackupChannel& c) { return c.units.has_value(); })) {
        // Also reached with no channels at all, since none_of is true for an empty list. A single
        // channel with units is enough to get past it.
        check.verdict = Verdict::KnowsNothing;
        return check;
    }
    check.verdict = Verdict::Restorable;
    check.tags = TagsNotAsAnswered(backup);
    return check;
}

bool WholeBackup(const BackupContents& backup) {
    // A table also needs a tag for every channel; for the other forms whole() alone decides.
    return backup.whole() &&
           (backup.form != BackupForm::Table ||
            std::all_of(backup.channels.begin(), backup.channels.end(),
                        [](const BackupChannel& c) { return c.tag.has_value(); }));
}

} // namespace veldrix
