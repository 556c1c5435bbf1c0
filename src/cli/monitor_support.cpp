#include "cli/monitor_support.h"

#include "channels/channel_names.h"
#include "cli/arguments.h"
#include "cli/backup_file.h"
#include "cli/exit_codes.h"
#include "cli/list_input.h"
#include "cli/list_output.h"
#include "cli/messages.h"
#include "cli/stdio_files.h"
#include "monitor/log_reader.h"
#include "monitor/safe_text.h"
#include "transfer/reply_text.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace veldrix::cli {

namespace {

using monitor::RecordFormat;

// A terminal line is 80 characters at the least: the live line stays within it, so
// that going back to its start with CR goes back to all of it.
constexpr std::size_t kLiveWidth = 79;

void SayFailure(Environment& env, const Failure& failure, const std::string& path) {
    Say(env.err, ErrorText(Failure{failure.number, failure.description + ": " + path}));
}

// What a log holds at its start and its end.
struct LogEnds {
    std::string firstLine; // the first line that is not blank, without its line end
    std::size_t size = 0;
    char last = '\0';
    MaybeFailure failure;
};

LogEnds ReadEnds(Files& files, const std::string& path) {
    LogEnds ends;
    OpenResult opened = files.openRead(path);
    if (!opened.reader) {
        ends.failure = opened.failure.value_or(failures::fileNotCreated());
        return ends;
    }
    std::string head;
    bool found = false;
    char buffer[1 << 16];
    for (;;) {
        const ReadChunk chunk = opened.reader->read(buffer, sizeof buffer);
        if (chunk.size > 0) {
            ends.size += chunk.size;
            ends.last = buffer[chunk.size - 1];
        }
        // Only the start matters: a line longer than a piece is no record anyway.
        for (std::size_t i = 0; i < chunk.size && !found && head.size() < sizeof buffer; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                found = head.find_first_not_of(" \t\r") != std::string::npos;
                if (!found) {
                    head.clear();
                }
            } else {
                head += c;
            }
        }
        if (chunk.failure) {
            ends.failure = chunk.failure;
            return ends;
        }
        if (chunk.size == 0) {
            break;
        }
    }
    if (!head.empty() && head.back() == '\r') {
        head.pop_back();
    }
    ends.firstLine = head.find_first_not_of(" \t") == std::string::npos ? std::string() : head;
    return ends;
}

// Why a log that already holds `first` cannot take records of `format`; empty when it can.
std::string Unfit(const std::string& first, RecordFormat format) {
    const bool csv = first == monitor::kCsvHeader;
    monitor::LogRead read;
    monitor::ReadLog(first + "\n", "", read);
    const bool json = !csv && read.problems.empty() && read.records.size() == 1;
    if (format == RecordFormat::Csv) {
        if (csv) {
            return {};
        }
        return json ? "holds JSON Lines records: give --format jsonl, or another file"
                    : "is not a log of veldrix-cli monitor (its first line is not the CSV "
                      "header)";
    }
    if (json) {
        return {};
    }
    return csv ? "holds CSV records: give --format csv, or another file"
               : "is not a log of veldrix-cli monitor (its first line is not a JSON record)";
}

} // namespace

MaybeFailure MonitorLog::add(Environment& env, const monitor::Transmission& t) {
    std::string text = monitor::Record(format, t);
    text += monitor::RecordLineEnd(format);
    MaybeFailure failure = writer->write(text);
    // Standard output holds nothing back: the record is out, or the reason it is not.
    if (!failure && path == kStdio) {
        failure = FlushResults(env.out);
    }
    return failure;
}

std::optional<MonitorLog> OpenMonitorLog(Environment& env, const std::string& path,
                                         RecordFormat format) {
    MonitorLog log{path, format, nullptr};
    const std::string name = path == kStdio ? std::string("standard output") : path;
    bool fresh = true;
    bool cut = false;
    if (path != kStdio) {
        const ExistsResult there = env.files.exists(path);
        if (there.failure) {
            SayFailure(env, *there.failure, name);
            return std::nullopt;
        }
        if (there.exists) {
            const LogEnds ends = ReadEnds(env.files, path);
            if (ends.failure) {
                SayFailure(env, *ends.failure, name);
                return std::nullopt;
            }
            if (!ends.firstLine.empty()) {
                if (const std::string unfit = Unfit(ends.firstLine, format); !unfit.empty()) {
                    Say(env.err, name + " " + unfit + ": nothing was written to it");
                    return std::nullopt;
                }
                fresh = false;
            }
            cut = ends.size > 0 && ends.last != '\n';
        }
    }
    CreateResult opened = env.files.append(path);
    if (!opened.writer) {
        SayFailure(env, opened.failure.value_or(failures::fileNotCreated()), name);
        return std::nullopt;
    }
    log.writer = std::move(opened.writer);
    std::string start;
    if (cut) {
        Say(env.err, name + " ends in a line cut short: it stays as it is, and the records "
                            "start on a new line");
        start += monitor::RecordLineEnd(format);
    }
    if (fresh && format == RecordFormat::Csv) {
        start += std::string(monitor::kCsvHeader) + monitor::RecordLineEnd(format);
    }
    if (!start.empty()) {
        if (MaybeFailure failure = log.writer->write(start)) {
            SayFailure(env, *failure, name);
            return std::nullopt;
        }
        env.out.flush();
    }
    return log;
}

std::optional<std::vector<monitor::KnownChannel>>
ChannelTableFromFile(Environment& env, const std::string& path, int& status) {
    status = exit_code::kFileError;
    Invocation reading;
    reading.input = path;
    ListInput input = ReadListInput(env.files, path, std::nullopt);
    std::vector<monitor::KnownChannel> table;
    if (input.format != ListFormat::Txt) {
        const auto list = LoadCsvList(env.err, reading, input, status);
        if (!list) {
            return std::nullopt;
        }
        for (const ListedChannel& listed : *list) {
            table.push_back({listed.channel, std::lround(listed.mhz * scanner::kUnitsPerMHz),
                             listed.name.value_or("")});
        }
        return table;
    }
    if (!input.found.exists || !input.opened.reader) {
        SayFailure(env,
                   input.found.failure.value_or(
                       input.opened.failure.value_or(Failure{ENOENT, std::strerror(ENOENT)})),
                   path);
        return std::nullopt;
    }
    FileContents contents = input.headFailure || input.ended
                                ? FileContents{input.head, input.headFailure}
                                : ReadRestOf(*input.opened.reader, input.head);
    if (contents.failure) {
        SayFailure(env, *contents.failure, path);
        return std::nullopt;
    }
    const BackupChannels backup = ReadBackupChannels(contents.bytes);
    if (backup.refused()) {
        for (const RowProblem& problem : backup.problems) {
            Say(env.err, problem.line > 0 ? path + " " + RowProblemText(problem) : problem.reason);
        }
        Say(env.err, path + " is not a backup or read-back file: nothing was polled");
        return std::nullopt;
    }
    // A backup's tags are kept beside it.
    std::map<int, std::string> tags;
    const std::string names = NamesBackupPath(path);
    if (env.files.exists(names).exists) {
        Invocation namesReading;
        namesReading.input = names;
        ListInput namesInput = ReadListInput(env.files, names, std::nullopt);
        const auto list = LoadCsvList(env.err, namesReading, namesInput, status);
        if (!list) {
            return std::nullopt;
        }
        for (const ListedChannel& listed : *list) {
            tags[listed.channel] = listed.name.value_or("");
        }
        Say(env.err, "the tags are taken from " + names);
    }
    for (const auto& [channel, mhz] : backup.channels) {
        table.push_back({channel, std::lround(mhz * scanner::kUnitsPerMHz),
                         tags.count(channel) > 0 ? tags[channel] : std::string()});
    }
    return table;
}

void LiveLine::show(const std::string& text) {
    if (!env_.terminal.errorIsTerminal()) {
        return;
    }
    std::string shown;
    std::size_t width = 0;
    for (char c : monitor::PrintableText(text)) {
        // Characters counted as they begin: a UTF-8 continuation byte adds none.
        const bool begins = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (begins && width == kLiveWidth) {
            break;
        }
        width += begins ? 1 : 0;
        shown += c;
    }
    if (width < width_) {
        shown.append(width_ - width, ' ');
    }
    width_ = width;
    env_.err << '\r' << shown << std::flush;
}

void LiveLine::clear() {
    if (width_ > 0) {
        env_.err << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    }
    width_ = 0;
}

std::string LiveText(const std::optional<monitor::Transmission>& now, int transmissions,
                     int channels, std::int64_t airtimeMs, std::int64_t watchedMs) {
    std::string text;
    if (now) {
        char level[8];
        std::snprintf(level, sizeof level, "S%03d", now->level);
        text = "on the air: " + (now->channels.empty() ? std::string("-") : now->channels) +
               (now->tag.empty() ? "" : " " + now->tag) + " " + monitor::FrequencyText(now->units) +
               " " + level + " " + monitor::ClockText(now->ms);
    } else {
        text = "quiet";
    }
    return text + " | " + std::to_string(transmissions) + " heard on " + std::to_string(channels) +
           (channels == 1 ? " channel, " : " channels, ") + monitor::ClockText(airtimeMs) +
           " on the air, watching " + monitor::ClockText(watchedMs);
}

} // namespace veldrix::cli
