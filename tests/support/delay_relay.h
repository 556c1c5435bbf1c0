#pragma once
// A network with a round trip of its own, for the tests and the benchmark where
// tc netem cannot be had (a container, a user without root): a relay on the loopback
// that hands every byte on after a one-way delay, both ways, in order, and passes an
// end of either side on the same delay later. It starts each connection onward one
// way's delay after accepting it. Only the connection's handshake itself is not
// delayed (the kernel completes it before the relay sees it). POSIX only.

#include <atomic>
#include <thread>

namespace veldrix::testing {

class DelayRelay {
public:
    // Relays to 127.0.0.1:`targetPort`; every byte arrives `oneWayMs` after it left.
    DelayRelay(int targetPort, int oneWayMs);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    bool serving() const { return listener_ >= 0; }
    int port() const { return port_; }

private:
    void run();

    int targetPort_;
    int oneWayMs_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace veldrix::testing
