#pragma once
// The monitor's log as a file, for every program that writes one (veldrix-cli monitor,
// VELDRIX Desk): what a file there holds before records are added, a new one made with
// its header in one step where no file is, and each record added whole or not at all.
// What is found is data; each program says it in its own words.

#include "monitor/records.h"
#include "monitor/transmission.h"
#include "platform/files.h"

#include <memory>
#include <optional>
#include <string>

namespace veldrix::monitor {

// What the log holds before the records are added to it.
struct LogStart {
    bool fresh = true;   // nothing yet: a CSV log begins with its header
    bool cut = false;    // its last line is cut short
    bool exists = false; // a file is there (perhaps empty)
};

// Why a file is not a log of the form asked for.
enum class LogUnfit {
    None,
    HoldsJsonLines, // a CSV log was asked for
    HoldsCsv,       // a JSON Lines log was asked for
    NotALog,        // its first line is neither the CSV header nor a JSON record
};

struct LogCheck {
    std::optional<LogStart> start; // records can be added; otherwise one of these says why
    MaybeFailure failure;          // the file, or a new one beside it, could not be used
    LogUnfit unfit = LogUnfit::None;
};

// Whether records of `format` can be added to `path`, before anything is sent: a file
// there must be a log of the same form; where there is none, one must be possible,
// found by making one beside it and removing it again.
LogCheck CheckLog(Files& files, const std::string& path, RecordFormat format);

enum class LogMade { Yes, There, Failed };
struct MadeLog {
    LogMade made = LogMade::Failed;
    MaybeFailure failure; // Failed only
};
// A new CSV log made with its header in one step, only where no file is: There when
// another (a second monitor) made one first, and its contents decide (CheckLog again).
MadeLog MakeLogWithHeader(Files& files, const std::string& path);

// What goes into the log before its first record: a line end after a last line cut
// short, the CSV header for a fresh one.
std::string LogLead(RecordFormat format, const LogStart& start);

// One record with its line end, written in one piece: a write that fails leaves
// nothing of it (the appending writer takes it back).
MaybeFailure AddRecord(LineWriter& writer, RecordFormat format, const Transmission& t);

} // namespace veldrix::monitor
