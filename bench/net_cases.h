#pragma once
// veldrix-cli through ser2net, as a scanner on another machine is reached: a read of
// all 500 channels and a backup, on the simulator's pseudo-terminal directly, through
// ser2net on the loopback (raw and RFC 2217), and with round trips added by a relay.

#include "cli_run.h"

#include <vector>

namespace veldrix::bench {

struct NetworkRow {
    CliCase bench;
    int measuredRoundTripMs = 0; // what veldrix-cli measured on connecting; -1: none said
    CaseResult read;
    CaseResult backup;
};

// Every route at `baud` and the reply delay, one after another so that they meet the
// same moment of a shared machine: directly, raw, RFC 2217, then each again with the
// round trips added. Rows as they are measured go to `each`.
std::vector<NetworkRow> RunNetworkCases(int baud, double delayMs, double jitterMs,
                                        const BenchSettings& settings, const std::string& cliPath);

void PrintNetworkRow(const NetworkRow& row);
void PrintNetworkTable(const std::vector<NetworkRow>& rows);

} // namespace veldrix::bench
