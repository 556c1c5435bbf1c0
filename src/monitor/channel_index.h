#pragma once
// Which of the scanner's channels hold a frequency: what a transmission heard on it
// is recorded under.

#include <map>
#include <string>
#include <vector>

namespace veldrix::monitor {

struct KnownChannel {
    int number = 0;  // 1..500
    long units = 0;  // frequency in 100 Hz; 0 for an empty channel
    std::string tag; // as text for the records (UTF-8), empty when none
};

// What a frequency is recorded under.
struct ChannelNames {
    std::string channels; // "7", several joined with "/" ("3/17"), empty when none
    std::string tag;      // their different tags that are not empty, joined with "/"
};

class ChannelIndex {
public:
    ChannelIndex() = default;
    // Empty channels are left out; channels named twice keep their last entry.
    explicit ChannelIndex(const std::vector<KnownChannel>& channels);

    ChannelNames lookup(long units) const;
    // How many channels hold a frequency.
    std::size_t size() const { return channels_; }

private:
    std::map<long, ChannelNames> byUnits_;
    std::size_t channels_ = 0;
};

} // namespace veldrix::monitor
