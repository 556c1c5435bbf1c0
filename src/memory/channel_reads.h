#pragma once
// A read of channels and what it found of their answers: which channels got none,
// which were answered with something that was not their own (another channel's line,
// a status word, garbage), whose tags did not come. A read is whole only when every
// channel answered with its own line (and its own tag, when asked); what it did not
// get is data here, said by each front-end in its own words.

#include "memory/scanner_link.h"
#include "transfer/transfers.h"
#include "transfer/wanted_channel.h"

#include <string>
#include <vector>

namespace veldrix {

struct ReadFindings {
    // Channels whose place another channel's answer took, with the channel it named.
    struct Stood {
        int channel = 0;
        int named = 0;
    };
    std::vector<int> unanswered;   // no answer at all: their lines say 0.0000
    std::vector<int> notOwn;       // an answer came that was not their own channel line
    std::vector<int> untagged;     // read with tags: the tag did not come, or not as theirs
    std::vector<Stood> otherLines; // of notOwn: answered with another channel's line
    std::vector<Stood> otherTags;  // of untagged: answered with another channel's tag
    std::vector<int> noTagAnswers; // of untagged: an answer that is no tag ("ERR", garbage)
    std::string firstNoTagAnswer;
    // Read with modes: the own line came, no mode. Read with delays: the line says the
    // delay is on, its time did not come. Not known, which is no hole in the read.
    std::vector<int> unmoded;
    std::vector<int> untimed;

    // Every channel answered with its own line (and tag, when read).
    bool allOwn() const { return unanswered.empty() && notOwn.empty() && untagged.empty(); }
};

struct ChannelsRead {
    TransferOutcome outcome;
    ReadFindings findings;
};

// Reads `channels` in the order given, each handed to `take` as it comes, asking
// `parts` of each. In pairs, an answer that names another channel than the one asked
// for ends the read (failure 24): the answers would have gone astray.
ChannelsRead ReadChannels(TransferContext context, const std::vector<int>& channels,
                          const ReadChannelTaker& take, const ReadParts& parts, ReadPace pace);

// What one channel's read tells: its frequency, flags and tone only from its own
// channel line, its tag only from its own tag answer, its mode and delay time only
// after its own line.
HeldChannel HeldOf(const ReadChannel& read);

// The channels of rows that each name one (a list, wanted channels, a backup's rows,
// answers that stood for others), by number in their order.
template <typename Row> std::vector<int> ChannelsOf(const std::vector<Row>& rows) {
    std::vector<int> channels;
    channels.reserve(rows.size());
    for (const Row& row : rows) {
        channels.push_back(row.channel);
    }
    return channels;
}

// The channels of `all` that are not among `those`, in their order.
std::vector<int> ChannelsWithout(const std::vector<int>& all, const std::vector<int>& those);

// `channels` read with `parts`, as a comparison takes them: the read's end, what it
// found, and what each channel held. A comparison with answers that were not the
// channels' own compares nothing. Read in pairs: the scanner takes the next question
// while it answers the last.
struct HeldRead {
    ChannelsRead read;
    HeldChannels held;
    // Went through, every channel with its own answers.
    bool whole() const {
        return read.outcome.end == TransferOutcome::End::Done && read.findings.allOwn();
    }
};
HeldRead ReadHeld(ScannerLink& link, Stage::Kind kind, const std::vector<int>& channels,
                  const ReadParts& parts);

} // namespace veldrix
