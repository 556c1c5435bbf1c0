/*
 * Asks the scanner for a list of channels and sorts each answer as it arrives, so that one pass
 * yields both the values and the gaps. ReadChannels wraps the caller's taker: the findings are
 * noted first, then the pair check may end the read, and only then does the taker see the channel.
 * ReadHeld runs on top of it between the link's begin and end, keeping by channel number what
 * HeldOf accepts of each answer. Trouble comes back as data in the outcome and the findings.
 */
#include "memory/channel_reads.h"

#include "channels/channel_attributes.h"
#include "link/channel_answers.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace veldrix {

namespace {

// The channel an answer names: a channel line's, or a tag answer's; 0 for none.
int NamedChannel(const std::string& answer) {
    if (const std::optional<int> line = ChannelLineNames(answer)) {
        return *line;
    }
    constexpr std::string_view kTag = "TA C ";
    // Three characters must follow the prefix: "TA C 012" is 8 long, so "012" is cut out and gives
    // 12. A shorter answer, or one without digits there, ends as 0.
    if (answer.rfind(kTag, 0) == 0 && answer.size() >= kTag.size() + 3) {
        return std::atoi(answer.substr(kTag.size(), 3).c_str());
    }
    return 0;
}

// What one channel's answers tell of the read, into `found`.
void Find(ReadFindings& found, const ReadChannel& channel, const ReadParts& parts) {
    const std::optional<ChannelLineFields> line = ParseChannelLine(channel.reply);
    // True only when the reply parsed, so the checks below that test `own` first may read `line`
    // without testing it again.
    const bool own = line && line->channel == channel.channel;
    // Looked at before the empty reply: a channel whose place another line took counts as not its
    // own, even when nothing is left in `reply`.
    if (!channel.otherLine.empty()) {
        found.notOwn.push_back(channel.channel);
        found.otherLines.push_back({channel.channel, NamedChannel(channel.otherLine)});
    } else if (channel.reply.empty()) {
        found.unanswered.push_back(channel.channel);
    } else {
        if (!own) {
            found.notOwn.push_back(channel.channel);
        }
        // A line that parses but names another channel lands in both lists; garbage that does not
        // parse lands in notOwn alone.
        if (line && line->channel != channel.channel) {
            found.otherLines.push_back({channel.channel, line->channel});
        }
    }
    // A channel with an empty reply is listed above already, so its missing tag is not counted as
    // a second gap.
    if (parts.tags && !channel.tag && !channel.reply.empty()) {
        found.untagged.push_back(channel.channel);
        if (!channel.otherTag.empty()) {
            found.otherTags.push_back({channel.channel, NamedChannel(channel.otherTag)});
        } else if (!channel.tagReply.empty()) {
            // Must be tested before the push below, which makes the list non-empty: only the first
            // such text is kept.
            if (found.noTagAnswers.empty()) {
                found.firstNoTagAnswer = channel.tagReply;
            }
            found.noTagAnswers.push_back(channel.channel);
        }
    }
    if (own && parts.modes && !channel.mode) {
        found.unmoded.push_back(channel.channel);
    }
    // An answer that says the delay is off while the line says it is on counts as untimed too, as
    // does one that is on but lacks a time.
    if (own && parts.delayTimes && line->attributes.delay &&
        !(channel.delay && channel.delay->on && channel.delay->time)) {
        found.untimed.push_back(channel.channel);
    }
}

} // namespace

ChannelsRead ReadChannels(TransferContext context, const std::vector<int>& channels,
                          const ReadChannelTaker& take, const ReadParts& parts, ReadPace pace) {
    context.view.setProgressRange(1, static_cast<int>(channels.size()));
    ChannelsRead read;
    // Set by the pair check alone, so that after the read this failure can be told from one that
    // `take` returned.
    MaybeFailure astray;
    read.outcome = ReadChannelSet(
        context, channels,
        [&](const ReadChannel& channel) {
            Find(read.findings, channel, parts);
            const std::optional<int> named = ChannelLineNames(channel.reply);
            // In pairs, asking for 12 and getting a line for 13 ends the read here, and `take`
            // never sees the channel. At another pace the same answer is only noted in the
            // findings and still handed on.
            if (pace == ReadPace::InPairs && named && *named != channel.channel) {
                astray = Failure{24, "the answer for channel " + std::to_string(channel.channel) +
                                         " names channel " + std::to_string(*named)};
                return astray;
            }
            return take(channel);
        },
        parts, pace);
    // A device gone stops the read before its channel is taken: nothing of a cut
    // answer is kept.
    if (astray) {
        read.outcome.fileFailed = false; // the line's fault, not a file's
    }
    return read;
}

HeldChannel HeldOf(const ReadChannel& read) {
    HeldChannel held;
    const std::optional<replies::ChannelLine> line = replies::ReadChannelLine(read.reply);
    // Without its own line the channel keeps the defaults for all of this; the tag below is copied
    // either way, as it came with an answer of its own.
    if (line && line->channel == read.channel) {
        held.units = line->units;
        held.attributes = line->attributes;
        held.mode = read.mode;
        // The delay's time where the line and the answer agree that it is on.
        if (read.delay && read.delay->on && line->attributes.delay) {
            held.delayTime = read.delay->time;
        }
    }
    held.tag = read.tag;
    return held;
}

std::vector<int> ChannelsWithout(const std::vector<int>& all, const std::vector<int>& those) {
    std::vector<int> rest;
    for (int channel : all) {
        // A channel that `all` names twice stays twice when `those` lacks it.
        if (std::find(those.begin(), those.end(), channel) == those.end()) {
            rest.push_back(channel);
        }
    }
    return rest;
}

HeldRead ReadHeld(ScannerLink& link, Stage::Kind kind, const std::vector<int>& channels,
                  const ReadParts& parts) {
    HeldRead done;
    link.begin({kind, parts, static_cast<int>(channels.size())});
    done.read = ReadChannels(
        link.transfers(), channels,
        [&](const ReadChannel& c) -> MaybeFailure {
            done.held[c.channel] = HeldOf(c);
            return std::nullopt;
        },
        parts, ReadPace::InPairs);
    // Reached when the read failed as well, since a failure is returned in the outcome.
    link.end();
    return done;
}

} // namespace veldrix
