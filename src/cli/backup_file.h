#pragma once
// The backups write makes, and reading a backup (or any read-back file) back with
// each line's own channel number, which the window's loader does not keep.

#include "channels/channel_lists.h"
#include "platform/failure.h"

#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::cli {

// "2026-12-21_031500.txt", then "2026-12-21_031500-2.txt" and so on for `attempt`
// 2, 3, ...: backups sort by when they were made.
std::string BackupName(const std::tm& when, int attempt);

struct NewBackup {
    std::string path;
    MaybeFailure failure;
};
// A name in `folder` (made if need be) that no file has yet.
NewBackup NewBackupPath(const std::string& folder, const std::tm& when);

struct BackupChannels {
    // Frequency in MHz by channel number; 0 for a channel the file shows empty.
    std::map<int, double> channels;
    std::vector<RowProblem> problems; // any problem refuses the whole file
    bool refused() const { return !problems.empty(); }
    // Every one of the scanner's channels is named: the file shows the whole scanner.
    bool whole() const;
};

// Each non-empty line must be a channel-file line ("CH007 146.5250 >..."): its
// channel is the number after "CH", its frequency the one the loader reads from
// it. A comma, a channel outside 1..500 or named twice, a line of another kind or
// a frequency outside 25..1300 MHz (other than 0) is a problem, by line.
BackupChannels ReadBackupChannels(std::string_view bytes);

} // namespace veldrix::cli
