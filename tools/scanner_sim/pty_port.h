#pragma once
// The simulator's end of the line: a pseudo-terminal and its COMn link (POSIX only).

#include "line_settings.h"

#include <optional>
#include <string>

namespace veldrix::sim {

class PtyPort {
public:
    PtyPort() = default;
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    // Opens the pair, puts the program's side in raw mode (no byte translated, no echo)
    // and keeps that side open too, so that the program may close and reopen it without
    // the simulator's side reading EIO. The speed stays the system's default for a new
    // line: a program must set its own, as on a real port. Empty on success, else what
    // failed.
    std::string open();
    // The speed and framing the program last set on its side; nullopt when unreadable.
    std::optional<LineSettings> clientSettings() const;
    // Waits (at most `maxMs`) until the program has read everything sent, so that closing
    // the line loses no answer that was already out.
    void drain(int maxMs) const;
    // Closes both sides: the program's reads end (EOF or EIO) as if the device vanished.
    void close();

    // A real port forgets a program's exclusive mode (TIOCEXCL) when its last user closes
    // it; a pseudo-terminal keeps it while its other side is open, so that after a program
    // killed in exclusive mode every later open by a user who is not root would fail with
    // "Device or resource busy". So the simulator hears of each close of the program's
    // side and clears the mode once no other process holds that side open. This
    // descriptor is readable when a close came (-1 where the system cannot tell: Linux
    // only).
    int usersFd() const { return users_; }
    // Takes what came; true when the last user has just closed a line left exclusive
    // (the mode is cleared then).
    bool takeUsers();

    int master() const { return master_; }
    const std::string& deviceName() const { return deviceName_; }

private:
    int master_ = -1;
    int slave_ = -1;
    int users_ = -1;
    std::string deviceName_;
};

enum class LinkOutcome { Placed, Refused, Failed };

struct LinkResult {
    LinkOutcome outcome;
    std::string message; // why, when not placed
};

// Makes `dir` (and its parents) and links dir/COM<port> to `device`. A dangling link is
// replaced; a link to a live device only with `force`; anything that is not a link never.
LinkResult PlaceLink(const std::string& linkPath, const std::string& device, bool force);

// Removes the link only while it still points to `device`.
void RemoveLink(const std::string& linkPath, const std::string& device);

} // namespace veldrix::sim
