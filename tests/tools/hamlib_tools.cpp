/*
 * Runs Hamlib's command-line tools as child processes and checks what they save. Rigctl and Rigmem
 * put model, device and speed before the caller's commands and pass them to RunProgram, which
 * feeds the input, gathers both outputs and ends a child that overruns its limit. For a saved
 * memory, FullMemory makes the channels, MemoryFileText turns them into the simulator's memory
 * text, and DifferencesFromHeld compares the CSV with them.
 */
#include "hamlib_tools.h"

#include "scanner_core.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it is passed on so that the child inherits the
// environment.
extern char** environ;

namespace veldrix::testing {

namespace {

// Both paths are fixed when the tests are built; the tests skip themselves when either is empty.
const std::string kRigctl = VELDRIX_RIGCTL;
const std::string kRigmem = VELDRIX_RIGMEM;

// Skips -1, so it can be given a pair that pipe() never filled.
void CloseBoth(int fds[2]) {
    for (int i = 0; i < 2; ++i) {
        if (fds[i] >= 0) {
            ::close(fds[i]);
        }
        fds[i] = -1;
    }
}

} // namespace

const std::string& RigctlProgram() {
    return kRigctl;
}

const std::string& RigmemProgram() {
    return kRigmem;
}

std::string MissingHamlibText() {
    return "Hamlib's rigctl and rigmem are not installed (Debian: libhamlib-utils, which "
           "scripts/setup-debian.sh installs); configure again after installing";
}

// Returns an untouched Ran when a pipe or the start of the program fails. Otherwise it reads until
// both outputs end, then collects the exit status.
Ran RunProgram(const std::vector<std::string>& args, const std::string& input, int limitMs) {
    Ran ran;
    // The argument array needs pointers to writable text, so they point into these copies, which
    // must stay unchanged until the spawn.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
        CloseBoth(in);
        CloseBoth(out);
        CloseBoth(err);
        return ran;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // Actions run in the order they were added, so these closes must follow the dup2 calls. A
    // child that kept in[1] would hold its own input open and never read its end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    pid_t pid = -1;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    // The child's ends are closed here next: while this process held out[1] or err[1], reading
    // would never meet the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (!started) {
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        return ran;
    }
    // The input is small: a pipe holds it whole, so writing cannot block.
    if (!input.empty()) {
        [[maybe_unused]] ssize_t n = ::write(in[1], input.data(), input.size());
    }
    ::close(in[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&ran.out, &ran.err};
    int open = 2;
    bool killed = false;
    // Both pipes are watched together, since a child blocked on a full error pipe would never
    // finish its output.
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // Killed once; the loop then goes on to gather what the pipes still hold.
        if (left <= 0 && !killed) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        // After the kill the time left is zero or negative, and a negative timeout would make poll
        // wait without limit, hence the fixed second.
        if (::poll(fds, 2, killed ? 1000 : static_cast<int>(left)) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the
            // read then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                ::close(fds[i].fd);
                // poll passes over negative descriptors, so the other stream can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Finds something open only when poll failed and broke the loop.
    for (pollfd& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, as in a shell: one killed at the limit
    // gives 128 + 9 = 137.
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ran;
}

Ran Rigctl(const std::string& device, int baud, const std::vector<std::string>& commands,
           const std::string& input) {
    std::vector<std::string> args = {
        kRigctl, "-m", "8001", "-r", device, "-s", std::to_string(baud)};
    args.insert(args.end(), commands.begin(), commands.end());
    return RunProgram(args, input);
}

Ran Rigmem(const std::string& device, int baud, const std::vector<std::string>& commands) {
    std::vector<std::string> args = {
        kRigmem, "-m", "8001", "-r", device, "-s", std::to_string(baud)};
    args.insert(args.end(), commands.begin(), commands.end());
    return RunProgram(args);
}

// Strict: a different header or a single bad row makes the whole result nullopt, so no row is
// dropped unnoticed.
std::optional<std::vector<RigmemRow>> ParseRigmemCsv(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != "num,channel_desc,freq,ctcss_sql,dcs_sql,flags,") {
        return std::nullopt;
    }
    std::vector<RigmemRow> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos;
             start = comma + 1) {
            fields.push_back(line.substr(start, comma - start));
        }
        // Each field ends in a comma: "5,TOWER,118350000,0,0,0," gives six and leaves `start` at
        // the line's end. Text after the last comma, or an empty line, is refused.
        if (fields.size() != 6 || start != line.size()) {
            return std::nullopt;
        }
        RigmemRow row;
        // stoi and stoll throw for text without a number and for one out of range.
        try {
            row.channel = std::stoi(fields[0]);
            row.hertz = std::stoll(fields[2]);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        row.name = fields[1];
        row.flags = fields[5];
        rows.push_back(row);
    }
    return rows;
}

// Channel i sits at index i - 1. Units are 100 Hz: channel 3 gets 1180000 + 750 = 1180750, or
// 118.075 MHz, channel 1 gets 851.025 MHz and channel 2 gets 1240.1 MHz.
std::vector<MemoryChannel> FullMemory() {
    std::vector<MemoryChannel> channels(sim::kChannelCount);
    for (int i = 1; i <= sim::kChannelCount; ++i) {
        MemoryChannel& channel = channels[static_cast<std::size_t>(i - 1)];
        // Airband, 851 MHz trunking, 23 cm: every band, on both grids.
        switch (i % 3) {
        case 0:
            channel.units = 1180000 + i * 250L;
            break;
        case 1:
            channel.units = 8510125 + i * 125L;
            break;
        default:
            channel.units = 12400000 + i * 500L;
        }
        // Channels 5, 10, 15 and so on are named, the others stay nameless, so both kinds are
        // compared.
        if (i % 5 == 0) {
            channel.tag = "CH " + std::to_string(i);
        }
    }
    // Set after the loop, since channel 500 would otherwise keep "CH 500". These are channels 7, 3
    // and 500: a name with a space, a lockout, and a name of 16 characters.
    channels[6].tag = "FIRE DISPATCH";
    channels[2].lockout = true;
    channels[499].tag = "SIXTEEN CHARS OK";
    return channels;
}

// The core writes the text itself, so it has the form the simulator's own memory dump has.
std::string MemoryFileText(const std::vector<MemoryChannel>& channels) {
    sim::ScannerCore core;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        sim::Channel channel;
        channel.frequency = channels[i].units;
        channel.tag = channels[i].tag;
        channel.lockout = channels[i].lockout;
        core.setChannel(static_cast<int>(i + 1), channel);
    }
    return core.dumpMemory();
}

// An empty list means that all agrees. Rows must come in channel order, as row i is compared with
// held[i].
std::vector<std::string> DifferencesFromHeld(const std::string& csv,
                                             const std::vector<MemoryChannel>& held) {
    const auto rows = ParseRigmemCsv(csv);
    if (!rows) {
        return {"not a CSV of rigmem save: " + csv.substr(0, 200)};
    }
    // Checked before the loop, which indexes the rows by the held channels and would run past a
    // shorter list.
    if (rows->size() != held.size()) {
        return {std::to_string(rows->size()) + " rows for " + std::to_string(held.size()) +
                " channels"};
    }
    std::vector<std::string> differences;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const RigmemRow& row = (*rows)[i];
        const std::string which = "row " + std::to_string(i + 1) + ": ";
        if (row.channel != static_cast<int>(i + 1)) {
            differences.push_back(which + "channel " + std::to_string(row.channel));
        }
        // Held units are 100 Hz and the CSV has Hz: 1180750 becomes 118075000.
        if (row.hertz != held[i].units * 100LL) {
            differences.push_back(which + std::to_string(row.hertz) + " Hz, held " +
                                  std::to_string(held[i].units * 100LL));
        }
        if (row.name != held[i].tag) {
            differences.push_back(which + "name \"" + row.name + "\", held \"" + held[i].tag +
                                  "\"");
        }
        // A locked-out channel must show flags "1", any other "0"; the text is compared as it
        // stands.
        if (row.flags != (held[i].lockout ? "1" : "0")) {
            differences.push_back(which + "flags " + row.flags);
        }
    }
    return differences;
}

} // namespace veldrix::testing
