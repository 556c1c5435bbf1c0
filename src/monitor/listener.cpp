/*
 * Runs a poll of the scanner as a small state machine. next() turns step_ into a question;
 * answer() reads the reply into poll_, keeps the counts in understanding_ and chooses the next
 * step. The caller alternates the two until next() gives nothing, then calls endPoll(), which
 * hands the poll to the tracker and goes back to the squelch. The tracker is held by reference and
 * must outlive the listener; during a poll it is only asked what still lacks a name or a tag.
 */
#include "monitor/listener.h"

#include "channels/channel_names.h"
#include "face/display.h"
#include "monitor/poll_answers.h"

namespace veldrix::monitor {

namespace {

std::string_view WithoutCr(std::string_view text) {
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    return text;
}

bool Refusal(std::string_view answer) {
    answer = WithoutCr(answer);
    return answer == "ERR" || answer == "NG";
}

// An answer as it may be shown in a message: printable ASCII, the rest as "?".
std::string Shown(std::string_view answer) {
    answer = WithoutCr(answer);
    std::string shown;
    // At most 40 characters are kept, with "..." after them when there were more, so that garbage
    // cannot flood a message.
    for (char c : answer.substr(0, 40)) {
        shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return answer.size() > 40 ? shown + "..." : shown;
}

// The display's line for `field`, read; nullopt when the answer is not that line.
std::optional<face::Display> DisplayLine(const std::optional<std::string>& text,
                                         face::Field field) {
    if (!text) {
        return std::nullopt;
    }
    face::Display display;
    const face::LineRead read = face::ReadLine(*text, display);
    // A readable line of another field is turned down too, since the callers go on to use the
    // value of the field they asked for.
    if (read.kind != face::LineRead::Kind::Field || !read.field || read.field->field != field) {
        return std::nullopt;
    }
    return display;
}

} // namespace

std::optional<Question> Listener::next() const {
    switch (step_) {
    case Step::Squelch:
        return Question{Question::Kind::Squelch, "SQ"};
    case Step::Signal:
        return Question{Question::Kind::Signal, "SG"};
    case Step::Channel:
        return Question{Question::Kind::Channel, face::FieldRequest({face::Field::Channel})};
    case Step::Tag:
        return Question{Question::Kind::Tag, face::FieldRequest({face::Field::Line1})};
    case Step::Done:
        break;
    }
    return std::nullopt;
}

void Listener::understood(bool yes, const Question& question,
                          const std::optional<std::string>& text) {
    if (!text) {
        return; // silence is the caller's to judge
    }
    if (yes) {
        ++understanding_.understood;
        understanding_.notUnderstoodInARow = 0;
        return;
    }
    ++understanding_.notUnderstood;
    // This count starts again at the next understood answer, while notUnderstood keeps the total.
    ++understanding_.notUnderstoodInARow;
    if (understanding_.firstNotUnderstood.empty()) {
        understanding_.firstNotUnderstood = "\"" + Shown(*text) + "\" to " + question.line;
    }
}

// Goes on to the display only for a heard frequency that the tracker still wants named. The
// tracker has not been fed this poll yet, so needsName answers from what it had before.
Listener::Step Listener::afterSignal() const {
    const bool named = nameByDisplay_ && understanding_.displayRefused.empty();
    if (!named || !poll_.signal || poll_.signal->units == 0 ||
        !tracker_.needsName(poll_.signal->units)) {
        return Step::Done;
    }
    return Step::Channel;
}

void Listener::answer(std::int64_t ms, Stamp wall, const std::optional<std::string>& text) {
    const std::optional<Question> question = next();
    if (!question) {
        return;
    }
    switch (step_) {
    case Step::Squelch:
        // The poll's time is that of its first question, and is set even when no answer came.
        poll_.ms = ms;
        poll_.wall = wall;
        poll_.squelch = text ? ReadSquelch(*text) : std::nullopt;
        understood(poll_.squelch.has_value(), *question, text);
        // squelch is an optional, so the comparison with true matters: a closed squelch, an answer
        // not understood and silence all end the poll here.
        step_ = poll_.squelch == true ? Step::Signal : Step::Done;
        return;
    case Step::Signal:
        poll_.signalMs = ms;
        poll_.signalWall = wall;
        poll_.signal = text ? ReadSignal(*text) : std::nullopt;
        understood(poll_.signal.has_value(), *question, text);
        step_ = afterSignal();
        return;
    case Step::Channel:
    case Step::Tag:
        break;
    case Step::Done:
        return;
    }
    if (text && Refusal(*text)) {
        // The scanner has no such command: it is not asked again.
        understanding_.displayRefused = "\"" + Shown(*text) + "\" to " + question->line;
        ++understanding_.understood;
        step_ = Step::Done;
        return;
    }
    if (step_ == Step::Channel) {
        const std::optional<face::Display> shown = DisplayLine(text, face::Field::Channel);
        understood(shown.has_value(), *question, text);
        if (!shown) {
            step_ = Step::Done;
            return;
        }
        poll_.named = DisplayName{*shown->channel, std::nullopt};
        // The tag is asked for only when the tracker does not know it yet, so a channel heard
        // again costs one question less.
        step_ = *shown->channel > 0 && !tracker_.knowsTag(*shown->channel) ? Step::Tag : Step::Done;
        return;
    }
    const std::optional<face::Display> shown = DisplayLine(text, face::Field::Line1);
    understood(shown.has_value(), *question, text);
    if (shown) {
        std::string tag = shown->line1->text;
        // In a line of nothing but spaces the search gives npos, and npos + 1 wraps to 0: the
        // whole text goes, and the tag is empty rather than absent.
        tag.erase(tag.find_last_not_of(' ') + 1);
        // named has a value here, because the Tag step is reached only from the Channel step,
        // which has just set it.
        poll_.named->tag = Latin1ToUtf8(tag);
    }
    step_ = Step::Done;
}

std::vector<Transmission> Listener::endPoll() {
    std::vector<Transmission> ended = tracker_.feed(poll_);
    // A new Poll, so that no signal or name of this one carries over when the next ends early.
    poll_ = Poll{};
    step_ = Step::Squelch;
    return ended;
}

} // namespace veldrix::monitor
