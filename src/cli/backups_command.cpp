// backups: the backups of the backup folder, newest first; a new one taken on request,
// and the oldest whole ones removed on request only.
#include "cli/backup_taking.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/stdio_files.h"
#include "cli/transfer_support.h"
#include "memory/backup_file.h"
#include "memory/backup_folder.h"

#include <cstdio>

namespace veldrix::cli {

namespace {

// "take", "write", "restore": why it was taken, one word; "-" when not recorded.
std::string WhyWord(const BackupEntry& entry) {
    return entry.why.empty() ? std::string("-") : entry.why;
}

// One line per backup under a line of column names; the file last, as it may hold blanks.
void List(Environment& env, const BackupFolder& folder) {
    char line[200];
    std::snprintf(line, sizeof line, "%-25s  %-7s  %11s  %4s  %-7s  %s\n", "TIME", "STATE",
                  "FREQUENCIES", "TAGS", "WHY", "FILE");
    env.out << line;
    for (const BackupEntry& entry : folder.backups) {
        const std::string tags = entry.tags ? std::to_string(*entry.tags) : "-";
        std::snprintf(line, sizeof line, "%-25s  %-7s  %11d  %4s  %-7s  ", entry.time.c_str(),
                      entry.whole ? "whole" : "partial", entry.frequencies, tags.c_str(),
                      WhyWord(entry).c_str());
        env.out << line << entry.path << "\n";
    }
}

// What a file of the folder that is no backup of veldrix-cli's is, in words.
std::string OtherText(const OtherFile& other) {
    return other.backup ? other.path + ": a backup under a name of its own (restore takes it by "
                                       "that name; it is never removed, nor taken as the latest)"
                        : other.path + ": not a backup under a name veldrix-cli gives its backups";
}

// Removes what the rule does not keep, with the tags kept beside a TXT backup, and
// tells each on standard output, as a result; and once each, the files it left that
// are no backups of veldrix-cli's.
int Thin(Environment& env, const BackupFolder& folder, const KeepRule& rule) {
    int status = exit_code::kDone;
    int removed = 0;
    const Thinning thinning = PlanThinning(folder, rule);
    for (const BackupEntry* entry : thinning.removed) {
        for (const std::string& path : {entry->path, entry->namesPath}) {
            if (path.empty()) {
                continue;
            }
            if (const MaybeFailure failure = env.files.remove(path)) {
                SayFileFailure(env, *failure, path);
                status = exit_code::kFileError;
            } else {
                env.out << "removed " << path << "\n";
                removed += path == entry->path ? 1 : 0;
            }
        }
    }
    if (rule.newest) {
        env.out << "kept the newest " << thinning.keptWhole << " whole backups, removed " << removed
                << "\n";
    } else {
        env.out << "kept " << thinning.keptWhole << " whole backups (those of the last "
                << *rule.days << " days, and the newest of each kind), removed " << removed << "\n";
    }
    if (thinning.partial > 0) {
        env.out << thinning.partial
                << " partial backups left as they are: the record of a backup that did not "
                   "complete\n";
    }
    for (const OtherFile& other : folder.others) {
        env.out << "left " << OtherText(other) << "\n";
    }
    return status;
}

} // namespace

int RunBackups(Environment& env, const Invocation& in) {
    int status = exit_code::kDone;
    if (in.take) {
        if (!BackupCanBeMade(env, {})) {
            return exit_code::kFileError;
        }
        Session session(env, in);
        if (int connected = session.connect()) {
            return exit_code::Combine(connected, StopStatus(env));
        }
        Transfers transfers(session);
        const TakenBackup taken =
            TakeBackup(session, transfers, {}, {kWhyTake, ""},
                       in.keep || in.keepDays ? "nothing was removed" : "", false);
        if (taken.status != exit_code::kDone) {
            return taken.status;
        }
        // Its result: where the backup is, for a script to take.
        env.out << "saved " << taken.path << "\n";
    }
    const BackupFolder folder = ListBackups(env.files, env.backupFolder);
    if (folder.failure) {
        SayFileFailure(env, *folder.failure, env.backupFolder);
        return exit_code::kFileError;
    }
    if (in.keep || in.keepDays) {
        status = Thin(env, folder, {in.keep, in.keepDays, WallSeconds(env.localTime())});
    } else if (!in.take) {
        if (folder.backups.empty()) {
            Say(env.err, "no backups in " + env.backupFolder);
        } else {
            List(env, folder);
        }
        for (const OtherFile& other : folder.others) {
            Say(env.err, "passed over " + OtherText(other));
        }
    }
    if (const MaybeFailure failure = FlushResults(env.out)) {
        SayFileFailure(env, *failure, kStdio);
        return exit_code::kFileError;
    }
    return status;
}

} // namespace veldrix::cli
