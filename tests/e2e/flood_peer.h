#pragma once
// A scanner that never stops talking, on a pseudo-terminal linked as COM `port`
// in a private ports folder: it answers the probe, then, when told, sends
// numbered lines ("OK 000001" CR) at the line rate, hearing what the program
// writes meanwhile. It runs on a thread of its own, as the far end of a line does.

#include "temp_dir.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace veldrix::testing {

class FloodPeer {
public:
    FloodPeer(int port, int baud);
    ~FloodPeer();
    FloodPeer(const FloodPeer&) = delete;
    FloodPeer& operator=(const FloodPeer&) = delete;

    bool ready() const { return ready_; }
    std::string portsDir() const { return dir_.file("ports"); }

    // Sends `lines` more numbered lines, one as soon as the line rate allows.
    void flood(int lines);
    int linesSent() const { return linesSent_; }
    bool flooding() const { return linesToSend_ > 0; }
    std::string sent() const;  // every byte sent, the probe's answer first
    std::string heard() const; // every byte the program wrote

private:
    void serve();

    TempDir dir_;
    int master_ = -1;
    int slave_ = -1;
    double charMs_;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> linesToSend_{0};
    std::atomic<int> linesSent_{0};
    mutable std::mutex mutex_;
    std::string sent_;
    std::string heard_;
    std::thread thread_;
};

} // namespace veldrix::testing
