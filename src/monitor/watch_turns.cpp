/*
 * Interleaves two askers on one serial line, with at most one awaited question out at a time.
 * next() picks the asker by turn_ and keeps an awaited question in out_; until answered() or
 * timedOut() clears it, next() gives nothing. Both route the outcome by asker, to the poller or
 * through tookListenerAnswer(). When a listener's poll is complete, its ended transmissions gather
 * in ended_ until takeEnded(), and the turn passes to the display.
 */
#include "monitor/watch_turns.h"

#include "monitor/poll_answers.h"

#include <limits>

namespace veldrix::monitor {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr std::size_t kLineEnd = 2; // the sender's CR LF

face::PollTiming WithoutSquelch(face::PollTiming timing) {
    timing.askSquelch = false;
    return timing;
}

// The longest answer to each of the listener's questions, with its CR.
std::size_t AnswerBytes(Question::Kind kind) {
    switch (kind) {
    case Question::Kind::Squelch:
        return 2; // "+"
    case Question::Kind::Signal:
        return 15; // "S159 F01277500"
    case Question::Kind::Channel:
        return 10; // "CHN [470]"
    case Question::Kind::Tag:
        // The 11 are "LINE1 [" (7), "][" (2), "]" (1) and the CR (1), around two fields of the
        // line's width.
        return 2 * face::kLineWidth + 11; // "LINE1 [...][...]"
    }
    return 0;
}

// A leading CR would otherwise end the answer at once, making it look whole but empty.
std::string_view SkipCrs(std::string_view text) {
    while (!text.empty() && text.front() == '\r') {
        text.remove_prefix(1);
    }
    return text;
}

} // namespace

WatchTurns::WatchTurns(face::PollTiming timing, Tracker& tracker, bool nameByDisplay)
    : answerWaitMs_(timing.answerWaitMs), baud_(timing.baud), poller_(WithoutSquelch(timing)),
      tracker_(tracker), listener_(tracker, nameByDisplay) {}

bool WatchTurns::listenerMayAsk() const {
    const face::PollState state = poller_.state();
    return !paused_ && (state == face::PollState::Polling || state == face::PollState::NoDisplay);
}

std::optional<WatchQuestion> WatchTurns::send(WatchQuestion question, double nowMs, Stamp wall,
                                              double deadlineMs) {
    // A question that gets no answer leaves out_ empty, so next() may give another straight away.
    if (question.answered) {
        out_ = Out{question, std::nullopt, nowMs, wall, deadlineMs};
    }
    return question;
}

std::optional<WatchQuestion> WatchTurns::next(double nowMs, Stamp wall) {
    if (out_) {
        return std::nullopt;
    }
    if (turn_ == Turn::Listener && listenerMayAsk()) {
        if (!listener_.next()) {
            endListenerPoll(); // a poll left complete: the next one starts
            // endListenerPoll() gave the turn to the display; it is taken back so that the new
            // poll's first question can go out in this same call.
            turn_ = Turn::Listener;
        }
        if (const std::optional<Question> asked = listener_.next()) {
            // Time on the line for question and longest answer, plus the wait: a two-character
            // squelch question counts 2 + 2 + 2 = 6 bytes.
            const double deadline =
                nowMs +
                face::LineMs(asked->line.size() + kLineEnd + AnswerBytes(asked->kind), baud_) +
                answerWaitMs_;
            std::optional<WatchQuestion> question =
                send({WatchQuestion::Asker::Listener, asked->line, true}, nowMs, wall, deadline);
            // send() has set out_, since the question is marked answered; tookListenerAnswer()
            // needs the kind to know what the answer tells the poller.
            out_->kind = asked->kind;
            return question;
        }
    }
    // The display's turn, or the listener may not ask: the poller's question, if any.
    if (std::optional<face::Request> request = poller_.next(nowMs)) {
        turn_ = Turn::Listener;
        return send({WatchQuestion::Asker::Display, request->line, request->answered}, nowMs, wall,
                    poller_.deadlineMs());
    }
    if (turn_ == Turn::Display && listenerMayAsk()) {
        // Nothing of the display now (resting): the listener goes on.
        turn_ = Turn::Listener;
        // Recurses once at most: with turn_ now Listener, the inner call cannot reach this branch.
        return next(nowMs, wall);
    }
    return std::nullopt;
}

bool WatchTurns::complete(std::string_view received) const {
    if (!out_) {
        return false;
    }
    if (out_->question.asker == WatchQuestion::Asker::Display) {
        return poller_.complete(received);
    }
    return SkipCrs(received).find('\r') != std::string_view::npos;
}

void WatchTurns::answered(double nowMs, std::string_view answer) {
    if (!out_) {
        return;
    }
    const Out out = *out_;
    out_.reset();
    if (out.question.asker == WatchQuestion::Asker::Display) {
        poller_.answered(nowMs, answer);
        return;
    }
    const std::string_view text = SkipCrs(answer);
    tookListenerAnswer(out, std::string(text.substr(0, text.find('\r'))));
}

void WatchTurns::timedOut(double nowMs, std::string_view received) {
    if (!out_) {
        return;
    }
    const Out out = *out_;
    out_.reset();
    if (out.question.asker == WatchQuestion::Asker::Display) {
        poller_.timedOut(nowMs, received);
        return;
    }
    tookListenerAnswer(out, std::nullopt);
}

void WatchTurns::tookListenerAnswer(const Out& out, const std::optional<std::string>& answer) {
    // The poll is dated by when the question went out, not when its answer came.
    listener_.answer(static_cast<std::int64_t>(out.sentMs), out.wall, answer);
    if (answer && out.kind == Question::Kind::Squelch) {
        if (const std::optional<bool> open = ReadSquelch(*answer)) {
            poller_.heardSquelch(*open);
        }
    }
    if (answer && (out.kind == Question::Kind::Channel || out.kind == Question::Kind::Tag)) {
        poller_.heard(*answer);
    }
    // pause() leaves a listener's question out to be finished; the stop it put off happens here,
    // on an answer or a timeout alike.
    if (paused_) {
        stopListening();
    } else if (!listener_.next()) {
        endListenerPoll();
    }
}

void WatchTurns::endListenerPoll() {
    for (Transmission& t : listener_.endPoll()) {
        ended_.push_back(std::move(t));
    }
    turn_ = Turn::Display;
}

void WatchTurns::stopListening() {
    const std::optional<Question> asked = listener_.next();
    // A squelch question next means no poll is partway, so there is nothing to cut off. Otherwise
    // the partial poll is ended before finish(), which keeps ended_ in order.
    if (!asked || asked->kind != Question::Kind::Squelch) {
        endListenerPoll();
    }
    if (std::optional<Transmission> last = tracker_.finish()) {
        ended_.push_back(std::move(*last));
    }
}

double WatchTurns::deadlineMs() const {
    return out_ ? out_->deadlineMs : kNever;
}

double WatchTurns::nextAtMs() const {
    if (out_) {
        return kNever;
    }
    if (listenerMayAsk()) {
        // Zero means at once: the listener has no resting time of its own.
        return 0;
    }
    return poller_.nextAtMs();
}

void WatchTurns::pause(std::string reason) {
    poller_.pause(std::move(reason));
    paused_ = true;
    if (!out_ || out_->question.asker == WatchQuestion::Asker::Display) {
        stopListening();
    }
}

void WatchTurns::resume() {
    paused_ = false;
    turn_ = Turn::Display;
    poller_.resume();
}

std::vector<Transmission> WatchTurns::takeEnded() {
    std::vector<Transmission> ended;
    ended.swap(ended_);
    return ended;
}

} // namespace veldrix::monitor
