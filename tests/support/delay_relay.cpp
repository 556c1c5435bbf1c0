/*
 * Passes TCP connections on the loopback address through to a target port and holds everything
 * back by a fixed time in each direction. The constructor opens the listener and starts one
 * thread, which alone owns the connections. Each round of its loop connects and delivers what is
 * due, sleeps in poll() until the next due time or new input, then queues what it read with a new
 * due time. The destructor wakes the thread through a pipe, joins it and only then closes the
 * shared descriptors.
 */
#include "delay_relay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace veldrix::testing {

namespace {

using Clock = std::chrono::steady_clock;

// An end travels through the queue like data, so it cannot overtake bytes read before it.
struct Chunk {
    Clock::time_point due;
    std::string bytes; // empty: the other side's end
};

// One direction: what was read from one socket, due on the other.
struct Way {
    std::deque<Chunk> queue;
    bool readEnded = false; // the source has ended; its end is queued
    bool shut = false;      // the end was passed on
};

struct Pair {
    int client = -1;
    int server = -1;
    Clock::time_point connectDue;
    Way up;   // client to server
    Way down; // server to client
    // One side may finish sending while the other still talks, so both ends must have been passed
    // on before the sockets are closed.
    bool done() const { return up.shut && down.shut && up.queue.empty() && down.queue.empty(); }
};

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// Without this the kernel may hold small writes back to join them, which would add to the delay
// set here.
void NoDelay(int fd) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Reads what is there: the bytes, or nullopt at the end (or a reset).
std::optional<std::string> ReadSome(int fd) {
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

// send() may take only part of the bytes, so it is repeated for the rest. MSG_NOSIGNAL makes a
// closed connection an error return; otherwise SIGPIPE could end the whole test program.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return; // the other side is gone; its end comes through the reading side
        }
        sent += static_cast<std::size_t>(n);
    }
}

// Passes on what is due of `way` to `fd`.
void Deliver(Way& way, int fd, Clock::time_point now) {
    while (!way.queue.empty() && way.queue.front().due <= now) {
        const Chunk chunk = std::move(way.queue.front());
        way.queue.pop_front();
        // Only the sending half is shut, so replies can still come back the other way.
        if (chunk.bytes.empty()) {
            ::shutdown(fd, SHUT_WR);
            way.shut = true;
        } else if (fd >= 0) {
            WriteAll(fd, chunk.bytes);
        }
    }
}

} // namespace

DelayRelay::DelayRelay(int targetPort, int oneWayMs)
    : targetPort_(targetPort), oneWayMs_(oneWayMs) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel pick a free port; getsockname() then tells which one it was.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        if (listener_ >= 0) {
            ::close(listener_);
        }
        listener_ = -1;
        return;
    }
    // Set before the thread starts, so the port is known as soon as the constructor returns.
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

DelayRelay::~DelayRelay() {
    // Set before the byte is written, so that the thread finds it when poll() wakes.
    stop_ = true;
    if (wake_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    // The thread polls these descriptors, so they may be closed only after the join.
    for (int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void DelayRelay::run() {
    const auto delay = std::chrono::milliseconds(oneWayMs_);
    // A list, because owners below holds pointers to its elements while a newly accepted pair is
    // appended; a vector could move them.
    std::list<Pair> pairs;
    while (!stop_) {
        const Clock::time_point now = Clock::now();
        for (auto it = pairs.begin(); it != pairs.end();) {
            Pair& pair = *it;
            // The connection is delayed like the data. With 50 ms one way, a client accepted at 0
            // is connected onward at 50, and bytes it sent at 10 are delivered at 60.
            if (pair.server < 0 && pair.connectDue <= now) {
                pair.server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in target = Loopback(targetPort_);
                if (::connect(pair.server, reinterpret_cast<const sockaddr*>(&target),
                              sizeof target) != 0) {
                    // Refused onward: the client hears the end a way later.
                    ::close(pair.server);
                    pair.server = -1;
                    pair.up.readEnded = pair.up.shut = true;
                    pair.up.queue.clear();
                    pair.down.readEnded = true;
                    pair.down.queue.push_back({now + delay, {}});
                } else {
                    NoDelay(pair.server);
                }
            }
            if (pair.server >= 0) {
                Deliver(pair.up, pair.server, now);
            }
            Deliver(pair.down, pair.client, now);
            if (pair.done()) {
                ::close(pair.client);
                if (pair.server >= 0) {
                    ::close(pair.server);
                }
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }

        // The wake pipe and the listener hold the first two places, so polled[i] belongs to
        // owners[i - 2]. Both vectors must grow together.
        std::vector<pollfd> polled = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        std::vector<std::pair<Pair*, bool>> owners; // the pair, and whether it is its client
        // At most a second of sleep; any chunk due sooner shortens it.
        Clock::time_point next = now + std::chrono::seconds(1);
        for (Pair& pair : pairs) {
            // A source that has ended stays readable for ever, so polling it again would keep the
            // loop spinning.
            if (!pair.up.readEnded) {
                polled.push_back({pair.client, POLLIN, 0});
                owners.emplace_back(&pair, true);
            }
            if (pair.server >= 0 && !pair.down.readEnded) {
                polled.push_back({pair.server, POLLIN, 0});
                owners.emplace_back(&pair, false);
            }
            if (pair.server < 0) {
                next = std::min(next, pair.connectDue);
            }
            for (const Way* way : {&pair.up, &pair.down}) {
                if (!way->queue.empty()) {
                    next = std::min(next, way->queue.front().due);
                }
            }
        }
        // The cast cuts off fractions: 4.7 ms becomes 4, and the added 1 makes poll() wait 5, so
        // it does not wake just before the chunk is due. The lower bound of 0 keeps a time already
        // past from becoming an endless wait.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
        ::poll(polled.data(), polled.size(),
               static_cast<int>(std::max<std::int64_t>(0, wait.count() + 1)));

        // The clock is read again, as poll() may have slept for long; counted from the earlier
        // time, the delay would come out too short.
        const Clock::time_point read = Clock::now();
        if ((polled[1].revents & POLLIN) != 0) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                NoDelay(client);
                Pair pair;
                pair.client = client;
                pair.connectDue = read + delay;
                pairs.push_back(std::move(pair));
            }
        }
        for (std::size_t i = 2; i < polled.size(); ++i) {
            // A hang-up or an error is read as well, since recv() then reports the end that has to
            // be passed on.
            if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            auto [pair, fromClient] = owners[i - 2];
            Way& way = fromClient ? pair->up : pair->down;
            if (std::optional<std::string> bytes = ReadSome(polled[i].fd)) {
                way.queue.push_back({read + delay, std::move(*bytes)});
            } else {
                way.readEnded = true;
                way.queue.push_back({read + delay, {}});
            }
        }
    }
    // Reached only on stopping: chunks still queued are dropped and both sides see their
    // connection close.
    for (Pair& pair : pairs) {
        ::close(pair.client);
        if (pair.server >= 0) {
            ::close(pair.server);
        }
    }
}

} // namespace veldrix::testing
