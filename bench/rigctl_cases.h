#pragma once
// Channels written with their frequency and tag, as a user writes them: veldrix-cli's
// write of a list beside Hamlib's rigctl setting them one by one (H), each against a
// fresh simulated scanner.

#include "bench_case.h"
#include "cli_run.h"

#include <string>

namespace veldrix::bench {

// What a program sent for the channels it wrote, its opening exchanges included.
struct LineShare {
    double linesPerChannel = 0;      // command lines
    double charactersPerChannel = 0; // both ways
};

struct ChannelWriteResults {
    int channels = 0; // channels 1..N written, each with a tag
    // write of rigmem's file with the same channels, --no-backup
    CaseResult cliWrite;
    LineShare cliShare;
    // rigctl -m 8001 with an H for each channel on its standard input
    CaseResult rigctlWrite;
    LineShare rigctlShare;
    // write of a backup table of the same channels with their flags too (a lockout, a
    // delay with its time, an attenuator, a mode on some), --no-backup: every part
    CaseResult flaggedWrite;
    LineShare flaggedShare;
    // the same table, --only-changed --no-backup, onto a scanner holding it all but the
    // lockout of every tenth channel; the lines sent after the comparison's read, a
    // channel that differs
    CaseResult lockoutOnly;
    LineShare lockoutShare;
    int lockoutChanged = 0;
    double programmingLinesPerChanged = 0;
    double programmingCharactersPerChanged = 0;
};

// `channels`: 1..500. Without settings.rigctlPath, Hamlib's case is not run.
ChannelWriteResults RunChannelWrites(const CliCase& bench, const BenchSettings& settings,
                                     const std::string& cliPath, int channels);

} // namespace veldrix::bench
