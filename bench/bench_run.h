#pragma once
// The part of a case that differs between headless and the real window: running
// the transfer itself, with the simulator already serving.

#include "bench_case.h"
#include "channels/run_state.h"

#include <string>

namespace veldrix::bench {

inline constexpr int kPort = 1;

struct CasePaths {
    std::string folder;
    std::string ports;  // the ports folder the simulator links COM1 in
    std::string log;    // its traffic log
    std::string output; // the report or the read-back file
};

struct TransferRun {
    bool ran = false;
    double seconds = 0;
    double cpuSeconds = 0;
    double idleCpuPercent = 0;
    std::size_t logStart = 0; // where the transfer's traffic begins in the log
    ChannelTable table;       // the channel table after the transfer (for the upload's check)
    std::string note;
};

// `list`: rows 1..ChannelCount to upload (a read-back ignores them).
TransferRun RunHeadless(const BenchCase& bench, const BenchSettings& settings,
                        const CasePaths& paths, const RunState& list);
TransferRun RunInWindow(const BenchCase& bench, const BenchSettings& settings,
                        const CasePaths& paths, const RunState& list);

} // namespace veldrix::bench
