/*
 * Compares wanted rows with what a read found, then splits the result by whether a write can mend
 * it. The filters copy the row pointers of the differences they are given, so every result still
 * points into the vector passed to Differing, which must outlive them all unchanged.
 */
#include "memory/differences.h"

#include <algorithm>
#include <iterator>

namespace veldrix {

const HeldChannel& HeldFor(const HeldChannels& held, int channel) {
    // Static, so that the reference returned for an unknown channel stays valid after the call.
    static const HeldChannel kNothing;
    const auto it = held.find(channel);
    return it == held.end() ? kNothing : it->second;
}

bool Difference::programmed() const {
    return std::any_of(parts.begin(), parts.end(), IsProgrammed);
}

std::vector<Difference> Differing(const std::vector<WantedChannel>& wanted,
                                  const HeldChannels& held) {
    std::vector<Difference> differing;
    for (const WantedChannel& w : wanted) {
        std::vector<ChannelPart> parts = DifferingParts(w, HeldFor(held, w.channel));
        if (!parts.empty()) {
            differing.push_back({&w, std::move(parts)});
        }
    }
    return differing;
}

std::vector<Difference> ProgrammedDifferences(const std::vector<Difference>& differing) {
    std::vector<Difference> programmed;
    std::copy_if(differing.begin(), differing.end(), std::back_inserter(programmed),
                 [](const Difference& d) { return d.programmed(); });
    return programmed;
}

std::vector<Difference> UnprogrammedDifferences(const std::vector<Difference>& differing) {
    std::vector<Difference> unprogrammed;
    for (const Difference& d : differing) {
        // Built afresh with the same row but no parts: a channel that differs in tag and tone
        // appears here with the tone alone, while ProgrammedDifferences keeps it with both.
        Difference otherwise{d.wanted, {}};
        std::copy_if(d.parts.begin(), d.parts.end(), std::back_inserter(otherwise.parts),
                     [](ChannelPart part) { return !IsProgrammed(part); });
        if (!otherwise.parts.empty()) {
            unprogrammed.push_back(std::move(otherwise));
        }
    }
    return unprogrammed;
}

} // namespace veldrix
