// monitor: polls the scanner while it scans and logs each transmission it stops on.
#include "channels/channel_names.h"
#include "channels/scanner.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/list_output.h"
#include "cli/messages.h"
#include "cli/monitor_support.h"
#include "cli/transfer_support.h"
#include "link/answers.h"
#include "link/commands.h"
#include "monitor/poll_answers.h"
#include "monitor/safe_text.h"
#include "monitor/summary.h"
#include "monitor/tracker.h"
#include "transfer/reply_text.h"

#include <cstdio>
#include <limits>

namespace veldrix::cli {

namespace {

using monitor::Transmission;

// The live line is drawn again at most this often, and whenever what is on the air changes.
constexpr std::int64_t kLiveEveryMs = 250;

// One question, stop and wait: the answer without its CR, nullopt when none came
// by the deadline (or a signal ended the wait).
std::optional<std::string> Ask(Session& session, const std::string& line) {
    CommandChannel& channel = session.channel();
    // An answer that never came is given up: the next question owes only its own.
    if (channel.answers().owed() > 0) {
        channel.answers().reset();
    }
    channel.SendCommand(line);
    if (!session.awaitAnswers()) {
        return std::nullopt;
    }
    // A late answer to an earlier question may come before it: the last is the newest.
    const std::vector<std::string_view> answers = replies::Answers(session.console().ConsoleText());
    if (answers.empty()) {
        return std::nullopt;
    }
    return std::string(replies::WithoutCr(answers.back()));
}

// The channel table read from the scanner, frequency and tag of every channel, two
// channels at a time; nullopt with the reason said and `status` set.
std::optional<std::vector<monitor::KnownChannel>> ReadTable(Session& session, int& status) {
    Environment& env = session.env();
    Transfers transfers(session);
    std::vector<monitor::KnownChannel> table;
    const std::int64_t started = env.pacer.nowMs();
    const TransferOutcome outcome = transfers.read(
        ChannelSpan(1, scanner::kChannels), "reading the channel table: frequency and tag of",
        [&table](const ReadChannel& read) -> MaybeFailure {
            const ScannerChannel channel = AsScannerChannel(read);
            table.push_back({read.channel, channel.units, Latin1ToUtf8(channel.name)});
            return std::nullopt;
        },
        TagReading::Read, ReadPace::InPairs);
    status = outcome.end == TransferOutcome::End::Done ? CheckAnswered(session, transfers)
                                                       : ReportEnd(session, outcome);
    if (status != exit_code::kDone) {
        Say(env.err, "the channel table could not be read whole: nothing was monitored");
        return std::nullopt;
    }
    Say(env.err, "the channel table was read in " +
                     monitor::TenthsOfSeconds(env.pacer.nowMs() - started) +
                     " s (--channels-from FILE takes it from a backup or read-back instead)");
    return table;
}

// The read selected every channel in turn, as SAVE does: the scanner scans again.
void ScanAgain(Session& session) {
    const std::optional<std::string> answer = Ask(session, commands::Key(0));
    if (answer == "OK") {
        Say(session.env().err, "the scanner is set to scan again (SCAN), as the read left it on "
                               "channel 500");
        return;
    }
    Say(session.env().err,
        "the scanner did not take SCAN (it answered " +
            (answer ? "\"" + monitor::PrintableText(*answer) + "\"" : "nothing") +
            "): it may stay on channel 500");
}

enum class End { Time, Signal, Gone, Silent, FileFailed };

// The watch itself: polls until the time is up, a signal, the scanner gone or
// silent, or the log failing; each transmission written as it ends.
class Watch {
public:
    Watch(Session& session, MonitorLog& log, const Invocation& in,
          std::vector<monitor::KnownChannel> table)
        : session_(session), env_(session.env()), log_(log), in_(in),
          tracker_(monitor::ChannelIndex(table), in.minHitMs), live_(env_) {}

    End run() {
        const std::int64_t started = env_.pacer.nowMs();
        const std::int64_t until =
            in_.forMs ? started + *in_.forMs : std::numeric_limits<std::int64_t>::max();
        std::optional<End> end;
        while (!(end = poll(until))) {
            showLive(started);
        }
        live_.clear();
        watchedMs_ = env_.pacer.nowMs() - started;
        // What is on the air as it stops is heard up to the last poll.
        if (*end != End::FileFailed) {
            if (std::optional<Transmission> last = tracker_.finish()) {
                end = write(*last) ? end : End::FileFailed;
            }
        }
        return *end;
    }

    const monitor::Summary& summary() const { return summary_; }
    std::int64_t watchedMs() const { return watchedMs_; }
    long polls() const { return polls_; }
    int leftOut() const { return tracker_.leftOut(); }
    const Failure& fileFailure() const { return fileFailure_; }

private:
    // One poll: SQ, and SG while the squelch is open; how the watch ends, if it does.
    std::optional<End> poll(std::int64_t until) {
        if (env_.stop.count() > 0) {
            return End::Signal;
        }
        if (env_.pacer.nowMs() >= until) {
            return End::Time;
        }
        monitor::Poll poll;
        poll.ms = env_.pacer.nowMs();
        const std::int64_t unixMs = env_.unixMs();
        poll.wall = {unixMs, static_cast<int>(env_.utcOffset())};
        const std::optional<std::string> squelch = Ask(session_, commands::Squelch());
        if (std::optional<End> end = answered(squelch)) {
            return end;
        }
        poll.squelch = squelch ? monitor::ReadSquelch(*squelch) : std::nullopt;
        if (poll.squelch == true) {
            poll.signalMs = env_.pacer.nowMs();
            const std::int64_t signalUnixMs = env_.unixMs();
            poll.signalWall = {signalUnixMs, static_cast<int>(env_.utcOffset())};
            const std::optional<std::string> signal = Ask(session_, commands::Signal());
            if (std::optional<End> end = answered(signal)) {
                return end;
            }
            poll.signal = signal ? monitor::ReadSignal(*signal) : std::nullopt;
        }
        ++polls_;
        for (const Transmission& t : tracker_.feed(poll)) {
            if (!write(t)) {
                return End::FileFailed;
            }
        }
        return std::nullopt;
    }

    // Ends the watch when the question could not be answered: a signal, the device
    // gone, or too many questions in a row without an answer.
    std::optional<End> answered(const std::optional<std::string>& answer) {
        if (env_.stop.count() > 0) {
            return End::Signal;
        }
        if (session_.deviceGone()) {
            return End::Gone;
        }
        silent_ = answer ? 0 : silent_ + 1;
        if (silent_ >= scanner::kSilentCommandsLimit) {
            return End::Silent;
        }
        return std::nullopt;
    }

    bool write(const Transmission& t) {
        live_.clear();
        if (MaybeFailure failure = log_.add(env_, t)) {
            fileFailure_ = *failure;
            return false;
        }
        summary_.add(t);
        return true;
    }

    void showLive(std::int64_t started) {
        const std::optional<Transmission> now = tracker_.current();
        const std::int64_t at = env_.pacer.nowMs();
        const bool changed = now.has_value() != onAir_ || (now && now->units != onAirUnits_);
        if (!changed && at - shownMs_ < kLiveEveryMs) {
            return;
        }
        onAir_ = now.has_value();
        onAirUnits_ = now ? now->units : 0;
        shownMs_ = at;
        live_.show(LiveText(now, summary_.transmissions(), static_cast<int>(summary_.rows().size()),
                            summary_.airtimeMs(), at - started));
    }

    Session& session_;
    Environment& env_;
    MonitorLog& log_;
    const Invocation& in_;
    monitor::Tracker tracker_;
    monitor::Summary summary_;
    LiveLine live_;
    std::uint64_t silent_ = 0;
    long polls_ = 0;
    std::int64_t watchedMs_ = 0;
    std::int64_t shownMs_ = std::numeric_limits<std::int64_t>::min() / 2;
    bool onAir_ = false;
    long onAirUnits_ = 0;
    Failure fileFailure_;
};

// What the watch came to, on standard error.
void SayWatched(Environment& env, const Watch& watch, const Invocation& in) {
    const monitor::Summary& summary = watch.summary();
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f",
                  watch.watchedMs() > 0 ? 1000.0 * static_cast<double>(watch.polls()) /
                                              static_cast<double>(watch.watchedMs())
                                        : 0.0);
    Say(env.err, "watched for " + monitor::ClockText(watch.watchedMs()) + ", " +
                     std::to_string(watch.polls()) + " polls (" + rate + " a second)");
    if (watch.leftOut() > 0) {
        Say(env.err, std::to_string(watch.leftOut()) + " transmissions shorter than --min-hit " +
                         monitor::TenthsOfSeconds(in.minHitMs) + " s were left out");
    }
    if (summary.empty()) {
        Say(env.err, "no transmission was heard");
        return;
    }
    env.err << monitor::SummaryTable(summary);
    env.err.flush();
}

} // namespace

int RunMonitor(Environment& env, const Invocation& in) {
    // The log first: what cannot be kept is not worth polling for. It is made only
    // once the scanner has answered.
    const monitor::RecordFormat format =
        in.jsonLines ? monitor::RecordFormat::Jsonl : monitor::RecordFormat::Csv;
    const std::optional<LogStart> start = CheckMonitorLog(env, in.output, format);
    if (!start) {
        return exit_code::kFileError;
    }
    int status = exit_code::kDone;
    std::optional<std::vector<monitor::KnownChannel>> table;
    if (in.channelsFrom) {
        table = ChannelTableFromFile(env, *in.channelsFrom, status);
        if (!table) {
            return status;
        }
    }
    Session session(env, in);
    if (int connected = session.connect()) {
        return exit_code::Combine(connected, StopStatus(env));
    }
    std::optional<MonitorLog> log = OpenMonitorLog(env, in.output, format, *start);
    if (!log) {
        return exit_code::kFileError;
    }
    if (!table) {
        table = ReadTable(session, status);
        if (!table) {
            return exit_code::Combine(status, StopStatus(env));
        }
        ScanAgain(session);
    }

    Watch watch(session, *log, in, std::move(*table));
    const End end = watch.run();
    const MaybeFailure closed = log->writer->close();
    SayWatched(env, watch, in);
    switch (end) {
    case End::Time:
    case End::Signal:
        break;
    case End::Gone:
        Say(env.err, session.goneMessage());
        return exit_code::kNoScanner;
    case End::Silent:
        Say(env.err, "RADIO NOT ANSWERING: the watch stopped there");
        return exit_code::kNoScanner;
    case End::FileFailed:
        SayFileFailure(env, watch.fileFailure(), in.output);
        Say(env.err, "the watch stopped there: what was heard from then on is not in the log");
        return exit_code::kFileError;
    }
    if (closed) {
        SayFileFailure(env, *closed, in.output);
        return exit_code::kFileError;
    }
    // A signal is how a watch without --for ends: every record is written by then.
    return exit_code::kDone;
}

} // namespace veldrix::cli
