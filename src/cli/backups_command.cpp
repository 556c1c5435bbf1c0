// backups: the backups of the backup folder, newest first; a new one taken on request,
// and the oldest whole ones removed on request only.
#include "cli/backup_folder.h"
#include "cli/backup_taking.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/stdio_files.h"
#include "cli/transfer_support.h"

#include <cstdio>

namespace veldrix::cli {

namespace {

// One line per backup under a line of column names; the file last, as it may hold blanks.
void List(Environment& env, const BackupFolder& folder) {
    char line[160];
    std::snprintf(line, sizeof line, "%-25s  %-7s  %11s  %4s  %s\n", "TIME", "STATE", "FREQUENCIES",
                  "TAGS", "FILE");
    env.out << line;
    for (const BackupEntry& entry : folder.backups) {
        const std::string tags = entry.tags ? std::to_string(*entry.tags) : "-";
        std::snprintf(line, sizeof line, "%-25s  %-7s  %11d  %4s  ", entry.time.c_str(),
                      entry.whole ? "whole" : "partial", entry.frequencies, tags.c_str());
        env.out << line << entry.path << "\n";
    }
}

// Removes the whole backups after the newest `keep`, with the tags kept beside them,
// and tells each on standard output, as a result.
int Thin(Environment& env, const BackupFolder& folder, int keep) {
    int status = exit_code::kDone;
    int whole = 0;
    int removed = 0;
    int partial = 0;
    for (const BackupEntry& entry : folder.backups) {
        if (!entry.whole) {
            ++partial;
            continue;
        }
        if (++whole <= keep) {
            continue;
        }
        for (const std::string& path : {entry.path, entry.namesPath}) {
            if (path.empty()) {
                continue;
            }
            if (const MaybeFailure failure = env.files.remove(path)) {
                SayFileFailure(env, *failure, path);
                status = exit_code::kFileError;
            } else {
                env.out << "removed " << path << "\n";
                removed += path == entry.path ? 1 : 0;
            }
        }
    }
    env.out << "kept the newest " << std::min(whole, keep) << " whole backups, removed " << removed
            << "\n";
    if (partial > 0) {
        env.out << partial
                << " partial backups left as they are: the record of a backup that did not "
                   "complete\n";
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
            TakeBackup(session, transfers, in, {}, in.keep ? "nothing was removed" : "", false);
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
    if (in.keep) {
        status = Thin(env, folder, *in.keep);
    } else if (!in.take) {
        if (folder.backups.empty()) {
            Say(env.err, "no backups in " + env.backupFolder);
        } else {
            List(env, folder);
        }
        for (const std::string& other : folder.others) {
            Say(env.err, "passed over " + other + ": not a backup");
        }
    }
    if (const MaybeFailure failure = FlushResults(env.out)) {
        SayFileFailure(env, *failure, kStdio);
        return exit_code::kFileError;
    }
    return status;
}

} // namespace veldrix::cli
