/*
 * Builds the world the command tests run in: cli::Run is called in process with an Environment
 * made of fakes, so a test reads the exit status, the streams and the simulated scanner directly.
 * The constructor puts its own responder in front of the simulator's, and each line from the
 * client passes the rig's faults before the scanner core sees it. A test arranges members first,
 * then calls run, which empties both output streams, so they hold the last run alone while the
 * port's record goes on growing.
 */
#include "cli_rig.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace veldrix::testing {

std::string DataFile(const std::string& name) {
    // Binary mode keeps CR LF pairs as they are on Windows. A file that cannot be opened gives an
    // empty string, not an error.
    std::ifstream in(std::string(VELDRIX_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

CliRig::CliRig()
    : env{port,
          pacer,
          files,
          settings,
          terminal,
          stop,
          [] { return std::vector<cli::SerialDevice>{}; },
          dir.file("ports"),
          dir.file("by-id"),
          dir.file("backups"),
          [] {
              std::tm when{};
              when.tm_year = 126;
              when.tm_mon = 11;
              when.tm_mday = 21;
              when.tm_hour = 3;
              return when;
          },
          out,
          err} {
    settings.values = {{"Port", "3"}, {"Bd", "0"}, {"Sort", "0"}};
    env.ownSettings = &own;
    env.tagLog = dir.file("data/tag-changes.csv");
    // Copied before port.responder is replaced; calling through the member from inside the new
    // responder would call itself without end.
    const FakeSerialPort::Responder simulator = port.responder;
    port.responder = [this, simulator](FakeSerialPort& p, const std::string& line) {
        // Runs before the faults, so a hook may change replyDelayMs or a fault set for the very
        // line it is given.
        if (onLine) {
            onLine(line);
        }
        if (scannerBaud && p.openedBaud != *scannerBaud) {
            return; // at another speed the scanner reads nothing it understands
        }
        if (lost.count(line) > 0) {
            return;
        }
        // The length tells a write from a query: "PM001" has 5 characters and goes on to the
        // simulator, "PM001 01465125" has 14 and is checked as channel 1.
        if (line.rfind("PM", 0) == 0 && line.size() > 6) {
            const int channel = std::stoi(line.substr(2, 3));
            if (stuck.count(channel) > 0 || refused.count(channel) > 0) {
                p.arriveAfter(stuck.count(channel) > 0 ? "OK\r" : "NG\r", replyDelayMs);
                return;
            }
        }
        simulated.delayMs = replyDelayMs;
        simulator(p, line);
    };
}

int CliRig::run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return cli::Run(env, cli::ParseArguments(args), "test");
}

int CliRig::runWith(Files& other, std::vector<std::string> args) {
    out.str("");
    err.str("");
    cli::Environment with{
        env.serial,    env.pacer,         other,           env.settings,   env.terminal,
        env.stop,      env.serialDevices, env.portsFolder, env.byIdFolder, env.backupFolder,
        env.localTime, env.out,           env.err,         env.ownSettings};
    // Not among the constructor's arguments above, so it is carried over by hand.
    with.tagLog = env.tagLog;
    return cli::Run(with, cli::ParseArguments(args), "test");
}

void CliRig::preload(int channel, double mhz) {
    sim::Channel c = scanner.channel(channel);
    // Units of 100 Hz: 146.5125 becomes 1465125. Rounding matters because the product may fall
    // just below the whole number, and a plain cast would then lose a unit.
    c.frequency = std::lround(mhz * 10000);
    scanner.setChannel(channel, c);
}

std::vector<std::string> CliRig::sent(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : port.lines) {
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

void Hold(CliRig& rig, int channel, long units, const std::string& tag, bool lockout, int tone) {
    sim::Channel c = rig.scanner.channel(channel);
    c.frequency = units;
    c.tag = tag;
    c.lockout = lockout;
    c.tone = tone;
    rig.scanner.setChannel(channel, c);
}

std::string InFolder(const CliRig& rig, const std::string& name) {
    return (std::filesystem::path(rig.env.backupFolder) / name).string();
}

} // namespace veldrix::testing
