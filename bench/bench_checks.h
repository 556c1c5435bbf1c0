#pragma once
// What the benchmark measures and checks, without Qt: the channel list it sends,
// the simulator's traffic log, and which report or read-back lines went astray.

#include "channels/run_state.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::bench {

// Rows 1..count of distinct frequencies on the scanner's grids, both steps mixed:
// odd rows on the 12.5 kHz grid from 140 MHz, even rows on the 5 kHz grid from 300 MHz.
void FillChannelList(RunState& state, int count);

// The memory lines a simulator starts from so that channel i holds row i (1..500).
std::string MemoryText(const ChannelTable& table, int count);

// One command line the simulator received and the answer it sent for it.
struct Exchange {
    std::string command; // without CR and LF
    std::string answer;  // with its CR; empty when none came
};

struct Traffic {
    std::size_t bytesToScanner = 0;   // rx: every byte the program wrote
    std::size_t bytesFromScanner = 0; // tx: every byte the simulator answered
    std::size_t answers = 0;
    std::vector<Exchange> exchanges; // in order; the k-th answer belongs to the k-th line
};

// Reads the simulator's --log text ("ms rx|tx escaped-bytes" per line).
Traffic ParseTrafficLog(std::string_view log);

// The lines of a file, each without its CR LF.
std::vector<std::string> FileLines(std::string_view bytes);

// The last answer to the command `command`, or nullptr when it was never sent.
const Exchange* LastExchange(const Traffic& traffic, std::string_view command);

// Upload rows 1..count whose report line does not carry that channel's own PM answer,
// or whose channel in the simulator's memory (`memory`: its --memory file) does not
// hold the row's frequency.
int MisattributedUploads(const ChannelTable& table, int count,
                         const std::vector<std::string>& report, std::string_view memory,
                         const Traffic& traffic);

// Read-back lines 1..500 that do not carry channel i's own line and frequency, as the
// simulator held them (`memory`: what it was started from) and answered them.
int MisattributedReadBacks(const std::vector<std::string>& lines, std::string_view memory,
                           const Traffic& traffic);

// Channels 1..500 whose row in a CSV of `rigmem save` is missing or does not carry the
// frequency the simulator held (`memory`: what it was started from).
int MisattributedRigmemRows(std::string_view csv, std::string_view memory);

} // namespace veldrix::bench
