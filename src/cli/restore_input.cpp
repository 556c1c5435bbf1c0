/*
 * Finds the backup a restore is to use, checks it, and either refuses it with the reasons on
 * standard error or hands it back with the question to put to the user. ReadRestoreSource leads:
 * BackupPath turns the command line's word into a path, the contents come from that file or from
 * standard input, and the verdict on them decides. The status starts as a file error and becomes
 * kDone only at the very end, so each early return is a refusal. No session is used here, so a bad
 * backup is turned down before the scanner is involved.
 */
#include "cli/restore_input.h"

#include "channels/channel_lists.h"
#include "cli/exit_codes.h"
#include "cli/list_loading.h"
#include "cli/messages.h"
#include "cli/transfer_support.h"
#include "memory/backup_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace veldrix::cli {

namespace {

// Compared exactly, so a file that is itself called latest has to be given another way, such as
// ./latest.
constexpr const char* kLatest = "latest";

std::string ProblemLine(const std::string& path, const LoadedBackup& loaded,
                        const BackupProblem& problem) {
    const bool names = problem.file == BackupProblem::File::Names;
    return (names ? loaded.namesPath : path) +
           (problem.line > 0 ? " line " + std::to_string(problem.line) + ": " : std::string(": ")) +
           problem.reason;
}

// How many letters one word must be given, taken or changed to become the other.
std::size_t Distance(std::string_view a, std::string_view b) {
    // One row of the edit distance table is enough: after round i, row[j] is the distance from the
    // first i letters of `a` to the first j of `b`. Case does not count. "lates" is 1 from
    // "latest", "LATEST" is 0, and "latset" is 2, as two swapped letters cost two changes.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous round's row[j - 1], which the loop has already overwritten by the
        // time the next column needs it.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The cast matters for letters outside ASCII: std::tolower is undefined for a negative
            // char.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The three ways are to drop a letter of `a`, to add one of `b`, or to match or change
            // one. On the right side row[j] is still the last round's value and row[j - 1] already
            // this round's.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The backup to restore: the file named, or the newest whole one of the folder. A name
// that is no file is said in words, and one a letter or two from "latest" is taken
// for a slip.
std::optional<std::string> BackupPath(Environment& env, const Invocation& in) {
    if (in.input != kLatest) {
        const ExistsResult found =
            in.input == kStdio ? ExistsResult{true, std::nullopt} : env.files.exists(in.input);
        // Only a path that both lookups miss, with no failure in looking, is called missing.
        // Anything else goes on to be read, where a failure is reported with its real cause.
        if (!found.exists && !found.failure && !std::filesystem::exists(in.input)) {
            // Two changes at most count as a slip: "LATEST" gets here, as the comparison above is
            // exact, and has distance 0. "backup.csv" is four letters longer than "latest", so it
            // is at least 4 away and gets the other hint.
            Say(env.err, in.input + ": there is no such file: nothing was restored; " +
                             (Distance(in.input, kLatest) <= 2
                                  ? "did you mean latest (the newest whole backup)?"
                                  : "'veldrix-cli backups' lists the backups"));
            return std::nullopt;
        }
        return in.input;
    }
    const BackupFolder folder = ListBackups(env.files, env.backupFolder);
    // `newest` points into `folder`, so the path is copied into the result before the folder goes.
    if (const BackupEntry* newest = NewestWhole(folder)) {
        return newest->path;
    }
    Say(env.err, "no whole backup in " + env.backupFolder + ": nothing was restored");
    return std::nullopt;
}

} // namespace

// `clears` chooses between two quite different promises: without it the unknown channels are left
// alone, with it the scanner is emptied first. `backsUp` changes the wording only with a clear,
// where it tells that the lost flags and tones are at least on record.
std::string RestoreQuestion(const std::string& path, const std::string& taken, bool clears,
                            bool backsUp) {
    const std::string start = "restore puts the scanner back as " + path + " shows it (" + taken;
    if (!clears) {
        return start + "): the channels it knows are programmed (frequency, tag, mode, lockout, "
                       "delay, attenuator), the others left as they are. Go on?";
    }
    // What the clear takes that nothing gives back is said before it is done.
    return start +
           "): the scanner is cleared, then given each channel's frequency, tag, mode, lockout, "
           "delay and attenuator; the clear takes away every trunk flag, record flag and tone "
           "the scanner holds, and no command is known that sets them again" +
           (backsUp ? " (the backup taken first keeps them)" : "") + ". Go on?";
}

// Returns nothing when there is no backup to go on with, and the reason has then been said and
// `status` holds the exit code. The caller needs to look at `status` only in that case.
std::optional<ChosenBackup> ReadRestoreSource(Environment& env, const Invocation& in, int& status) {
    status = exit_code::kFileError;
    const std::optional<std::string> path = BackupPath(env, in);
    if (!path) {
        return std::nullopt;
    }
    // Declared out here because the reader below is given a view of these bytes, which must
    // outlive that call. For a named file it stays empty and the reader opens the file itself.
    FileContents bytes;
    if (*path == kStdio) {
        bytes = ReadWholeFile(env.files, *path);
        if (bytes.failure) {
            SayFileFailure(env, *bytes.failure, *path);
            return std::nullopt;
        }
    }
    RestoreSource read = veldrix::ReadRestoreSource(
        env.files, *path,
        *path == kStdio ? std::optional<std::string_view>(bytes.bytes) : std::nullopt);
    if (read.unreadable) {
        SayFileFailure(env, read.unreadable->failure, read.unreadable->path);
        return std::nullopt;
    }
    // `read.loaded` is moved from here, so the contents are looked at through `source` from now
    // on; the verdict, the notes and the date text are still taken from `read`.
    ChosenBackup source{*path, std::move(read.loaded), {}};
    const LoadedBackup& loaded = source.loaded;
    const BackupContents& backup = loaded.contents;
    const RestoreCheck& check = read.check;
    switch (check.verdict) {
    case RestoreCheck::Verdict::NotABackup:
        Say(env.err, *path + " is not a backup but " + read.notABackup +
                         ": nothing was sent (veldrix-cli write " + *path + " programs a list)");
        return std::nullopt;
    case RestoreCheck::Verdict::Refused: {
        // The first of each kind, then how many more: the reader kept no more than these
        // of a backup of a million bad rows, and counted the rest.
        OfAKind shown;
        for (const BackupProblem& problem : check.problems) {
            if (shown.keep(problem.line, problem.reason)) {
                Say(env.err, ProblemLine(*path, loaded, problem));
            }
        }
        for (const MoreOfAKind& more : shown.more()) {
            Say(env.err, MoreOfAKindText(*path, more));
        }
        // Rows the reader itself dropped and only counted, apart from those dropped by `shown`
        // just above. The two loops differ in the file they name: the backup, then its names file.
        for (const MoreOfAKind& more : backup.moreProblems) {
            Say(env.err, MoreOfAKindText(*path, more));
        }
        for (const MoreOfAKind& more : backup.moreNamesProblems) {
            Say(env.err, MoreOfAKindText(loaded.namesPath, more));
        }
        Say(env.err, *path + " is not a backup that can be restored: nothing was sent");
        return std::nullopt;
    }
    case RestoreCheck::Verdict::KnowsNothing:
        Say(env.err, *path + " knows the frequency of no channel: nothing was sent");
        return std::nullopt;
    case RestoreCheck::Verdict::Restorable:
        break;
    }
    // A tag that disagrees with the recorded answer is a warning and not a refusal. The file's Tag
    // wins, so a tag edited on purpose is restored as edited.
    for (const TagDisagreement& d : check.tags) {
        Say(env.err, *path + " line " + std::to_string(d.line) + ": channel " +
                         std::to_string(d.channel) + "'s Tag \"" + d.tag +
                         "\" is not the tag its recorded answer gives (\"" + d.answered +
                         "\"), as when a spreadsheet changes a tag: \"" + d.tag +
                         "\" is the one programmed");
    }
    const std::string& taken = read.taken;
    if (in.input == kLatest) {
        Say(env.err, "the newest whole backup is " + *path + ", " + taken);
    }
    // Whether the question speaks of a clear comes from WholeBackup, while RunRestore clears by
    // its plan. The two must agree, or the user would say yes to something other than what is
    // done.
    source.question = RestoreQuestion(*path, taken, WholeBackup(backup), !in.noBackup);
    status = exit_code::kDone;
    return source;
}

} // namespace veldrix::cli
