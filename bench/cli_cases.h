#pragma once
// veldrix-cli timed as a user runs it: the program itself, against a fresh simulated
// scanner for each case.

#include "bench_case.h"
#include "cli_run.h"

#include <string>

namespace veldrix::bench {

struct CliResults {
    CaseResult read; // read of all 500 channels, against the limit
    // A backup of all 500 channels with their tags, flags and tone codes (backups --take),
    // beside the plain read at the same speed and reply delay.
    CaseResult backup;
    CaseResult fullWrite;   // write of a 500-channel list, --no-backup
    CaseResult onlyChanged; // the same list with 5 channels changed, --only-changed --no-backup
    CaseResult fullWriteBackedUp;   // the two again, as a user runs them: the backup first
    CaseResult onlyChangedBackedUp; // (its reading serves --only-changed too)
    int changed = 0;                // channels that differ before --only-changed
    // Frequency and tag of every channel, into the file rigmem saves: veldrix-cli's
    // read --names (as --format rigmem), and Hamlib's rigmem save, of the same channels.
    CaseResult namesRead;
    CaseResult rigmemSave;
    // The same channels read into CHIRP's CSV: frequency, tag and mode (RM) of each, the
    // mode being one more exchange a channel, as a backup's is.
    CaseResult modesRead;
};

// A read of all 500 channels into a file, and a backup of all 500 with their tags,
// flags and tone codes (backups --take), each against a fresh simulator, by the case's
// route.
CaseResult CliReadCase(const CliCase& bench, const BenchSettings& settings,
                       const std::string& cliPath);
CaseResult CliBackupCase(const CliCase& bench, const BenchSettings& settings,
                         const std::string& cliPath);

// `cliPath`: the veldrix-cli to run. Without settings.rigmemPath, Hamlib's case is
// not run.
CliResults RunCliCases(const CliCase& bench, const BenchSettings& settings,
                       const std::string& cliPath);

} // namespace veldrix::bench
