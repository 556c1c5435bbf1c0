// probe, send and clear: the window's OPEN, SEND and CLEAR.
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/session.h"
#include "cli/transfer_support.h"
#include "face/display.h"
#include "link/answer_wait.h"
#include "link/answers.h"

namespace veldrix::cli {

namespace {

// The answer on standard output; true when a whole one came.
bool ShowAnswer(Session& session, bool complete) {
    Environment& env = session.env();
    env.out << AnswerLines(session.console().ConsoleText());
    env.out.flush();
    if (session.deviceGone()) {
        SayGone(env.err, session);
        return false;
    }
    if (!complete) {
        Say(env.err, "RADIO NOT ANSWERING");
    }
    return complete;
}

// "NG" (a known command it will not take now or so) or "ERR" (one it does not know),
// when the scanner answered either.
std::optional<std::string> Refusal(std::string_view answers) {
    for (std::string_view answer : replies::Answers(answers)) {
        const std::string_view text = replies::WithoutCr(answer);
        // The whole answer must be the word, so a longer one that merely contains NG is no
        // refusal. The first match is returned as a copy.
        if (text == "NG" || text == "ERR") {
            return std::string(text);
        }
    }
    return std::nullopt;
}

// "LCD" answers the whole display in 41 lines (the last perhaps without its CR): the
// wait is for all of them, or a refusal, not for the first line.
bool AwaitWholeDisplay(Session& session) {
    Environment& env = session.env();
    AnswerWait wait;
    wait.pacing = Pacing::AwaitAnswers;
    wait.complete = [&session] {
        const std::string_view text = session.console().ConsoleText();
        return face::WholeAnswerComplete(text) || Refusal(text).has_value();
    };
    wait.stop = [&env] { return env.stop.count() > 0; };
    return WaitForAnswers(env.pacer, session.channel(), wait).complete;
}

} // namespace

int RunProbe(Environment& env, const Invocation& in) {
    Session session(env, in);
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }
    env.out << AnswerLines(session.version());
    env.out.flush();
    // Where it answered: the port, its device and the speed, as a link or a service
    // needs them.
    if (session.baud() != 0) {
        Say(env.err, "the scanner answered on " + session.where() + " at " +
                         std::to_string(session.baud()) + " baud");
    } else {
        Say(env.err, "the scanner answered on " + session.where() +
                         "; its speed is set where it is, in ser2net's connector line");
    }
    return exit_code::kDone;
}

int RunSend(Environment& env, const Invocation& in) {
    Session session(env, in);
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }
    session.setCommandText(in.line);
    session.panel().OnSendClick();
    const bool complete =
        in.line == face::WholeRequest() ? AwaitWholeDisplay(session) : session.awaitAnswers();
    if (env.stop.count() > 0) {
        return StopStatus(env);
    }
    if (!ShowAnswer(session, complete)) {
        return exit_code::kNoScanner;
    }
    if (std::optional<std::string> refusal = Refusal(session.console().ConsoleText())) {
        Say(env.err, "the scanner refused '" + in.line + "' (" + *refusal + ")");
        return exit_code::kNotDone;
    }
    return exit_code::kDone;
}

int RunClear(Environment& env, const Invocation& in) {
    Confirmation confirmation(env.terminal, env.err, in.yes);
    // Asked before the Session exists, so a run that could never get consent does not touch the
    // port.
    if (confirmation.refused()) {
        SayRefused(env.err, "clear");
        return exit_code::kUsage;
    }
    Session session(env, in);
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }
    // Must precede the click, during which the question is put. `confirmation` is declared before
    // `session` and so outlives the pointer handed over here.
    session.messages().setConfirmation(&confirmation);
    session.panel().OnClearClick();
    if (confirmation.last() != Consent::Given) {
        Say(env.err, "nothing was cleared");
        return exit_code::Combine(exit_code::kNotDone, StopStatus(env));
    }
    const bool complete = session.awaitAnswers();
    // Unlike in RunSend, a stop counts only while the answer is incomplete: once the scanner has
    // answered, the outcome of the clearing is reported.
    if (env.stop.count() > 0 && !complete) {
        return StopStatus(env);
    }
    if (!ShowAnswer(session, complete)) {
        return exit_code::kNoScanner;
    }
    // Looks at the start of the text only, so whatever follows OK, such as a line end, does not
    // matter.
    if (session.console().ConsoleText().rfind("OK", 0) != 0) {
        Say(env.err, "the scanner did not take the command: the channels may not be cleared");
        return exit_code::kNotDone;
    }
    return exit_code::kDone;
}

} // namespace veldrix::cli
