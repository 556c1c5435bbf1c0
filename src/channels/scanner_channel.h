#pragma once
// One channel as the scanner keeps it: everything its answers tell of it.

#include "channels/channel_parts.h"

#include <optional>
#include <string>

namespace veldrix {

// One channel as read from the scanner: its channel line, its tag and, where they
// were asked for, its modulation and its delay's time.
struct ScannerChannel {
    int channel = 0;      // 1..500
    long units = 0;       // frequency in 100 Hz, as the scanner gives it; 0 when empty
    bool lockout = false; // the channel is skipped while scanning
    std::string name;     // the tag as the scanner answered it (single bytes); may be empty
    bool trunk = false;
    bool delay = false;
    bool attenuator = false;
    bool record = false;
    int tone = 0; // the channel line's tone code (channels/tones.h)
    // Its modulation ("RM" after selecting it); nullopt when not asked.
    std::optional<ChannelMode> mode = std::nullopt;
    // With the delay on, its time ("DL" after selecting it); nullopt when not asked.
    std::optional<DelayTime> delayTime = std::nullopt;
};

// The channel's delay, as on or off with its time where it is known.
inline ChannelDelay DelayOf(const ScannerChannel& channel) {
    return {channel.delay, channel.delay ? channel.delayTime : std::nullopt};
}

} // namespace veldrix
