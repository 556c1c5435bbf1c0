#pragma once
// veldrix-cli's commands against a scripted port on a virtual clock, answered by
// the simulated scanner's own protocol core; real files in a private folder.

#include "cli/commands.h"
#include "cli/environment.h"
#include "cli/stdio_files.h"
#include "fakes.h"
#include "holds.h"
#include "platform/std/std_files.h"
#include "scanner_core.h"
#include "simulated_scanner.h"
#include "temp_dir.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace veldrix::testing {

// The bytes of a file of tests/data.
std::string DataFile(const std::string& name);

// The device of the rig's port 3, which has no link, as a message names it.
#ifndef _WIN32
inline const std::string kRigPortDevice = "/dev/ttyS2";
#else
inline const std::string kRigPortDevice = "COM3";
#endif

class FakeTerminal : public cli::Terminal {
public:
    bool inputIsTerminal() const override { return input; }
    bool errorIsTerminal() const override { return error; }
    std::optional<std::string> readLine() override {
        if (typed.empty()) {
            return std::nullopt;
        }
        std::string line = typed.front();
        typed.pop_front();
        return line;
    }
    bool input = false;
    bool error = false;
    std::deque<std::string> typed;
};

class FakeStop : public cli::StopSignal {
public:
    int count() const override { return count_; }
    int signal() const override { return first_; }
    void raise(int signal) {
        if (count_++ == 0) {
            first_ = signal;
        }
    }

private:
    int count_ = 0;
    int first_ = 0;
};

struct CliRig {
    CliRig();

    // Runs veldrix-cli with `args` (the port and speed are the saved ones unless given).
    int run(std::vector<std::string> args);
    // The same with `other` for the files (standard input and output among them).
    int runWith(Files& other, std::vector<std::string> args);

    // Channel `n` of the scanner holds `mhz` (0: empty).
    void preload(int channel, double mhz);
    long held(int channel) const { return scanner.channel(channel).frequency; }
    // The programming lines the scanner received, in order.
    std::vector<std::string> sent(const std::string& prefix) const;

    FakeSerialPort port;
    VirtualPacer pacer{&port};
    // The simulator's protocol core behind the port; a case arms its faults by name
    // (`simulated.fault = ForReads(...)`), after the rig's own below.
    SimulatedScanner simulated{port, sim::BandCheck::Receiver};
    sim::ScannerCore& scanner = simulated.core;
    int replyDelayMs = 20;
    std::optional<int> scannerBaud; // answers only a client at this speed
    std::set<int> stuck;            // "OK" to PM for these, the old frequency kept
    std::set<int> refused;          // "NG" to PM for these, the old frequency kept
    std::set<std::string> lost;     // lines whose answer never comes
    std::function<void(const std::string& line)> onLine;

    TempDir dir;
    StdFiles disk;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    cli::StdioFiles files{disk, in, out};
    MemorySettings settings; // the window's
    MemorySettings own;      // veldrix-cli's
    FakeTerminal terminal;
    FakeStop stop;
    cli::Environment env;
};

// Channel `channel` of the rig's scanner holds `units` (100 Hz), `tag`, lockout and tone
// code as given.
void Hold(CliRig& rig, int channel, long units, const std::string& tag, bool lockout = false,
          int tone = 0);

// `name` in the rig's folder of backups.
std::string InFolder(const CliRig& rig, const std::string& name);

} // namespace veldrix::testing
