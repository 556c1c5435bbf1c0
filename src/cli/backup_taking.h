#pragma once
// A backup of all the scanner's channels taken over the line (memory/backup_taking.h),
// and what became of it said on standard error in veldrix-cli's words, with the exit
// status it makes.

#include "cli/arguments.h"
#include "cli/comparison.h"
#include "cli/session.h"
#include "cli/transfer_support.h"
#include "memory/backup_taking.h"

#include <string>
#include <vector>

namespace veldrix::cli {

struct TakenBackup {
    int status = 0;   // 0: whole and at `path`; otherwise the exit status, said
    std::string path; // where it is: its own name when whole, its partial name when not
                      // ("" when nothing of it was kept)
    std::vector<BackupChannel> channels; // every channel read, in order
};

// Where the run's backups go, and what their headers record.
BackupServices BackupServicesOf(Environment& env);

// Whether the backup can be made where it is to go, found before the scanner is
// polled. Said when not.
bool BackupCanBeMade(Environment& env, const BackupPlace& place);

// Takes the backup and says where it is (unless `sayWhere` is false: the caller tells
// it). When it is not whole, says why and `nothingDone` ("nothing was programmed"), and
// what of it was kept where.
TakenBackup TakeBackup(Session& session, Transfers& transfers, const BackupPlace& place,
                       const BackupWhy& why, const std::string& nothingDone, bool sayWhere = true);

// A file as a backup's header names it: its absolute path, standard input by name.
std::string RecordedPath(const std::string& path);

} // namespace veldrix::cli
