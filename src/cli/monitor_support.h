#pragma once
// What monitor needs around its polling: the log it writes (checked before anything
// is sent, opened once the scanner has answered, appended to, never emptied), the
// channel table from a file, and the live line on the terminal.

#include "cli/environment.h"
#include "monitor/channel_index.h"
#include "monitor/log_file.h"
#include "monitor/records.h"
#include "monitor/transmission.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::cli {

// The log, open at its end. A new or empty file gets the CSV header first; a new one
// is made with its header in one step, where no file is (two monitors starting on
// one new log: one makes it, the other adds to it). An existing one must be a log of
// the same form, else it is refused and left as it is. A last line cut short (a run
// killed in the middle of a write, a disk full under an earlier version) stays as it
// is, and the records start on a line of their own.
struct MonitorLog {
    std::string path; // "-": standard output
    monitor::RecordFormat format = monitor::RecordFormat::Csv;
    std::unique_ptr<LineWriter> writer;

    // One record, written whole in one piece and flushed; a write that fails leaves
    // nothing of it in the file.
    MaybeFailure add(Environment& env, const monitor::Transmission& t);
};

// What the log holds before the records are added to it.
using LogStart = monitor::LogStart;

// Whether records can be added to `path`, before anything is sent: a file there must
// be a log of the same form; where there is none, one must be possible, found by
// making one beside it and removing it again, so that no log is made for a scanner
// that never answers. Nullopt with the reason said (the exit status is then 5).
std::optional<LogStart> CheckMonitorLog(Environment& env, const std::string& path,
                                        monitor::RecordFormat format);

// The log opened to add to it, as CheckMonitorLog found it; nullopt with the reason said.
std::optional<MonitorLog> OpenMonitorLog(Environment& env, const std::string& path,
                                         monitor::RecordFormat format, const LogStart& start);

// What the channel table is for: what is said of a table refused, and of channels
// whose frequency it does not know.
enum class TableFor { Monitor, Activity };

// The channel table of a backup (the backup table, or a TXT backup with the tags of
// the "-names.csv" beside it), a read-back file, or a CSV list with names; channels
// whose frequency the file does not know are said. Nullopt with the reason said and
// `status` set.
std::optional<std::vector<monitor::KnownChannel>>
ChannelTableFromFile(Environment& env, const std::string& path, int& status,
                     TableFor use = TableFor::Monitor);

// The line on the terminal that says what is on the air now; nothing when standard
// error is not a terminal.
class LiveLine {
public:
    explicit LiveLine(Environment& env) : env_(env) {}
    ~LiveLine() { clear(); }
    LiveLine(const LiveLine&) = delete;
    LiveLine& operator=(const LiveLine&) = delete;

    // Shows `text` (control characters as "?") in place of the line shown before.
    void show(const std::string& text);
    // Takes the line away, so that other output starts at the line's start.
    void clear();

private:
    Environment& env_;
    std::size_t width_ = 0;
};

// "on the air: 7 FIRE 154.4300 S128 0:04" or "quiet", then the counts so far.
std::string LiveText(const std::optional<monitor::Transmission>& now, int transmissions,
                     int channels, std::int64_t airtimeMs, std::int64_t watchedMs);

} // namespace veldrix::cli
