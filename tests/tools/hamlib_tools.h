#pragma once
// Hamlib's command-line tools (rigctl, rigmem; model 8001) against the simulated scanner,
// and a full memory for it to hold. POSIX only.

#include <optional>
#include <string>
#include <vector>

namespace veldrix::testing {

// Where the tools were found when the build was configured; empty when they were not.
const std::string& RigctlProgram();
const std::string& RigmemProgram();
// Why a test cannot run without them, for GTEST_SKIP.
std::string MissingHamlibText();

struct Ran {
    int exitCode = -1; // 128 + signal when killed; -1 when it could not start
    std::string out;
    std::string err;
};

// Runs `args` (the program first) with `input` on its standard input, and kills it
// after `limitMs`.
Ran RunProgram(const std::vector<std::string>& args, const std::string& input = {},
               int limitMs = 120000);

// rigctl -m 8001 on `device` at `baud` with the given commands and standard input.
Ran Rigctl(const std::string& device, int baud, const std::vector<std::string>& commands,
           const std::string& input = {});
// rigmem -m 8001 on `device` at `baud`: "save FILE", "load FILE".
Ran Rigmem(const std::string& device, int baud, const std::vector<std::string>& args);

struct RigmemRow {
    int channel = 0;
    std::string name;
    long long hertz = 0;
    std::string flags;
};

// The rows of a CSV that `rigmem save` wrote (header num,channel_desc,freq,...); nullopt
// when the header or a row is not as rigmem writes them.
std::optional<std::vector<RigmemRow>> ParseRigmemCsv(const std::string& text);

struct MemoryChannel {
    long units = 0; // frequency in 100 Hz
    std::string tag;
    bool lockout = false;
};

// 500 distinct frequencies in each of the receiver's three bands, tags of all kinds
// (with blanks, 16 characters, none) on some, one channel locked out.
std::vector<MemoryChannel> FullMemory();
// The simulator's memory file holding `channels` as channels 1..N.
std::string MemoryFileText(const std::vector<MemoryChannel>& channels);

// Where a CSV of `rigmem save` differs from the memory the scanner held, one text per
// difference (channel number, frequency, name, lockout flag); empty when it agrees.
std::vector<std::string> DifferencesFromHeld(const std::string& csv,
                                             const std::vector<MemoryChannel>& held);

} // namespace veldrix::testing
