/*
 * Turns the channel list into a map from frequency to joined names, built once in the constructor
 * so that lookup is a single search.
 */
#include "monitor/channel_index.h"

#include <algorithm>

namespace veldrix::monitor {

ChannelIndex::ChannelIndex(const std::vector<KnownChannel>& channels) {
    std::map<int, const KnownChannel*> byNumber;
    for (const KnownChannel& channel : channels) {
        // Duplicates are settled before empty channels are dropped, so a channel whose last entry
        // is empty disappears even if an earlier one had a frequency. The map also puts the
        // numbers in ascending order: 17 and 3 on one frequency become "3/17".
        byNumber[channel.number] = &channel;
    }
    std::map<long, std::vector<const KnownChannel*>> held;
    for (const auto& [number, channel] : byNumber) {
        if (channel->units != 0) {
            held[channel->units].push_back(channel);
            ++channels_;
        }
    }
    for (const auto& [units, holders] : held) {
        ChannelNames names;
        std::vector<std::string> tags;
        for (const KnownChannel* channel : holders) {
            names.channels += (names.channels.empty() ? "" : "/") + std::to_string(channel->number);
            if (!channel->tag.empty() &&
                std::find(tags.begin(), tags.end(), channel->tag) == tags.end()) {
                tags.push_back(channel->tag);
                names.tag += (names.tag.empty() ? "" : "/") + channel->tag;
            }
        }
        byUnits_.emplace(units, std::move(names));
    }
}

ChannelNames ChannelIndex::lookup(long units) const {
    const auto it = byUnits_.find(units);
    return it == byUnits_.end() ? ChannelNames{} : it->second;
}

} // namespace veldrix::monitor
