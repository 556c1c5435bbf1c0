#include "cli/backup_file.h"

#include "channels/line_rule.h"
#include "channels/number_parse.h"
#include "channels/scanner.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace veldrix::cli {

namespace {

namespace fs = std::filesystem;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string BackupName(const std::tm& when, int attempt) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = stamp;
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    name += ".txt";
    return name;
}

NewBackup NewBackupPath(const std::string& folder, const std::tm& when) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return {{}, Failure{ec.value(), ec.message() + ": " + folder}};
    }
    for (int attempt = 1;; ++attempt) {
        const fs::path path = fs::path(folder) / BackupName(when, attempt);
        if (!fs::exists(fs::symlink_status(path, ec))) {
            return {path.string(), std::nullopt};
        }
    }
}

bool BackupChannels::whole() const {
    return static_cast<int>(channels.size()) == scanner::kChannels;
}

BackupChannels ReadBackupChannels(std::string_view bytes) {
    BackupChannels file;
    int number = 0;
    for (std::string_view raw : SplitLines(bytes)) {
        ++number;
        const std::string line = Trim(raw);
        if (line.empty()) {
            continue;
        }
        const LineReading reading = ReadListLine(line);
        if (reading.kind == LineReading::Kind::Comma) {
            file.problems.push_back({number, "Invalid decimal separator"});
            continue;
        }
        // "CH" and three digits, as every channel-file line begins.
        const bool named = line.size() > 5 && line.compare(0, 2, "CH") == 0 && IsDigit(line[2]) &&
                           IsDigit(line[3]) && IsDigit(line[4]) &&
                           line.find('>') != std::string::npos;
        if (!named) {
            file.problems.push_back({number, "not a line of a read-back file (CHnnn f >...)"});
            continue;
        }
        const int channel = std::stoi(line.substr(2, 3));
        if (channel < 1 || channel > scanner::kChannels) {
            file.problems.push_back({number, "channel " + line.substr(2, 3) + " is outside 1-500"});
            continue;
        }
        double mhz = 0;
        if (reading.kind == LineReading::Kind::Accepted) {
            mhz = reading.value;
        } else if (reading.value != 0) {
            file.problems.push_back({number, "frequency outside 25-1300 MHz"});
            continue;
        }
        if (!file.channels.emplace(channel, mhz).second) {
            file.problems.push_back({number, "channel " + line.substr(2, 3) + " is named twice"});
        }
    }
    if (file.channels.empty() && file.problems.empty()) {
        file.problems.push_back({0, "No frequencies or invalid values"});
    }
    if (file.refused()) {
        file.channels.clear();
    }
    return file;
}

} // namespace veldrix::cli
