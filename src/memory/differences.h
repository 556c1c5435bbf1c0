#pragma once
// How channels as wanted differ from what a read found the scanner to hold, part by
// part: what write's --only-changed, its verify, restore's verify and diff compare.
// The comparison of one channel is transfer/wanted_channel.h's.

#include "transfer/wanted_channel.h"

#include <vector>

namespace veldrix {

// A channel wanted that the scanner does not hold as wanted, and how.
struct Difference {
    const WantedChannel* wanted;    // into the wanted channels compared
    std::vector<ChannelPart> parts; // in the order of ChannelPart
    // Some of them are programmed: a write mends them.
    bool programmed() const;
};

// Of `wanted`, each channel with a part that `held` holds otherwise. A channel the
// read did not tell at all differs in every part asked of it.
std::vector<Difference> Differing(const std::vector<WantedChannel>& wanted,
                                  const HeldChannels& held);
// Those of them with a programmed part.
std::vector<Difference> ProgrammedDifferences(const std::vector<Difference>& differing);
// Those of them with a part that is not programmed (the tone), with those parts alone.
std::vector<Difference> UnprogrammedDifferences(const std::vector<Difference>& differing);

// What `held` holds of `channel`; nothing known when the read did not reach it.
const HeldChannel& HeldFor(const HeldChannels& held, int channel);

} // namespace veldrix
