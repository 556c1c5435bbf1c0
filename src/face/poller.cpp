/*
 * Decides what the scanner is asked next and when, and takes the answers into one copy of its
 * display. It reads no clock and sends nothing itself: the caller passes in times and bytes, sends
 * the line next() gives, checks complete() as bytes arrive, and ends the request with answered()
 * or timedOut(). While out_ holds a request, next() gives no other. Queued keys go first, then the
 * whole display when it is wanted or due, then single fields in a fixed round.
 */
#include "face/poller.h"

#include "channels/scanner.h"

#include <algorithm>

namespace veldrix::face {

namespace {

// Later than any real time, so next() needs no separate test for a poller that is waiting or
// stopped.
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr std::size_t kLineEnd = 2; // the sender's CR LF
// Counts refused LCD questions in a row: an LCD answer that is not a refusal starts the count
// again, while squelch and key answers leave it alone.
constexpr int kRefusalsToStop = 3;

// The round of the fields that change; kIconTurn takes the next of kPolledIcons.
enum class Turn { Squelch, Signal, Channel, Frequency, Line1, Line2, Icon };
constexpr std::array<Turn, 7> kRound = {Turn::Squelch, Turn::Signal, Turn::Channel, Turn::Frequency,
                                        Turn::Line1,   Turn::Line2,  Turn::Icon};

// The longest answer to a field's question, with its CR: "FRQ [ 430.3500]".
std::size_t AnswerBytes(const FieldId& id) {
    // Each size takes in the name, the blank, any brackets and the CR: LINE1 comes to 6 + 18 + 18
    // + 1 = 43. next() sets its deadline from these, so a size too small would cut the wait short.
    switch (id.field) {
    case Field::Icon:
        return FieldName(id).size() + 3;
    case Field::Bar:
        return 4 + kBarMarks + 1;
    case Field::Signal:
        return 4 + kSignalBars + 1;
    case Field::Banks:
        return 4 + kBanks + 1;
    case Field::Channel:
        return 10;
    case Field::Frequency:
        return 16;
    case Field::Tone:
        return 6 + kToneWidth + 1;
    case Field::Line1:
    case Field::Line2:
        return 2 * kLineWidth + 11;
    }
    return 0;
}

// The whole display's 41 lines, each with its CR.
std::size_t WholeBytes() {
    // The sum is 388: 203 for the 33 icons and 185 for the other eight fields.
    std::size_t bytes = 0;
    for (std::string_view name : kIconNames) {
        bytes += name.size() + 3;
    }
    for (Field field : {Field::Bar, Field::Signal, Field::Banks, Field::Channel, Field::Frequency,
                        Field::Tone, Field::Line1, Field::Line2}) {
        bytes += AnswerBytes({field});
    }
    return bytes;
}

Request FieldQuestion(const FieldId& id) {
    Request request;
    request.kind = Request::Kind::Field;
    request.line = FieldRequest(id);
    request.field = id;
    request.answerBytes = AnswerBytes(id);
    return request;
}

Request WholeQuestion() {
    Request request;
    request.kind = Request::Kind::Whole;
    request.line = WholeRequest();
    request.answerBytes = WholeBytes();
    return request;
}

// A CR left ahead of an answer would otherwise pass for an empty line: complete() would report it
// as an answer and take() would read nothing.
std::string_view SkipCrs(std::string_view text) {
    while (!text.empty() && text.front() == '\r') {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view WithoutCr(std::string_view text) {
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    return text;
}

bool Refusal(std::string_view answer) {
    return answer == "ERR" || answer == "NG";
}

// An answer as it may be shown: printable ASCII, the rest as "?", at most 40 characters.
std::string Shown(std::string_view answer) {
    std::string shown;
    for (char c : answer.substr(0, 40)) {
        shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return answer.size() > 40 ? shown + "..." : shown;
}

} // namespace

double LineMs(std::size_t bytes, int baud) {
    // Ten bits a byte, with its start and stop bits, times 1000 ms. The whole display's 388 bytes
    // take about 404 ms at 9600 baud. The rate must not be 0.
    return static_cast<double>(bytes) * 10000.0 / static_cast<double>(baud);
}

double FloorMs(const Request& request, std::size_t answerBytes, int baud, double replyDelayMs) {
    // The scanner works on a line from its CR: the LF after it crosses the line meanwhile.
    const std::size_t toCr = request.line.size() + 1;
    // An unanswered line costs only its own sending, LF included. An answered one, "SQ" with "+"
    // and a CR coming back, is 3 + 2 bytes, about 5.2 ms at 9600 baud, plus the reply delay.
    if (!request.answered) {
        return LineMs(request.line.size() + kLineEnd, baud);
    }
    return LineMs(toCr + answerBytes, baud) + replyDelayMs;
}

Poller::Poller(PollTiming timing) : timing_(timing) {}

double Poller::nextAtMs() const {
    // Only these two states send anything; the others wait for resume().
    if (out_ || (state_ != PollState::Polling && state_ != PollState::NotAnswering)) {
        return kNever;
    }
    return restUntilMs_;
}

std::optional<Request> Poller::next(double nowMs) {
    if (nowMs < nextAtMs()) {
        return std::nullopt;
    }
    Request request;
    // A silent scanner is tried with the whole display alone, so key presses stay queued until it
    // answers again.
    if (state_ == PollState::NotAnswering) {
        request = WholeQuestion();
    } else if (!keys_.empty()) {
        const KeyPress press = keys_.front();
        // Taken off before the answer is known, so a press that times out is not sent a second
        // time.
        keys_.pop_front();
        request.kind = Request::Kind::Key;
        // press() queues only what KeyLine has a line for, which is why the result is used without
        // a test.
        request.line = *KeyLine(press);
        request.press = press;
        request.answered = Answered(press);
        request.answerBytes = 4; // "ERR" and its CR at the longest
        wholeWanted_ = true;
    } else if (wholeWanted_ || nowMs - lastWholeMs_ >= kWholeEveryMs) {
        request = WholeQuestion();
    } else {
        request = nextField();
    }
    // Whichever branch chose the whole display, the wish for it and the wait for the regular one
    // start afresh here.
    if (request.kind == Request::Kind::Whole) {
        wholeWanted_ = false;
        lastWholeMs_ = nowMs;
    }
    ++counts_.sent;
    // out_ stays empty because no answer will come to close this request; the state alone keeps
    // next() from sending more.
    if (!request.answered) {
        // Nothing comes back, and nothing sent from now on is taken.
        setState(PollState::LeftRemote,
                 "E was held: the scanner has left remote mode, and its display is not "
                 "followed until polling is resumed");
        return request;
    }
    out_ = request;
    // Allows for the line with its CR LF, the longest answer and the set wait. For "LCD" that is 3
    // + 2 + 388 = 393 bytes, about 409 ms at 9600 baud before the wait is added.
    deadlineMs_ = nowMs +
                  LineMs(request.line.size() + kLineEnd + request.answerBytes, timing_.baud) +
                  timing_.answerWaitMs;
    return request;
}

Request Poller::nextField() {
    Turn turn = kRound[turn_];
    turn_ = (turn_ + 1) % kRound.size();
    // Without squelch the round has six turns. One step on is enough, since Squelch stands in
    // kRound only once.
    if (turn == Turn::Squelch && !timing_.askSquelch) {
        turn = kRound[turn_];
        turn_ = (turn_ + 1) % kRound.size();
    }
    switch (turn) {
    case Turn::Squelch: {
        Request request;
        request.kind = Request::Kind::Squelch;
        request.line = "SQ";
        request.answerBytes = 4;
        return request;
    }
    case Turn::Signal:
        return FieldQuestion({Field::Signal});
    case Turn::Channel:
        return FieldQuestion({Field::Channel});
    case Turn::Frequency:
        return FieldQuestion({Field::Frequency});
    case Turn::Line1:
        return FieldQuestion({Field::Line1});
    case Turn::Line2:
        return FieldQuestion({Field::Line2});
    case Turn::Icon:
        break;
    }
    // One icon is asked each round, so a longer kPolledIcons makes each icon's mark older. Its
    // names must be ones FieldNamed knows, as the result is used without a test.
    const std::string_view name = kPolledIcons[icon_];
    icon_ = (icon_ + 1) % kPolledIcons.size();
    return FieldQuestion(*FieldNamed(name));
}

bool Poller::complete(std::string_view received) const {
    if (!out_) {
        return false;
    }
    received = SkipCrs(received);
    if (out_->kind == Request::Kind::Whole) {
        // An answer refused at once is one line, not 41.
        const std::size_t cr = received.find('\r');
        return WholeAnswerComplete(received) ||
               (cr != std::string_view::npos && Refusal(received.substr(0, cr)));
    }
    return received.find('\r') != std::string_view::npos;
}

void Poller::answered(double nowMs, std::string_view answer) {
    if (!out_) {
        return;
    }
    // Copied because the reset on the next line destroys the original, which take() still needs.
    const Request request = *out_;
    out_.reset();
    deadlineMs_ = kNever;
    restUntilMs_ = nowMs + timing_.restMs;
    ++counts_.answered;
    silent_ = 0;
    // Polling is restored before take(), which gives up on the display only from that state.
    if (state_ == PollState::NotAnswering) {
        setState(PollState::Polling, {});
    }
    take(request, SkipCrs(answer));
}

void Poller::take(const Request& request, std::string_view answer) {
    const Display before = display_;
    const std::string_view line = WithoutCr(answer.substr(0, answer.find('\r')));
    const bool lcd = request.kind == Request::Kind::Whole || request.kind == Request::Kind::Field;
    if (lcd && Refusal(line)) {
        notUnderstood(request, line, "refused");
        // An answer may still arrive after pause(); the test on the state keeps NoDisplay from
        // replacing Paused.
        if (++refusedLcd_ >= kRefusalsToStop && state_ == PollState::Polling) {
            setState(PollState::NoDisplay, "the scanner does not take LCD (it answered \"" +
                                               std::string(line) +
                                               "\"): its display cannot be shown");
        }
        return;
    }
    if (lcd) {
        refusedLcd_ = 0;
    }
    switch (request.kind) {
    case Request::Kind::Whole: {
        WholeRead read = ReadWhole(answer, display_);
        display_ = std::move(read.display);
        // The channel whose icons the whole display has just brought, for the CHN case below to
        // compare with; -1 is no channel, since 0 already means none shown.
        wholeChannel_ = display_.channel.value_or(-1);
        if (!read.problems.empty()) {
            // A problem numbered 0 has no line to quote, so its reason stands alone.
            const LineProblem& first = read.problems.front();
            lastProblem_ = "the display was read in part: " +
                           (first.number > 0 ? "line " + std::to_string(first.number) + " \"" +
                                                   Shown(first.text) + "\" " + first.why
                                             : first.why);
            ++counts_.notUnderstood;
        }
        break;
    }
    case Request::Kind::Field: {
        const std::optional<int> channel = display_.channel;
        const LineRead read = ReadLine(line, display_);
        // ReadLine has already put a valid line of another field into the display; the answer
        // still counts as not understood, and the whole display is asked again.
        if (read.kind != LineRead::Kind::Field || read.field != request.field) {
            notUnderstood(request, line,
                          read.kind == LineRead::Kind::Refused ? read.why : "another field");
            break;
        }
        // The same channel twice in a row after it moved: the scanner has stopped
        // there, and that channel's icons are wanted.
        if (request.field->field == Field::Channel) {
            // After a whole read on 12, the answers 13 and 13 set wholeChannel_ to -1 and then ask
            // for the whole display, which sets it to 13 and ends the asking. Without the -1,
            // going 12, 13, 12, 12 would match the old value and leave the icons unread.
            if (display_.channel != channel) {
                wholeChannel_ = -1;
            } else if (channel.value_or(-1) != wholeChannel_) {
                wholeWanted_ = true;
            }
        }
        break;
    }
    case Request::Kind::Squelch:
        if (line == "+" || line == "-") {
            display_.squelch = line == "+";
        } else {
            notUnderstood(request, line, "not + or -");
        }
        break;
    case Request::Kind::Key:
        if (line != "OK") {
            lastProblem_ = "the scanner did not take " + request.line + " (it answered \"" +
                           Shown(line) + "\")";
        }
        break;
    }
    // Compared as a whole, so an answer that repeats what is known leaves the revision as it was.
    if (!(display_ == before)) {
        ++revision_;
    }
}

void Poller::notUnderstood(const Request& request, std::string_view answer,
                           const std::string& why) {
    ++counts_.notUnderstood;
    lastProblem_ = request.line + " was answered \"" + Shown(answer) + "\": " + why;
    // Whatever it was, the whole display puts the copy right again.
    wholeWanted_ = true;
    ++revision_;
}

void Poller::timedOut(double nowMs, std::string_view received) {
    if (!out_) {
        return;
    }
    // CRs alone count as silence.
    received = SkipCrs(received);
    if (!received.empty()) {
        // Something came, but not a whole answer: the scanner is there, and what came
        // is taken for what it is.
        answered(nowMs, received);
        return;
    }
    out_.reset();
    deadlineMs_ = kNever;
    ++counts_.timedOut;
    wholeWanted_ = true;
    // Below the limit the whole display is asked again at once; from the limit on, once every
    // kSilentRetryMs. Any answer sets the count back to 0.
    if (++silent_ >= static_cast<int>(scanner::kSilentCommandsLimit)) {
        restUntilMs_ = nowMs + kSilentRetryMs;
        if (state_ == PollState::Polling) {
            setState(PollState::NotAnswering, "the scanner does not answer");
        }
        return;
    }
    restUntilMs_ = nowMs;
}

bool Poller::press(const KeyPress& press) {
    // Refused here, ahead of the queue, because next() relies on every queued press having a line.
    // A press is accepted in any state and waits there.
    if (!KeyLine(press)) {
        return false;
    }
    keys_.push_back(press);
    return true;
}

void Poller::heardSquelch(bool open) {
    // A squelch not yet known differs from both values, so the first report counts as a change.
    if (display_.squelch != open) {
        display_.squelch = open;
        ++revision_;
    }
}

void Poller::heard(std::string_view line) {
    // Read into a copy, because an unknown icon would also alter the display; only a known field
    // that differs is taken over. Other lines are dropped without being counted as problems.
    Display copy = display_;
    const LineRead read = ReadLine(line, copy);
    if (read.kind == LineRead::Kind::Field && !(copy == display_)) {
        display_ = std::move(copy);
        ++revision_;
    }
}

void Poller::pause(std::string reason) {
    // A request already out stays open, and its answer is still taken.
    setState(PollState::Paused, std::move(reason));
}

void Poller::resume() {
    silent_ = 0;
    refusedLcd_ = 0;
    wholeWanted_ = true;
    // Makes the next request due at once, unless one is still out: that must first be answered or
    // time out.
    restUntilMs_ = 0;
    setState(PollState::Polling, {});
}

void Poller::setState(PollState state, std::string reason) {
    // The same state with a new reason still counts as a change.
    if (state == state_ && reason == reason_) {
        return;
    }
    state_ = state;
    reason_ = std::move(reason);
    ++revision_;
}

} // namespace veldrix::face
