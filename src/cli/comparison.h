#pragma once
// What a read of the scanner found, and how a list differs from it: shared by write
// (its backup, --only-changed and --verify) and diff.

#include "channels/channel_lists.h"
#include "channels/list_writers.h"
#include "cli/transfer_support.h"
#include "link/channel_answers.h"
#include "platform/files.h"

#include <map>
#include <string>
#include <vector>

namespace veldrix::cli {

// What a read found the scanner to hold.
struct Held {
    std::map<int, long> units; // 100 Hz, by channel
    // When tags were read: by channel; a tag that did not come is missing.
    std::map<int, std::string> tags;
    // By channel, each that answered with its own channel line: its flags and tone.
    std::map<int, ChannelAttributes> attributes;
};

// Some row of the list names its channel: its tag is programmed and compared, so the
// tags are read too.
TagReading TagsFor(const std::vector<ListedChannel>& list);

// A channel of the list that the scanner does not hold as listed.
struct Difference {
    const ListedChannel* listed;
    bool frequency; // the frequency differs
    bool tag;       // the list names it, and the scanner's tag is another (or did not come)
};

std::vector<Difference> Differing(const std::vector<ListedChannel>& list, const Held& scanner);

// A line each for what the scanner holds otherwise than was `done` ("sent",
// "restored"): "CH007 146.5250 sent, scanner holds 146.5300", "CH007 tag \"FIRE\"
// sent, scanner holds \"FIR\"".
std::vector<std::string> DifferenceLines(const Difference& difference, const Held& held,
                                         const std::string& done);

// A channel whose lockout, delay or tone, as the list gives it, is not what the
// scanner holds. write does not program them: such a difference is told, never
// counted as one that write would mend.
struct AttributeDifference {
    const ListedChannel* listed;
    std::optional<bool> lockout; // what the scanner holds, where it differs
    std::optional<bool> delay;
    std::optional<int> tone; // the scanner's tone code, where it differs
};

// Of the channels that answered with their own line, those whose lockout, delay or
// tone differs from what the list gives; what the list does not say is not compared.
std::vector<AttributeDifference> DifferingAttributes(const std::vector<ListedChannel>& list,
                                                     const Held& scanner);

// A line each: "CH002 lockout list on scanner off, not programmed by veldrix-cli",
// "CH003 tone list 88.5 Hz scanner none, not programmed by veldrix-cli".
std::vector<std::string> AttributeLines(const AttributeDifference& difference);

// "the lockout or tone of channels 2, 3 differs from the list: veldrix-cli does not
// program them"; empty when none differs.
std::string AttributesNote(const std::vector<AttributeDifference>& differing);

// What the scanner holds as a tag, for messages: quoted, or said to be unknown.
std::string HeldTag(const Held& scanner, int channel);

std::vector<int> ChannelsOf(const std::vector<ListedChannel>& list);

// What a verify compares of `sent`: "the frequency and tag of 40 channels".
std::string WhatIsCompared(const std::vector<ListedChannel>& sent);

// Reads `channels` (with their tags when asked) into `read`; 0 when every channel
// answered with its own line (and tag), else the exit status, said: a comparison with
// answers that were not the channels' own compares nothing.
// Read in pairs: nothing here must equal what SAVE writes byte for byte, and the
// scanner takes the next question while it answers the last.
int ReadFrequencies(Session& session, Transfers& transfers, const std::vector<int>& channels,
                    const std::string& doing, Held& read, TagReading tags);

} // namespace veldrix::cli
