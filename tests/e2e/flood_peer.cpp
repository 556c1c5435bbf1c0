/*
 * Plays the far end of a serial line through the master side of a pseudo-terminal. The constructor
 * sets up the terminal and its link before starting the thread that runs serve(), which alone
 * reads and writes the line. flood() just raises an atomic count that serve() works off; sent_ and
 * heard_ are shared under mutex_ and handed out as copies.
 */
#include "flood_peer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#if defined(__linux__)
#include <pty.h>
#else
#include <util.h>
#endif

namespace veldrix::testing {

namespace {

using Clock = std::chrono::steady_clock;

std::string NumberedLine(int n) {
    char line[16];
    std::snprintf(line, sizeof line, "OK %06d\r", n);
    return line;
}

} // namespace

// Ten bits a character, in milliseconds: about 0.52 at 19200 baud.
FloodPeer::FloodPeer(int port, int baud) : charMs_(10000.0 / baud) {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        return;
    }
    // Without raw mode the terminal would echo the peer's bytes back to it and turn each CR into
    // LF.
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    std::filesystem::create_directories(portsDir());
    const std::string link = portsDir() + "/COM" + std::to_string(port);
    if (::symlink(name, link.c_str()) != 0) {
        return;
    }
    ready_ = true;
    thread_ = std::thread([this] { serve(); });
}

FloodPeer::~FloodPeer() {
    // The thread uses master_, so it must end before the descriptors close.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (slave_ >= 0) {
        ::close(slave_);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

void FloodPeer::flood(int lines) {
    linesToSend_ += lines;
}

std::string FloodPeer::sent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
}

std::string FloodPeer::heard() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
}

void FloodPeer::serve() {
    std::string pending; // taken out of sent_ only once the line has taken it
    bool probeAnswered = false;
    Clock::time_point due = Clock::now();
    while (!stop_) {
        const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now());
        // At most 20 ms at a time, so that a stop is heard.
        long long us = 20000;
        if (pending.empty() && linesToSend_ > 0) {
            us = std::clamp<long long>(wait.count(), 0, 20000);
        }
        timespec timeout{0, static_cast<long>(us * 1000)};
        // POLLOUT is asked for only with bytes waiting; an idle writable line would otherwise make
        // this loop spin.
        pollfd in{master_, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
        if (::ppoll(&in, 1, &timeout, nullptr) > 0 && (in.revents & POLLIN) != 0) {
            char buffer[512];
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                heard_.append(buffer, static_cast<std::size_t>(got));
                // Searching all of heard_ finds a probe split over two reads.
                if (!probeAnswered && heard_.find("VR\r") != std::string::npos) {
                    probeAnswered = true;
                    pending += "VR1.00\r";
                }
            }
        }
        if (pending.empty() && linesToSend_ > 0 && Clock::now() >= due) {
            pending = NumberedLine(linesSent_ + 1);
            // Counted from the previous due time, so small delays are made up: 10 bytes at 19200
            // baud add 5208 microseconds.
            due += std::chrono::microseconds(
                static_cast<long long>(charMs_ * 1000.0 * static_cast<double>(pending.size())));
            if (due < Clock::now() - std::chrono::milliseconds(50)) {
                due = Clock::now(); // a late start does not become a burst
            }
            // Counted when queued, not when written: flooding() can turn false while the last line
            // is still missing from sent().
            ++linesSent_;
            --linesToSend_;
        }
        if (!pending.empty()) {
            const ssize_t put = ::write(master_, pending.data(), pending.size());
            // A short write keeps the rest in pending, and a full line (-1) keeps all of it for
            // the next round.
            if (put > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                sent_.append(pending, 0, static_cast<std::size_t>(put));
                pending.erase(0, static_cast<std::size_t>(put));
            }
        }
    }
}

} // namespace veldrix::testing
