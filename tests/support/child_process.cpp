/*
 * Runs a program with fork and exec and reads its output through a pipe, with time limits on the
 * waiting calls. Output gathers in output_ until a caller takes it: waitForOutput() only looks,
 * while firstLine() and restOfOutput() remove what they return. The end of the process is
 * collected in reap() alone, which sets pid_ to -1 and fills status_ and peakMb_, so a positive
 * pid_ means a child not yet collected.
 */
#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace veldrix::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as waiting for ever.
int MsLeft(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

ChildProcess::~ChildProcess() {
    kill();
    if (stdout_ >= 0) {
        ::close(stdout_);
    }
}

// True means that the fork worked. A program that cannot be executed shows up later, as exit
// status 127.
bool ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                         std::uint64_t addressSpace) {
    if (pid_ > 0) {
        return false;
    }
    // Everything the child needs is made before fork: after it, only exec.
    std::vector<std::string> words = args;
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here until exec.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) {
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
#ifdef __linux__
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) { // the parent is gone already
            ::_exit(127);
        }
#else
        (void)parent;
#endif
        // Set in the child after the fork, so the caller's own limit stays as it is.
        if (addressSpace != 0) {
            const rlimit space{static_cast<rlim_t>(addressSpace),
                               static_cast<rlim_t>(addressSpace)};
            ::setrlimit(RLIMIT_AS, &space);
        }
        ::dup2(out[1], STDOUT_FILENO);
        if (mergeError_) {
            ::dup2(out[1], STDERR_FILENO);
        }
        ::close(out[0]);
        ::close(out[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        return false;
    }
    pid_ = pid;
    status_ = -1;
    peakMb_ = 0;
    stdout_ = out[0];
    ::fcntl(stdout_, F_SETFD, FD_CLOEXEC);
    output_.clear();
    outputEnded_ = false;
    return true;
}

// Asking also collects a child that has ended, so status_ is valid as soon as this returns false.
bool ChildProcess::running() {
    return pid_ > 0 && !reap(WNOHANG);
}

bool ChildProcess::reap(int options) {
    int status = 0;
    rusage usage{};
    // With WNOHANG wait4() returns 0 while the child runs, which differs from pid_ and so counts
    // as not ended.
    if (::wait4(pid_, &status, options, &usage) != pid_) {
        return false;
    }
    pid_ = -1;
    // A child that exits with 3 gives 3; one ended by SIGTERM, signal 15, gives 143.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    peakMb_ = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return true;
}

bool ChildProcess::readSome(int ms) {
    if (stdout_ < 0 || outputEnded_) {
        return false;
    }
    pollfd fd{stdout_, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&fd, 1, ms);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t got = ::read(stdout_, buffer, sizeof buffer);
    if (got <= 0) {
        outputEnded_ = true;
        return false;
    }
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool ChildProcess::waitForOutput(std::string_view text, int ms) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    // Searches all unread output each time, so a text split between two reads is still found.
    while (output_.find(text) == std::string::npos) {
        if (!readSome(MsLeft(until))) {
            return false;
        }
    }
    return true;
}

std::string ChildProcess::firstLine(int ms) {
    // On a timeout an unfinished line stays in output_ for a later call.
    if (!waitForOutput("\n", ms)) {
        return {};
    }
    const std::size_t end = output_.find('\n');
    std::string line = output_.substr(0, end);
    output_.erase(0, end + 1);
    return line;
}

std::string ChildProcess::restOfOutput(int ms) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    while (readSome(MsLeft(until))) {
    }
    std::string rest;
    rest.swap(output_);
    return rest;
}

void ChildProcess::terminate() const {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
    }
}

int ChildProcess::waitExit(int ms) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    while (running()) {
        if (MsLeft(until) == 0) {
            return -1;
        }
        ::usleep(10000);
    }
    return status_;
}

int ChildProcess::stop(int ms) {
    if (!running()) {
        return status_;
    }
    terminate();
    const int status = waitExit(ms);
    // Only -1, the timeout, leads to SIGKILL.
    if (status >= 0) {
        return status;
    }
    kill();
    return status_;
}

void ChildProcess::kill() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGKILL);
    // Waits without a limit, which is sound because SIGKILL cannot be caught or ignored.
    if (!reap(0)) {
        pid_ = -1;
    }
}

} // namespace veldrix::testing
