#pragma once
// The built simulator as a child process, and a port opened on its line the way a
// program opens one. POSIX only.

#include "child_process.h"
#include "temp_dir.h"

#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace veldrix::testing {

// The built simulator, started with `args`.
class Simulator : public ChildProcess {
public:
    explicit Simulator(const std::vector<std::string>& args)
        : ChildProcess(VELDRIX_SCANNER_SIM, args) {}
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
    int fd() const { return fd_; }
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
