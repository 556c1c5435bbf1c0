/*
 * Checks, opens and appends to a log of transmissions, loads a channel table out of a file, and
 * keeps one rewritten status line on the error stream. For the log, CheckMonitorLog yields a
 * LogStart, OpenMonitorLog takes it and returns a MonitorLog that holds the writer, and
 * MonitorLog::add passes records through that writer. The functions that check, open and load
 * print their reason themselves and hand back nullopt, so their caller has only to stop; add
 * returns its failure instead. The live line shares nothing with the log but the Environment and
 * its streams.
 */
#include "cli/monitor_support.h"

#include "channels/backup_form.h"
#include "channels/channel_names.h"
#include "channels/text_forms.h"
#include "cli/arguments.h"
#include "cli/exit_codes.h"
#include "cli/list_output.h"
#include "cli/messages.h"
#include "cli/stdio_files.h"
#include "cli/transfer_support.h"
#include "memory/backup_file.h"
#include "monitor/log_file.h"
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

// What a log that is not of the form asked holds, and what to do.
std::string UnfitWords(monitor::LogUnfit unfit) {
    // The two kinds without a wording of their own leave the switch for the CSV header sentence,
    // which is why the overload below catches NotALog for JSON Lines before it comes here.
    switch (unfit) {
    case monitor::LogUnfit::HoldsJsonLines:
        return "holds JSON Lines records: give --format jsonl, or another file";
    case monitor::LogUnfit::HoldsCsv:
        return "holds CSV records: give --format csv, or another file";
    case monitor::LogUnfit::NotALog:
    case monitor::LogUnfit::None:
        break;
    }
    return "is not a log of veldrix-cli monitor (its first line is not the CSV header)";
}

std::string UnfitWords(monitor::LogUnfit unfit, RecordFormat format) {
    if (unfit == monitor::LogUnfit::NotALog && format == RecordFormat::Jsonl) {
        return "is not a log of veldrix-cli monitor (its first line is not a JSON record)";
    }
    return UnfitWords(unfit);
}

} // namespace

// The writer is used without a test, so the log must come from OpenMonitorLog, which returns one
// only with its writer set; a default-made MonitorLog has none.
MaybeFailure MonitorLog::add(Environment& env, const monitor::Transmission& t) {
    MaybeFailure failure = monitor::AddRecord(*writer, format, t);
    // Standard output holds nothing back: the record is out, or the reason it is not.
    if (!failure && path == kStdio) {
        failure = FlushResults(env.out);
    }
    return failure;
}

std::optional<LogStart> CheckMonitorLog(Environment& env, const std::string& path,
                                        RecordFormat format) {
    // Standard output has nothing earlier to check. The default LogStart goes on to
    // OpenMonitorLog, which leaves "-" out of its header-making step as well.
    if (path == kStdio) {
        return LogStart{};
    }
    const monitor::LogCheck check = monitor::CheckLog(env.files, path, format);
    if (check.failure) {
        SayFileFailure(env, *check.failure, path);
        return std::nullopt;
    }
    if (!check.start) {
        Say(env.err, path + " " + UnfitWords(check.unfit, format) + ": nothing was written to it");
        return std::nullopt;
    }
    return check.start;
}

std::optional<MonitorLog> OpenMonitorLog(Environment& env, const std::string& path,
                                         RecordFormat format, const LogStart& found) {
    MonitorLog log{path, format, nullptr};
    // A copy, because the steps below may replace what the earlier check found: the header may get
    // written here, or another process may have made the file since.
    LogStart start = found;
    // Only a CSV log that does not exist yet is made here. An existing empty file, a JSON Lines
    // log and standard output go straight to append, and what LogLead returns for them is written
    // further down.
    if (path != kStdio && format == RecordFormat::Csv && start.fresh && !start.exists) {
        const monitor::MadeLog made = monitor::MakeLogWithHeader(env.files, path);
        switch (made.made) {
        case monitor::LogMade::Failed:
            SayFileFailure(env, made.failure.value_or(failures::fileNotCreated()), path);
            return std::nullopt;
        case monitor::LogMade::Yes:
            // The header is in the file now, so LogLead must not be told that the log is still
            // fresh.
            start.fresh = false;
            break;
        case monitor::LogMade::There: {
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
    // The name is for the message alone: append gets the path as it stands, "-" included.
    const std::string name = path == kStdio ? std::string("standard output") : path;
    CreateResult opened = env.files.append(path);
    if (!opened.writer) {
        SayFileFailure(env, opened.failure.value_or(failures::fileNotCreated()), path);
        return std::nullopt;
    }
    log.writer = std::move(opened.writer);
    if (start.cut) {
        Say(env.err, name + " ends in a line cut short: it stays as it is, and the records "
                            "start on a new line");
    }
    // Whatever has to stand before the first record goes out here, so add has only records to
    // write. If this write fails, the log goes out of scope with its writer and the caller gets
    // nullopt.
    const std::string first = monitor::LogLead(format, start);
    if (!first.empty()) {
        if (MaybeFailure failure = log.writer->write(first)) {
            SayFileFailure(env, *failure, path);
            return std::nullopt;
        }
        // Brings a header on standard output into view at once, since the first transmission may
        // be long in coming.
        env.out.flush();
    }
    return log;
}

std::optional<std::vector<monitor::KnownChannel>>
ChannelTableFromFile(Environment& env, const std::string& path, int& status, TableFor use) {
    // Set before anything is read, so that each nullopt below leaves the right status. It keeps
    // this value on success too: the caller must go by the returned table, not by `status`.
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
        // One problem refuses the whole backup; no part of the table is returned.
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
            // Three cases: no units means the frequency is unknown, zero units leaves the channel
            // out without a word, and other values enter the table. With channel 3 unknown, 4 at
            // zero and 5 set, `unknown` holds 3 and the table only 5.
            if (!channel.units) {
                unknown.push_back(channel.channel);
            } else if (*channel.units != 0) {
                table.push_back({channel.channel, *channel.units, channel.tag.value_or("")});
            }
        }
        // Unknown frequencies are a notice, not a refusal: the table is still returned without
        // those channels.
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
    // A refused list has returned by now, so the frequency text goes straight to ReadUnits. A row
    // without a name gets an empty tag, as a backup channel without one does.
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
        // Stops where the 80th character would begin, not where the 79th begins, so the
        // continuation bytes of the last one kept still go in: 79 two-byte characters keep all 158
        // bytes.
        if (begins && width == kLiveWidth) {
            break;
        }
        width += begins ? 1 : 0;
        shown += c;
    }
    // CR erases nothing, so a shorter text must cover the tail of the longer one. After 40
    // characters, a text of 25 gets 15 spaces, and width_ becomes 25, as the rest is blank
    // already.
    if (width < width_) {
        shown.append(width_ - width, ' ');
    }
    width_ = width;
    env_.err << '\r' << shown << std::flush;
}

// Blanks the shown width and returns to the start. Setting width_ to 0 makes a repeated call, such
// as the destructor's after an earlier clear, write nothing.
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
        // Padded to three digits, so 7 reads S007. The buffer holds the S, up to six more
        // characters and the terminator; snprintf cuts anything longer.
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
