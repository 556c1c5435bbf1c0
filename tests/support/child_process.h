#pragma once
// A program run as a child process (POSIX): the simulated scanner for the tests of
// the simulator, the end-to-end tests and the benchmark, or any program that serves a
// port. Its standard output is read through a pipe; its standard error is the caller's.

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace veldrix::testing {

// Generous: these are correctness checks, not timings.
inline constexpr int kPatienceMs = 10000;

class ChildProcess {
public:
    ChildProcess() = default;
    // Starts `program` with `args`; started() says whether it could.
    ChildProcess(const std::string& program, const std::vector<std::string>& args) {
        start(program, args);
    }
    // Kills it, if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // On Linux the child gets SIGTERM when its parent dies, so that a test or a
    // benchmark stopped half-way leaves no scanner behind.
    // `addressSpace`, when not 0, limits the child's address space to that many bytes.
    bool start(const std::string& program, const std::vector<std::string>& args,
               std::uint64_t addressSpace = 0);
    // Before start(): its standard error goes where its output goes, to be read too.
    void mergeStandardError() { mergeError_ = true; }
    bool started() const { return pid_ > 0 || status_ >= 0; }
    bool running();

    // Reads its output until `text` shows in it: false when it ends or `ms` pass first.
    bool waitForOutput(std::string_view text, int ms = kPatienceMs);
    // The first line it prints, without its LF; empty when it ends or stays quiet.
    std::string firstLine(int ms = kPatienceMs);
    // Everything it printed after what was read so far, up to its end (or `ms`).
    std::string restOfOutput(int ms = kPatienceMs);

    void terminate() const; // SIGTERM: the simulator saves its memory and ends
    // Its exit status, 128 + the signal that ended it, or -1 when it did not end in time.
    int waitExit(int ms = kPatienceMs);
    // SIGTERM, then SIGKILL when it has not ended after `ms`: its exit status.
    int stop(int ms = kPatienceMs);
    // SIGKILL at once: for the scanner, the device vanishing.
    void kill();

    // Its peak resident memory in MB, as the kernel counted it; 0 until it has ended.
    double peakMb() const { return peakMb_; }
    // Its process id; -1 before it started.
    pid_t pid() const { return pid_; }

private:
    // Reads what is there within `ms`; false at the end of the output or on timeout.
    bool readSome(int ms);
    // Collects its end (waiting for it unless WNOHANG): true when it has ended.
    bool reap(int options);

    pid_t pid_ = -1;
    int status_ = -1; // once it has ended
    double peakMb_ = 0;
    int stdout_ = -1;
    std::string output_;       // read but not yet handed out
    bool outputEnded_ = false; // the pipe reported its end
    bool mergeError_ = false;
};

} // namespace veldrix::testing
