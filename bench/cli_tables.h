#pragma once
// veldrix-cli's tables and its comparisons with Hamlib's tools. When the run took
// both forms of the simulator (replies one after another, and overlapping), each
// table shows them in column groups side by side, each case's forms run back to back.

#include "cli_cases.h"
#include "rigctl_cases.h"

#include <vector>

namespace veldrix::bench {

struct CliRow {
    CliCase bench;
    Replies replies = Replies::OneAfterAnother;
    CliResults results;
};

struct WriteRow {
    CliCase bench;
    Replies replies = Replies::OneAfterAnother;
    ChannelWriteResults results;
};

void PrintCliResult(const char* what, const CliCase& bench, Replies replies, const CaseResult& r);
void PrintCliTable(const std::vector<CliRow>& rows);
// veldrix-cli's write beside rigctl's, with the lines and characters each sent a channel;
// then its write of every part of each channel, and --only-changed of a lockout alone.
void PrintChannelWriteTable(const std::vector<WriteRow>& rows);
void PrintFlagWriteTable(const std::vector<WriteRow>& rows);

} // namespace veldrix::bench
