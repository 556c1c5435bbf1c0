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
};

// `channels`: 1..500. Without settings.rigctlPath, Hamlib's case is not run.
ChannelWriteResults RunChannelWrites(const CliCase& bench, const BenchSettings& settings,
                                     const std::string& cliPath, int channels);

} // namespace veldrix::bench
