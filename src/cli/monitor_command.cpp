// monitor: polls the scanner while it scans and logs each transmission it stops on.
#include "channels/scanner.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/monitor_support.h"
#include "cli/session.h"
#include "cli/transfer_support.h"
#include "link/answers.h"
#include "monitor/listener.h"
#include "monitor/summary.h"
#include "monitor/tracker.h"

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

enum class End { Time, Signal, Gone, Silent, NotUnderstood, FileFailed };

// A watch whose first answers are all of this many not the monitor's own stops there:
// the scanner does not understand it, or it does not understand the scanner.
constexpr std::uint64_t kNotUnderstoodFirst = 10;

// The scanner answered, yet nothing it answered was an answer to the questions.
bool UnderstoodNone(const monitor::Understanding& understanding) {
    return understanding.understood == 0 && understanding.notUnderstood > 0;
}

// The watch itself: polls until the time is up, a signal, the scanner gone or
// silent, or the log failing; each transmission written as it ends.
class Watch {
public:
    // `table`: the channels from a file; nullopt: the display names them.
    Watch(Session& session, MonitorLog& log, const Invocation& in,
          const std::optional<std::vector<monitor::KnownChannel>>& table)
        : session_(session), env_(session.env()), log_(log), in_(in),
          tracker_(monitor::ChannelIndex(table.value_or(std::vector<monitor::KnownChannel>{})),
                   in.minHitMs),
          listener_(tracker_, !table), live_(env_) {}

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
    const monitor::Understanding& understanding() const { return listener_.understanding(); }
    const Failure& fileFailure() const { return fileFailure_; }

private:
    // One poll: its questions one after another (SQ, SG while the squelch is open, the
    // display's channel and tag where needed); how the watch ends, if it does.
    std::optional<End> poll(std::int64_t until) {
        if (env_.stop.count() > 0) {
            return End::Signal;
        }
        if (env_.pacer.nowMs() >= until) {
            return End::Time;
        }
        while (const std::optional<monitor::Question> question = listener_.next()) {
            const std::int64_t ms = env_.pacer.nowMs();
            const std::int64_t unixMs = env_.unixMs();
            const monitor::Stamp wall{unixMs, static_cast<int>(env_.utcOffset())};
            const std::optional<std::string> answer = Ask(session_, question->line);
            if (std::optional<End> end = answered(answer)) {
                return end;
            }
            listener_.answer(ms, wall, answer);
        }
        ++polls_;
        for (const Transmission& t : listener_.endPoll()) {
            if (!write(t)) {
                return End::FileFailed;
            }
        }
        if (UnderstoodNone(listener_.understanding()) &&
            listener_.understanding().notUnderstood >= kNotUnderstoodFirst) {
            return End::NotUnderstood;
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
    monitor::Listener listener_;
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
    const monitor::Understanding& understanding = watch.understanding();
    if (!understanding.displayRefused.empty()) {
        Say(env.err, "the scanner does not take LCD (it answered " + understanding.displayRefused +
                         "): what was heard is recorded without its channel; --channels-from "
                         "FILE names the channels from a backup");
    }
    if (understanding.notUnderstood > 0) {
        Say(env.err, std::to_string(understanding.notUnderstood) + " of " +
                         std::to_string(understanding.notUnderstood + understanding.understood) +
                         " answers were not answers to the monitor's questions (the first: " +
                         understanding.firstNotUnderstood + "); they changed nothing");
    }
    if (UnderstoodNone(understanding)) {
        return; // not a watch: the caller says so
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
    Watch watch(session, *log, in, table);
    const End end = watch.run();
    const MaybeFailure closed = log->writer->close();
    SayWatched(env, watch, in);
    if (UnderstoodNone(watch.understanding()) && end != End::Gone && end != End::Silent &&
        end != End::FileFailed) {
        Say(env.err, "RADIO NOT UNDERSTOOD: no answer of the scanner was an answer to the "
                     "monitor's questions, so nothing was watched");
        return exit_code::kNoScanner;
    }
    switch (end) {
    case End::Time:
    case End::Signal:
        break;
    case End::Gone:
        SayGone(env.err, session);
        return exit_code::kNoScanner;
    case End::Silent:
        Say(env.err, "RADIO NOT ANSWERING: the watch stopped there");
        return exit_code::kNoScanner;
    case End::NotUnderstood:
        return exit_code::kNoScanner; // said above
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
