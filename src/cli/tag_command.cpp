// tag: one channel's tag set or cleared, the tag it replaces kept in the tag log first.
#include "channels/backup_form.h"
#include "channels/channel_names.h"
#include "channels/text_forms.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/session.h"
#include "cli/transfer_support.h"
#include "link/answers.h"
#include "link/channel_answers.h"
#include "link/commands.h"
#include "transfer/tag_change.h"

#include <filesystem>

namespace veldrix::cli {

namespace {

// The answer to `line`, with its CR; empty when none came (or a stop came first).
std::string Ask(Session& session, const std::string& line) {
    // Goes the way of the panel's send button: set the text, click, then wait until the answers
    // are in. The answer is taken as the console's first one and copied into a string of its own,
    // so the caller can still hold it after a later command has been sent. RunTag relies on empty
    // meaning that nothing came.
    session.setCommandText(line);
    session.panel().OnSendClick();
    session.awaitAnswers();
    const std::optional<std::string_view> answer =
        replies::NthAnswer(session.console().ConsoleText(), 0);
    return answer ? std::string(*answer) : std::string();
}

std::string Quoted(const std::string& tag) {
    // An empty tag is told in words, since a bare pair of quotes in a message is easily
    // overlooked.
    return tag.empty() ? std::string("no tag") : "\"" + tag + "\"";
}

// The port as a backup's header names it: the device given (or the network device
// kept), or COMn.
std::string PortLabel(const Session& session) {
    // With no device and port text 3 this gives COM3. The same label is written into each log
    // entry and used to look entries up for --undo, so a change to its form would leave older
    // entries unmatched.
    return session.device() ? *session.device() : "COM" + session.portText();
}

// The new tag: NAME as the list rules take it, made to fit with --fit-names; nullopt
// with the reason said.
std::optional<std::string> TypedTag(Environment& env, const Invocation& in) {
    // The caller has checked that tagText is set; it is dereferenced here without a test.
    const std::string& typed = *in.tagText;
    const std::string problem = NameProblem("NAME", typed);
    if (problem.empty()) {
        return typed;
    }
    if (!in.fitNames) {
        Say(env.err, problem + ": nothing was sent; --fit-names makes it fit");
        return std::nullopt;
    }
    // The fitted name is said at once, so the user sees what will be sent before the question that
    // asks for consent.
    const std::string fitted = FitName(typed);
    Say(env.err, "NAME \"" + typed + "\" becomes \"" + fitted + "\"");
    return fitted;
}

// The tag the latest change of the channel on this port replaced; nullopt with the
// reason said.
std::optional<std::string> UndoneTag(Environment& env, const Invocation& in,
                                     const std::string& port) {
    // Tested apart from the read below, so that a log which was never started gets its own message
    // and not that of a file failure.
    if (!env.files.exists(env.tagLog).exists) {
        Say(env.err, "no tag change is logged yet (" + env.tagLog +
                         " is not there): nothing was "
                         "sent");
        return std::nullopt;
    }
    const FileContents log = ReadWholeFile(env.files, env.tagLog);
    if (log.failure) {
        SayFileFailure(env, *log.failure, env.tagLog);
        return std::nullopt;
    }
    const std::optional<TagLogEntry> latest = LatestTagChange(log.bytes, in.tagChannel, port);
    if (!latest) {
        Say(env.err, env.tagLog + " holds no change of channel " + std::to_string(in.tagChannel) +
                         " on " + port + ": nothing was sent");
        return std::nullopt;
    }
    // The log is a file that may have been edited since, so a tag from it is tested before it can
    // become part of a command line.
    if (const std::string problem = TagLineProblem(latest->old); !problem.empty()) {
        Say(env.err, env.tagLog + " line " + std::to_string(latest->line) + ": the old tag " +
                         Quoted(latest->old) + " cannot be sent: " + problem);
        return std::nullopt;
    }
    Say(env.err, "putting back the tag that the change of " + latest->time + " (" + env.tagLog +
                     " line " + std::to_string(latest->line) + ") replaced");
    return latest->old;
}

// The change, in the tag log, before anything is sent: the tag replaced is never lost.
bool KeepInLog(Environment& env, const TagLogEntry& entry) {
    // The error code is not looked at: a folder that could not be made shows itself when the
    // append below fails.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(env.tagLog).parent_path(), ec);
    // Has to be asked before the append, which may create the file; afterwards a new log could not
    // be told from an old one, and the header would be missing or repeated.
    const bool fresh = !env.files.exists(env.tagLog).exists;
    CreateResult log = env.files.append(env.tagLog);
    MaybeFailure failure = log.failure;
    if (log.writer) {
        if (fresh) {
            failure = log.writer->writeLine(kTagLogHeader);
        }
        if (!failure) {
            failure = log.writer->writeLine(TagLogLine(entry));
        }
        // Closed even after a failed write, and a failure to close counts too, since buffered
        // bytes may only fail then. The earlier failure is the one reported.
        const MaybeFailure closed = log.writer->close();
        failure = failure ? failure : closed;
    }
    if (failure || !log.writer) {
        SayFileFailure(env, failure.value_or(failures::fileNotCreated()), env.tagLog);
        Say(env.err, "the old tag could not be kept: nothing was sent");
        return false;
    }
    return true;
}

} // namespace

// Runs from what costs nothing to what changes the scanner: arguments and consent first, then the
// connection, the old tag, the question, the log entry, and only then the new tag and its
// read-back. A return before the new tag is sent leaves the channel's tag as it was.
int RunTag(Environment& env, const Invocation& in) {
    const std::string channelText = "channel " + std::to_string(in.tagChannel);
    if (env.tagLog.empty()) {
        Say(env.err, "no place for the tag log: nothing was sent");
        return exit_code::kFileError;
    }
    std::optional<std::string> typed;
    if (in.tagText) {
        typed = TypedTag(env, in);
        if (!typed) {
            return exit_code::kUsage;
        }
    }
    Confirmation confirmation(env.terminal, env.err, in.yes);
    if (confirmation.refused()) {
        SayRefused(env.err, "tag");
        return exit_code::kUsage;
    }
    Session session(env, in);
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }
    const std::string port = PortLabel(session);
    // With --undo the empty text is only a placeholder until the logged tag replaces it below;
    // otherwise an empty tag clears the channel's.
    TagChange change{in.tagChannel, typed.value_or("")};
    if (in.undoTag) {
        const std::optional<std::string> undone = UndoneTag(env, in, port);
        if (!undone) {
            return exit_code::kFileError;
        }
        change.tag = *undone;
    }

    const std::string asked = Ask(session, commands::TagQuery(in.tagChannel));
    // Looked at before the answer, because a stop also leaves it empty and would otherwise be told
    // as a radio that does not answer.
    if (env.stop.count() > 0) {
        return StopStatus(env);
    }
    const std::optional<TagPlan> plan = PlanTagChange(change, asked);
    if (!plan) {
        Say(env.err, asked.empty()
                         ? "RADIO NOT ANSWERING: no answer to the question of " + channelText +
                               "'s tag: nothing was sent"
                         : "the answer to the question of " + channelText +
                               "'s tag is not its "
                               "own (\"" +
                               std::string(replies::WithoutCr(asked)) + "\"): nothing was sent");
        return exit_code::kNoScanner;
    }
    const std::string ch = "CH" + ChannelField(in.tagChannel);
    // Ends before the question and the log, so a change that changes nothing adds no entry and a
    // later --undo still finds the last real one.
    if (!plan->needed) {
        env.out << ch << " " << Quoted(plan->old) << "\n";
        env.out.flush();
        Say(env.err, channelText + " holds " + Quoted(plan->old) + " already: nothing was sent");
        return exit_code::kDone;
    }
    const std::string question = "tag changes " + channelText + "'s tag from " + Quoted(plan->old) +
                                 " to " + Quoted(change.tag) + ". Go on?";
    if (int status = AskToChange(env, confirmation, "tag", question, "nothing was changed")) {
        return status;
    }
    TagLogEntry entry{IsoTime(env.localTime(), env.utcOffset()), port, in.tagChannel, plan->old,
                      change.tag};
    if (!KeepInLog(env, entry)) {
        return exit_code::kFileError;
    }

    const std::string setAnswer = Ask(session, plan->line);
    const std::string readBack = Ask(session, commands::TagQuery(in.tagChannel));
    env.out << ch << " was " << Quoted(plan->old) << ", now " << Quoted(change.tag) << "\n";
    env.out.flush();
    // Said before the answers are judged, so the way back is shown however the command ends from
    // here on.
    Say(env.err, "the old tag is kept in " + env.tagLog + "; 'veldrix-cli tag " +
                     std::to_string(in.tagChannel) + " --undo' puts it back");
    if (session.deviceGone()) {
        Say(env.err, session.goneMessage());
        return exit_code::kNoScanner;
    }
    if (env.stop.count() > 0) {
        return StopStatus(env);
    }
    // An accepted command is not yet success: Taken only leads on to the comparison with the
    // read-back.
    switch (ReadTagSet(setAnswer)) {
    case TagSet::Taken:
        break;
    case TagSet::NotAnswered:
        Say(env.err, "RADIO NOT ANSWERING: no answer to the tag of " + channelText);
        return exit_code::kNoScanner;
    case TagSet::Refused:
        Say(env.err, "the tag of " + channelText + " refused (" +
                         std::string(replies::WithoutCr(setAnswer)) + "): " + Quoted(change.tag));
        return exit_code::kNotDone;
    }
    const std::optional<std::string> holds =
        replies::ReadTag(in.tagChannel, replies::WithoutCr(readBack));
    // No readable tag for this channel means its content is unknown, which ends as kNoScanner; a
    // readable but different tag ends as kVerifyFailed below.
    if (!holds) {
        Say(env.err,
            "verify failed: no answer of its own to the question of " + channelText + "'s tag");
        return exit_code::kNoScanner;
    }
    if (!SameTag(*holds, change.tag)) {
        Say(env.err, "verify failed: " + channelText + " holds " + Quoted(*holds) + ", not " +
                         Quoted(change.tag));
        return exit_code::kVerifyFailed;
    }
    Say(env.err, "verified: " + channelText + " holds " + Quoted(change.tag));
    return exit_code::kDone;
}

} // namespace veldrix::cli
