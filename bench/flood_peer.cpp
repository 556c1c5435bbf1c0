#include "flood_peer.h"

#include "pty_port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace veldrix::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kLine = "OK\r";

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reads what the program sent, waiting at most `waitMs` (to the microsecond).
std::string ReadFor(int fd, double waitMs) {
    pollfd poll{fd, POLLIN, 0};
    timespec timeout{};
    const auto us = static_cast<long>(std::max(0.0, waitMs) * 1000.0);
    timeout.tv_sec = us / 1000000;
    timeout.tv_nsec = (us % 1000000) * 1000;
    std::string bytes;
    if (::ppoll(&poll, 1, &timeout, nullptr) > 0 && (poll.revents & POLLIN) != 0) {
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.assign(buffer, static_cast<std::size_t>(got));
        }
    }
    return bytes;
}

// Writes what the line takes of `bytes`; a full line takes nothing.
std::size_t WriteSome(int fd, std::string_view bytes) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    return put > 0 ? static_cast<std::size_t>(put) : 0;
}

} // namespace

int RunFloodPeer(const FloodPlan& plan) {
    sim::PtyPort pty;
    if (std::string error = pty.open(); !error.empty()) {
        std::cerr << "flood peer: " << error << "\n";
        return 1;
    }
    const std::string link = plan.portsDir + "/COM1";
    if (sim::PlaceLink(link, pty.deviceName(), false).outcome != sim::LinkOutcome::Placed) {
        std::cerr << "flood peer: cannot link " << link << "\n";
        return 1;
    }
    std::cout << "serving" << std::endl;

    std::string heard;
    const Clock::time_point opened = Clock::now();
    while (heard.find("VR\r") == std::string::npos && MsSince(opened) < 60000) {
        heard += ReadFor(pty.master(), 100);
    }
    std::string answer = "VR1.00\r";
    while (!answer.empty()) {
        answer.erase(0, WriteSome(pty.master(), answer));
    }

    std::size_t sent = 0;
    const Clock::time_point start = Clock::now();
    const double charMs = plan.baud > 0 ? 10000.0 / plan.baud : 0;
    std::string bulk;
    for (std::size_t i = 0; i < 1365; ++i) {
        bulk += kLine;
    }
    std::size_t offset = 0; // within kLine or bulk: lines are never cut short
    for (;;) {
        if (plan.baud > 0) {
            const double elapsed = MsSince(start);
            if (elapsed >= plan.seconds * 1000 && offset == 0) {
                break;
            }
            // One line as soon as its last character is due; then wait for the next.
            const auto due = static_cast<std::size_t>(elapsed / charMs);
            while (sent + kLine.size() - offset <= due) {
                const std::size_t put = WriteSome(pty.master(), kLine.substr(offset));
                if (put == 0) {
                    break;
                }
                sent += put;
                offset = (offset + put) % kLine.size();
            }
            const double next = static_cast<double>(sent + kLine.size() - offset) * charMs;
            (void)ReadFor(pty.master(), next - MsSince(start));
        } else {
            if (sent >= plan.bytes && offset % kLine.size() == 0) {
                break;
            }
            const std::size_t put = WriteSome(pty.master(), std::string_view(bulk).substr(offset));
            sent += put;
            offset = (offset + put) % bulk.size();
            if (put == 0) {
                pollfd out{pty.master(), POLLOUT, 0};
                (void)::poll(&out, 1, 100);
            }
            (void)ReadFor(pty.master(), 0);
        }
    }
    pty.drain(10000);
    std::cout << "sent " << sent << std::endl;
    // The link goes first, so the program knows it has everything; the line stays
    // until we are stopped, so that it never sees the device vanish.
    sim::RemoveLink(link, pty.deviceName());
    ::pause();
    return 0;
}

} // namespace veldrix::bench
