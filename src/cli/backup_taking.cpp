/*
 * Takes a backup of the scanner's channels for a command and tells the user how it went. The
 * reading and writing are done by veldrix::TakeBackup; the code here turns the troubles it reports
 * into messages and one exit code. BackupCanBeMade asks beforehand whether the place can be used
 * at all. `nothingDone` is the caller's own remark, added to the messages when the backup fails or
 * is not whole.
 */
#include "cli/backup_taking.h"

#include "channels/backup_checks.h"
#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"

#include <filesystem>
#include <system_error>

namespace veldrix::cli {

namespace {

// Joins the caller's remark to a message, and leaves out the separator too when there is no
// remark, so no message ends in a loose ":" or ";".
std::string Then(const std::string& separator, const std::string& nothingDone) {
    return nothingDone.empty() ? "" : separator + nothingDone;
}

// Says what became of a backup that is not whole.
int SayNotWhole(Environment& env, const BackupTaken& taken, const std::string& nothingDone) {
    // kDone here means only that this step adds no error of its own: TakeBackup combines it with
    // the status that made the backup incomplete.
    if (taken.channels.empty()) {
        Say(env.err, "no backup was made: not a channel was read" + Then("; ", nothingDone));
        return exit_code::kDone;
    }
    Say(env.err, "the backup in " + taken.opened + " is not complete" + Then(": ", nothingDone));
    // When the partial file was lost as well, the message saying where the channels are kept must
    // not follow, so this returns first.
    if (taken.partialLost) {
        SayFileFailure(env, taken.partialLost->failure, taken.partialLost->path);
        return exit_code::kFileError;
    }
    const std::string rest = taken.existed ? "; " + taken.opened + " is left as it was" : "";
    Say(env.err, "what was read, channels " + ChannelRanges(ChannelsOf(taken.channels)) +
                     ", is kept in " + taken.path + rest);
    return exit_code::kDone;
}

// The problems a restore would find in a backup just read, the first of them each said:
// such a backup is not whole. kNoScanner when there are any, the scanner's answers
// being what the reader refuses.
int SayReaderProblems(Environment& env, const std::vector<BackupProblem>& problems) {
    // Keeps a long list readable: 13 problems give ten messages and "and 3 more such rows".
    constexpr std::size_t kShown = 10;
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
        Say(env.err,
            "the scanner's answers give what a restore refuses: " + BackupProblemText(problems[i]));
    }
    if (problems.size() > kShown) {
        Say(env.err, "and " + std::to_string(problems.size() - kShown) + " more such rows");
    }
    return problems.empty() ? exit_code::kDone : exit_code::kNoScanner;
}

void SayTrouble(Environment& env, const FileTrouble& trouble) {
    SayFileFailure(env, trouble.failure, trouble.path);
}

} // namespace

BackupServices BackupServicesOf(Environment& env) {
    return {env.files, env.backupFolder, env.localTime, env.utcOffset, env.program};
}

std::string RecordedPath(const std::string& path) {
    if (path == kStdio) {
        return "standard input";
    }
    // With an error code passed, absolute() does not throw; on failure the path is recorded as it
    // was typed. lexically_normal works on the text alone: "/a/b/../c.csv" becomes "/a/c.csv"
    // without looking at the disk.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

bool BackupCanBeMade(Environment& env, const BackupPlace& place) {
    if (const std::optional<FileTrouble> trouble =
            BackupCannotBeMade(BackupServicesOf(env), place)) {
        SayTrouble(env, *trouble);
        return false;
    }
    return true;
}

TakenBackup TakeBackup(Session& session, Transfers& transfers, const BackupPlace& place,
                       const BackupWhy& why, const std::string& nothingDone, bool sayWhere) {
    Environment& env = session.env();
    // The namespace is spelled out to reach the function that does the work, not this one of the
    // same name.
    const BackupTaken taken = veldrix::TakeBackup(transfers, BackupServicesOf(env), place, why);
    // Path and channels are filled in at once, so every return below carries them; only the status
    // changes.
    TakenBackup told{exit_code::kDone, taken.path, taken.channels};
    if (taken.notOpened) {
        SayTrouble(env, *taken.notOpened);
        Say(env.err, "no backup was made" + Then(": ", nothingDone));
        told.status = exit_code::kFileError;
        return told;
    }
    int status = exit_code::kDone;
    // One cause is told, the nearest to the disk first: a line that could not be written, then a
    // transfer that did not finish. The scanner's answers are checked only when the transfer ran
    // to its end.
    if (taken.lineLost) {
        SayTrouble(env, *taken.lineLost);
        status = exit_code::kFileError;
    } else if (taken.read.outcome.end != TransferOutcome::End::Done) {
        status = ReportEnd(session, taken.read.outcome);
    } else {
        status = CheckAnswered(session, taken.read.findings);
        if (taken.endLost) {
            SayTrouble(env, *taken.endLost);
            status = exit_code::Combine(status, exit_code::kFileError);
        } else if (status == exit_code::kDone) {
            // Asked only when nothing else went wrong, so these rows are not listed on top of an
            // earlier trouble.
            status = SayReaderProblems(env, taken.readerProblems);
        }
    }
    if (status == exit_code::kDone) {
        if (taken.nameLost) {
            // Lines lost on the way to the disk: the backup is not whole after all.
            SayTrouble(env, *taken.nameLost);
            status = exit_code::kFileError;
        } else {
            if (sayWhere) {
                Say(env.err, "the scanner's channels are saved in " + taken.path);
            }
            return told;
        }
    }
    // Reached only when the backup is not whole. Combine joins the cause found above with any
    // failure to keep the partial file.
    told.status = exit_code::Combine(status, SayNotWhole(env, taken, nothingDone));
    return told;
}

} // namespace veldrix::cli
