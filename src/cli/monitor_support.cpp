#include "cli/monitor_support.h"

#include "channels/backup_form.h"
#include "channels/channel_names.h"
#include "channels/text_forms.h"
#include "cli/arguments.h"
#include "cli/exit_codes.h"
#include "cli/file_checks.h"
#include "cli/list_output.h"
#include "cli/messages.h"
#include "cli/stdio_files.h"
#include "cli/transfer_support.h"
#include "memory/backup_file.h"
#include "monitor/log_reader.h"
#include "monitor/safe_text.h"
#include "transfer/reply_text.h"

#include <cerrno>
#include <cstring>

namespace veldrix::cli {

namespace {

using monitor::RecordFormat;

// A terminal line is 80 characters at the least: the live line stays within it, so
// that going back to its start with CR goes back to all of it.
constexpr std::size_t kLiveWidth = 79;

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

std::optional<LogStart> CheckMonitorLog(Environment& env, const std::string& path,
                                        RecordFormat format) {
    LogStart start;
    if (path == kStdio) {
        return start;
    }
    const ExistsResult there = env.files.exists(path);
    if (there.failure) {
        SayFileFailure(env, *there.failure, path);
        return std::nullopt;
    }
    if (!there.exists) {
        return CanPlace(env, path) ? std::optional<LogStart>(start) : std::nullopt;
    }
    const LogEnds ends = ReadEnds(env.files, path);
    if (ends.failure) {
        SayFileFailure(env, *ends.failure, path);
        return std::nullopt;
    }
    start.exists = true;
    if (!ends.firstLine.empty()) {
        if (const std::string unfit = Unfit(ends.firstLine, format); !unfit.empty()) {
            Say(env.err, path + " " + unfit + ": nothing was written to it");
            return std::nullopt;
        }
        start.fresh = false;
    }
    start.cut = ends.size > 0 && ends.last != '\n';
    return start;
}

namespace {

enum class Made { Yes, There, Failed };

// A new CSV log made with its header in one step, only where no file is: There when
// another (a second monitor) made one first.
Made MakeWithHeader(Environment& env, const std::string& path) {
    NewFileResult made = env.files.place(path);
    MaybeFailure failure = made.failure;
    if (made.file) {
        failure = made.file->write(std::string(monitor::kCsvHeader) +
                                   monitor::RecordLineEnd(RecordFormat::Csv));
        failure = failure ? failure : made.file->commit();
    }
    if (!failure) {
        return Made::Yes;
    }
    if (failure->number == EEXIST) {
        return Made::There;
    }
    SayFileFailure(env, *failure, path);
    return Made::Failed;
}

} // namespace

std::optional<MonitorLog> OpenMonitorLog(Environment& env, const std::string& path,
                                         RecordFormat format, const LogStart& found) {
    MonitorLog log{path, format, nullptr};
    LogStart start = found;
    if (path != kStdio && format == RecordFormat::Csv && start.fresh && !start.exists) {
        switch (MakeWithHeader(env, path)) {
        case Made::Failed:
            return std::nullopt;
        case Made::Yes:
            start.fresh = false;
            break;
        case Made::There: {
            // Made meanwhile: what it holds now decides, as for any log found.
            const std::optional<LogStart> now = CheckMonitorLog(env, path, format);
            if (!now) {
                return std::nullopt;
            }
            start = *now;
            break;
        }
        }
    }
    const std::string name = path == kStdio ? std::string("standard output") : path;
    CreateResult opened = env.files.append(path);
    if (!opened.writer) {
        SayFileFailure(env, opened.failure.value_or(failures::fileNotCreated()), path);
        return std::nullopt;
    }
    log.writer = std::move(opened.writer);
    std::string first;
    if (start.cut) {
        Say(env.err, name + " ends in a line cut short: it stays as it is, and the records "
                            "start on a new line");
        first += monitor::RecordLineEnd(format);
    }
    if (start.fresh && format == RecordFormat::Csv) {
        first += std::string(monitor::kCsvHeader) + monitor::RecordLineEnd(format);
    }
    if (!first.empty()) {
        if (MaybeFailure failure = log.writer->write(first)) {
            SayFileFailure(env, *failure, path);
            return std::nullopt;
        }
        env.out.flush();
    }
    return log;
}

std::optional<std::vector<monitor::KnownChannel>>
ChannelTableFromFile(Environment& env, const std::string& path, int& status, TableFor use) {
    status = exit_code::kFileError;
    const std::string refused =
        path + " is refused as the channel table: " +
        (use == TableFor::Monitor ? "nothing was polled" : "nothing was summed up");
    const FileContents contents = ReadWholeFile(env.files, path);
    if (contents.failure) {
        SayFileFailure(env, *contents.failure, path);
        return std::nullopt;
    }
    std::vector<monitor::KnownChannel> table;
    if (RecogniseBackup(contents.bytes) != BackupForm::Other) {
        const LoadedBackup loaded = LoadBackup(env.files, path, contents.bytes);
        if (loaded.failure) {
            SayFileFailure(env, *loaded.failure, loaded.namesPath);
            return std::nullopt;
        }
        const BackupContents& backup = loaded.contents;
        if (!backup.problems.empty()) {
            for (const BackupProblem& problem : backup.problems) {
                Say(env.err, path + " " + BackupProblemText(problem));
            }
            for (const MoreOfAKind& more : backup.moreProblems) {
                Say(env.err, MoreOfAKindText(path, more));
            }
            Say(env.err, refused);
            return std::nullopt;
        }
        std::vector<int> unknown;
        for (const BackupChannel& channel : backup.channels) {
            if (!channel.units) {
                unknown.push_back(channel.channel);
            } else if (*channel.units != 0) {
                table.push_back({channel.channel, *channel.units, channel.tag.value_or("")});
            }
        }
        if (!unknown.empty()) {
            Say(env.err, path + " does not know the frequency of channels " +
                             ChannelRanges(unknown) +
                             (use == TableFor::Monitor
                                  ? ": what is heard on them is recorded without a channel"
                                  : ": whether they stayed quiet is not known"));
        }
        if (!loaded.namesPath.empty()) {
            Say(env.err, "the tags are taken from " + loaded.namesPath);
        }
        return table;
    }
    const ListFormat format = RecogniseListFormat(contents.bytes);
    if (format == ListFormat::Txt) {
        Say(env.err, path + " is a list of frequencies, not a table of channels: give a backup, "
                            "a read-back file or a CSV list");
        return std::nullopt;
    }
    // The tags as write would have programmed them.
    const ChannelList list = ReadChannelList(contents.bytes, format, NameRule::Fit);
    if (list.refused()) {
        for (const RowProblem& problem : list.problems) {
            Say(env.err, path + " " + RowProblemText(problem));
        }
        for (const MoreOfAKind& more : list.moreProblems) {
            Say(env.err, MoreOfAKindText(path, more));
        }
        Say(env.err, refused);
        return std::nullopt;
    }
    for (const ListedChannel& listed : list.channels) {
        table.push_back({listed.channel, ReadUnits(listed.mhz), listed.name.value_or("")});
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
