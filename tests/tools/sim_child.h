#pragma once
// The built simulator as a child process, and a port opened on its line the way a
// program opens one. POSIX only.

#include "temp_dir.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace veldrix::testing {

// Generous: these are correctness checks, not timings.
inline constexpr int kPatienceMs = 10000;

class Simulator {
public:
    explicit Simulator(std::vector<std::string> args) {
        args.insert(args.begin(), VELDRIX_SCANNER_SIM);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        stdout_ = out[0];
    }
    ~Simulator() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) {
            ::close(stdout_);
        }
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // The first line the simulator prints; empty when it ends or stays quiet.
    std::string firstLine() {
        std::string line;
        char c;
        while (line.find('\n') == std::string::npos) {
            pollfd fd{stdout_, POLLIN, 0};
            if (::poll(&fd, 1, kPatienceMs) <= 0 || ::read(stdout_, &c, 1) != 1) {
                return {};
            }
            line += c;
        }
        line.pop_back();
        return line;
    }

    // The exit status, or -1 when it did not end in time.
    int waitExit() {
        for (int waited = 0; waited < kPatienceMs; waited += 10) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(10000);
        }
        return -1;
    }

    void terminate() const { ::kill(pid_, SIGTERM); }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
};

// A port opened as a program opens one: raw, 8N1 at 9600 unless told otherwise.
class Port {
public:
    explicit Port(const std::string& path, speed_t speed = B9600, tcflag_t framing = CS8)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        if (fd_ >= 0) {
            setLine(speed, framing);
        }
    }
    // `framing`: CS8 and CSTOPB, say.
    void setLine(speed_t speed, tcflag_t framing) const {
        termios tio{};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
        tio.c_cflag |= framing;
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
    ~Port() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool send(const std::string& bytes) const {
        return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // The next CR-ended answer; nullopt at the end of the line (EOF, EIO) or after `waitMs`.
    // Bytes after that CR stay for the next call: a slow reader may get two answers in one read.
    std::optional<std::string> readAnswer(int waitMs = kPatienceMs) const {
        std::size_t cr;
        while ((cr = pending_.find('\r')) == std::string::npos) {
            pollfd fd{fd_, POLLIN, 0};
            if (::poll(&fd, 1, waitMs) <= 0) {
                return std::nullopt;
            }
            char buffer[256];
            ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                lineEnded_ = true;
                return std::nullopt;
            }
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
        std::string answer = pending_.substr(0, cr + 1);
        pending_.erase(0, cr + 1);
        return answer;
    }
    // True once a read reports the end of the line (EOF or EIO).
    bool lineEnded() const { return lineEnded_; }

private:
    int fd_;
    mutable std::string pending_;
    mutable bool lineEnded_ = false;
};

// The escaped bytes of every record of one direction, joined in order, and the record count.
inline std::pair<std::string, int> Records(const std::string& log, const std::string& direction) {
    std::string joined;
    int count = 0;
    std::string marker = " " + direction + " ";
    for (std::size_t start = 0; start < log.size();) {
        std::size_t end = log.find('\n', start);
        std::string line = log.substr(start, end - start);
        if (auto at = line.find(marker); at != std::string::npos) {
            joined += line.substr(at + marker.size());
            ++count;
        }
        start = end == std::string::npos ? log.size() : end + 1;
    }
    return {joined, count};
}

inline bool WaitForText(const std::string& path, const std::string& text) {
    for (int waited = 0; waited < kPatienceMs; waited += 10) {
        if (TempDir::read(path).find(text) != std::string::npos) {
            return true;
        }
        ::usleep(10000);
    }
    return false;
}

// Waits until the simulator has read `escaped` (as the log writes it) from the program.
inline bool WaitForReceived(const std::string& path, const std::string& escaped) {
    for (int waited = 0; waited < kPatienceMs; waited += 10) {
        if (Records(TempDir::read(path), "rx").first.find(escaped) != std::string::npos) {
            return true;
        }
        ::usleep(10000);
    }
    return false;
}

} // namespace veldrix::testing
