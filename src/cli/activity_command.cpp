// activity: the monitor's logs summed up, per channel or by hour or day, and drawn.
#include "channels/text_forms.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/monitor_support.h"
#include "cli/transfer_support.h"
#include "monitor/activity_svg.h"
#include "monitor/log_reader.h"
#include "monitor/summary.h"
#include "transfer/reply_text.h"

namespace veldrix::cli {

namespace {

// The name used for a log in messages, so that "-" is not shown as if it were a file.
std::string Name(const std::string& path) {
    return path == kStdio ? std::string("standard input") : path;
}

// Reads `path` line by line into `into`; false, with the reason said, when the file
// cannot be read.
bool ReadOneLog(Environment& env, const std::string& path, monitor::LogRead& into) {
    OpenResult opened = env.files.openRead(path);
    if (!opened.reader) {
        const Failure failure = opened.failure.value_or(failures::fileNotCreated());
        SayFailure(env.err, failure, Name(path));
        return false;
    }
    // `into` is the caller's and is shared by all the logs, so records and problems of several
    // files gather in one place.
    monitor::LogLines lines(Name(path), into);
    // Holds the start of a line whose end has not been read yet. Chunks "a\nb" and "c\n" give the
    // lines "a" and "bc".
    std::string pending;
    char buffer[1 << 16];
    for (;;) {
        const ReadChunk chunk = opened.reader->read(buffer, sizeof buffer);
        pending.append(buffer, chunk.size);
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
             start = end + 1) {
            lines.add(std::string_view(pending).substr(start, end - start));
        }
        // The finished lines are dropped in one go after the loop, as `start` and the views handed
        // to add() point into `pending` until then.
        pending.erase(0, start);
        // A chunk may bring bytes and a failure together, so its whole lines are already added by
        // now. The caller gives up on false, and those lines are never summed up.
        if (chunk.failure) {
            SayFailure(env.err, *chunk.failure, Name(path));
            return false;
        }
        // An empty chunk without a failure is the end of the input; the failure has to be tested
        // first to tell the two apart.
        if (chunk.size == 0) {
            break;
        }
    }
    // A last line without a newline still counts as a line.
    if (!pending.empty()) {
        lines.add(pending);
    }
    return true;
}

// A file already at the name must be a picture: a log named by mistake, or anything
// else, is not replaced by one.
bool MayBeReplacedByAPicture(Environment& env, const std::string& path) {
    if (!env.files.exists(path).exists) {
        return true;
    }
    OpenResult opened = env.files.openRead(path);
    if (!opened.reader) {
        return true; // creating it says why it cannot be used
    }
    char buffer[512];
    const ReadChunk chunk = opened.reader->read(buffer, sizeof buffer);
    const std::string head(buffer, chunk.size);
    const std::size_t start = head.find_first_not_of(" \t\r\n");
    // An empty file may be replaced, while one whose first 512 bytes are all white space may not.
    // compare() stops at the end of `head`, so a file shorter than the marker simply does not
    // match.
    return chunk.size == 0 ||
           (start != std::string::npos &&
            (head.compare(start, 5, "<?xml") == 0 || head.compare(start, 4, "<svg") == 0));
}

int WriteSvg(Environment& env, const std::string& path,
             const std::vector<monitor::Transmission>& records,
             const monitor::PictureOptions& options) {
    // Tested before anything is drawn or opened for writing, so a refusal leaves the file at
    // `path` untouched.
    if (!MayBeReplacedByAPicture(env, path)) {
        Say(env.err, path + " is not an SVG picture: it is left as it is, and no picture was "
                            "made");
        return exit_code::kFileError;
    }
    // The picture is made whole first, and takes the name only once it is all written:
    // an old picture stays as it was when the new one cannot be.
    const std::string svg = monitor::ActivitySvg(records, options);
    NewFileResult made = env.files.replace(path);
    MaybeFailure failure = made.failure;
    if (made.file) {
        failure = made.file->write(svg);
        // commit() runs only after a write without failure; otherwise the write's own failure is
        // kept and reported.
        failure = failure ? failure : made.file->commit();
    }
    // No file and no failure given also counts as failed, with a general reason filled in.
    if (failure || !made.file) {
        SayFileFailure(env, failure.value_or(failures::fileNotCreated()), path);
        return exit_code::kFileError;
    }
    Say(env.err, "the picture is in " + path);
    return exit_code::kDone;
}

// "3 channels of the table stayed quiet: 2, 5-6".
std::string QuietText(const std::vector<monitor::KnownChannel>& quiet) {
    std::vector<int> numbers;
    for (const monitor::KnownChannel& channel : quiet) {
        numbers.push_back(channel.number);
    }
    return std::to_string(numbers.size()) +
           (numbers.size() == 1 ? " channel of the table stayed quiet: "
                                : " channels of the table stayed quiet: ") +
           ChannelRanges(numbers);
}

} // namespace

int RunActivity(Environment& env, const Invocation& in) {
    // One set of options serves both the printed table and the picture, so their rows follow the
    // same order.
    monitor::PictureOptions options;
    options.order = in.byAirtime ? monitor::RowOrder::Airtime : monitor::RowOrder::Channel;
    if (in.channelsFrom) {
        // ChannelTableFromFile sets this when it returns no table, and only then is it used as the
        // exit code.
        int status = 0;
        auto table = ChannelTableFromFile(env, *in.channelsFrom, status, TableFor::Activity);
        if (!table) {
            return status;
        }
        options.channels = std::move(*table);
    }
    monitor::LogRead read;
    // All logs are read before anything is printed: one that cannot be read ends the command
    // without a partial table.
    for (const std::string& path : in.logs) {
        if (!ReadOneLog(env, path, read)) {
            return exit_code::kFileError;
        }
    }
    // Lines a monitor left (a record cut short, the header twice): named, passed over.
    for (const monitor::LogProblem& line : read.skipped) {
        Say(env.err, monitor::ProblemText(line));
    }
    for (const MoreOfAKind& more : read.skippedKinds.more()) {
        Say(env.err, "and " + std::to_string(more.count) +
                         (more.count == 1 ? " more line like it: " : " more lines like it, from ") +
                         more.reason);
    }
    // Unlike the skipped lines above, a single problem in any log refuses the whole sum. The test
    // comes after every log is read, so the problems of all of them are told in one run.
    if (!read.problems.empty()) {
        for (const monitor::LogProblem& problem : read.problems) {
            Say(env.err, monitor::ProblemText(problem));
        }
        for (const MoreOfAKind& more : read.problemKinds.more()) {
            Say(env.err,
                "and " + std::to_string(more.count) +
                    (more.count == 1 ? " more line like it: " : " more lines like it, from ") +
                    more.reason);
        }
        Say(env.err, "nothing was summed up: every line of a log must be a record");
        return exit_code::kFileError;
    }
    if (in.per == Invocation::Per::Channel) {
        monitor::Summary summary;
        for (const monitor::Transmission& t : read.records) {
            summary.add(t);
        }
        env.out << monitor::SummaryTable(summary, options.order);
    } else {
        const monitor::Period period =
            in.per == Invocation::Per::Hour ? monitor::Period::Hour : monitor::Period::Day;
        env.out << monitor::PeriodTable(monitor::ByPeriod(read.records, period), period);
    }
    // The table goes out before the remarks on the error stream, so the two keep their order where
    // both show on one terminal.
    env.out.flush();
    // Logs without a transmission are no error: the table has been printed and the exit code is
    // not changed.
    if (read.records.empty()) {
        Say(env.err, "the logs hold no transmission");
    }
    // Within this command, options.channels is filled only from the file given as `channelsFrom`.
    if (const auto quiet = monitor::QuietChannels(read.records, options.channels); !quiet.empty()) {
        Say(env.err, QuietText(quiet));
    }
    // The picture comes last, so a failure to write it costs only the picture: the table is
    // already out, and the exit code tells of the failure.
    if (in.svg) {
        return WriteSvg(env, *in.svg, read.records, options);
    }
    return exit_code::kDone;
}

} // namespace veldrix::cli
