#pragma once
// The scanner on its serial line, in virtual time: what the program writes reaches the
// scanner at line speed, each command is answered after the reply delay, and every byte
// of the answer leaves at its own time. Commands are worked on one after another: a
// delay starts once the answer before has gone out, unless the options let them
// overlap. Pure: the caller supplies the clock (ms).

#include "options.h"
#include "scanner_core.h"

#include <deque>
#include <random>
#include <string>
#include <string_view>

namespace veldrix::sim {

// Milliseconds one character takes on the line: 10 bits (start, 8 data, stop).
inline double CharMs(int baud) {
    return 10000.0 / baud;
}

class Responder {
public:
    Responder(ScannerCore& core, const Options& options);

    // Bytes the program wrote, handed to the line at `nowMs`.
    void receive(double nowMs, std::string_view bytes);
    // The answer bytes whose time has come, in order.
    std::string takeDue(double nowMs);
    // Bytes taken but not written (the line was full): they go first, at once.
    void requeue(std::string_view bytes);
    // When the next byte is due; infinity when nothing waits.
    double nextDueMs() const;

    int commandsReceived() const { return commands_; }
    // A vanish fault was met and the answers before it are out: close the line.
    bool finished() const;

private:
    // Whether the faults hit this command; counts the commands they may hit.
    bool hits(const std::string& line);
    void answer(double doneMs, double lateMs, const std::string& reply);

    struct Timed {
        double atMs;
        char byte;
    };

    ScannerCore& core_;
    Options options_;
    double charMs_;
    std::mt19937_64 random_;
    LineFramer framer_;
    double inFreeMs_ = 0;  // when the incoming line is next idle
    double outFreeMs_ = 0; // when the outgoing line is next idle
    std::deque<Timed> out_;
    int commands_ = 0;
    int targeted_ = 0; // commands the faults may hit
    bool closing_ = false;
};

} // namespace veldrix::sim
