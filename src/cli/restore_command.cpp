// restore: the scanner put back as a backup shows it.
#include "channels/grid.h"
#include "channels/scanner.h"
#include "cli/backup_file.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/refusals.h"
#include "cli/transfer_support.h"
#include "link/answer_wait.h"
#include "transfer/transfer_steps.h"

namespace veldrix::cli {

namespace {

// The window's CLEAR, waiting for its answer. 0 when the scanner took it.
int ClearScanner(Session& session) {
    Environment& env = session.env();
    session.panel().OnClearClick(); // its question is answered already
    AnswerWait wait;
    wait.stop = [&env] { return env.stop.count() > 0; };
    const bool complete = WaitForAnswers(env.pacer, session.channel(), wait).complete;
    if (session.deviceGone()) {
        Say(env.err, session.goneMessage());
        return exit_code::kNoScanner;
    }
    if (env.stop.count() > 0 && !complete) {
        return StopStatus(env);
    }
    if (!complete) {
        Say(env.err, "RADIO NOT ANSWERING");
        return exit_code::kNoScanner;
    }
    if (session.console().ConsoleText().rfind("OK", 0) != 0) {
        Say(env.err, "the scanner did not clear its channels; it answered:");
        Say(env.err, session.console().ConsoleText());
        return exit_code::kNotDone;
    }
    return exit_code::kDone;
}

} // namespace

int RunRestore(Environment& env, const Invocation& in) {
    const FileContents contents = ReadWholeFile(env.files, in.input);
    if (contents.failure) {
        Say(env.err, std::to_string(contents.failure->number) + " " +
                         contents.failure->description + ": " + in.input);
        return exit_code::kFileError;
    }
    const BackupChannels backup = ReadBackupChannels(contents.bytes);
    if (backup.refused()) {
        for (const RowProblem& problem : backup.problems) {
            Say(env.err, in.input + (problem.line > 0 ? " " + RowProblemText(problem)
                                                      : ": " + problem.reason));
        }
        Say(env.err, in.input + " is not a backup that can be restored: nothing was sent");
        return exit_code::kFileError;
    }

    Confirmation confirmation(env.terminal, env.err, in.yes, in.input == kStdio);
    if (int status =
            AskToChange(env, confirmation, "restore", kConfirmUpload, "nothing was restored")) {
        return status;
    }

    Session session(env, in);
    session.messages().setConfirmation(&confirmation);
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }

    // The whole scanner: what the backup shows empty must be empty again.
    if (backup.whole()) {
        if (int status = ClearScanner(session)) {
            Say(env.err, "nothing was programmed");
            return status;
        }
    }

    RunState& state = session.state();
    std::vector<int> channels;
    std::vector<int> leftAlone;
    for (const auto& [channel, mhz] : backup.channels) {
        state.Channels(channel).FreqMHz = mhz;
        if (mhz != 0) {
            channels.push_back(channel);
        } else if (!backup.whole()) {
            leftAlone.push_back(channel);
        }
    }
    StepRound(state.Channels, scanner::kChannels);
    if (!leftAlone.empty()) {
        Say(env.err, "empty in the backup, left as they are on the scanner: channels " +
                         ChannelRanges(leftAlone));
    }

    Transfers transfers(session);
    state.OutputFile.clear(); // a restore writes no report
    const TransferOutcome outcome = transfers.program(channels);
    if (outcome.end != TransferOutcome::End::Done) {
        const int status = ReportEnd(session, outcome);
        SayProgrammed(session, channels, outcome.channels);
        return status;
    }
    const std::vector<NotTaken> notTaken = NotTakenOf(state.Channels, channels, outcome, {});
    const std::string where = backup.whole() ? " on a cleared scanner" : "";
    if (notTaken.empty()) {
        Say(env.err, "restored " + std::to_string(channels.size()) + " channels" + where);
        return exit_code::kDone;
    }
    Say(env.err, "sent " + std::to_string(channels.size()) + " channels" + where +
                     ", but the scanner did not take them all:");
    for (const std::string& line : NotTakenLines(notTaken)) {
        Say(env.err, line);
    }
    return NotTakenStatus(notTaken);
}

} // namespace veldrix::cli
