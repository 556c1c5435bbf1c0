#include "cli/comparison.h"

#include "channels/not_programmed.h"
#include "channels/text_forms.h"
#include "channels/tones.h"
#include "cli/exit_codes.h"

#include <algorithm>
#include <utility>

namespace veldrix::cli {

namespace {

bool Named(const std::vector<ListedChannel>& list) {
    for (const ListedChannel& listed : list) {
        if (listed.name) {
            return true;
        }
    }
    return false;
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

// A tone code as radio tools write it: "88.5 Hz", "DCS 023", "none".
std::string ToneText(int code) {
    if (code == tones::kNoTone) {
        return "none";
    }
    if (const std::optional<int> tenths = tones::CtcssTenthsOf(code)) {
        return tones::TenthsText(*tenths) + " Hz";
    }
    if (const std::optional<int> dcs = tones::DcsOf(code)) {
        return "DCS " + tones::DcsText(*dcs);
    }
    return "code " + std::to_string(code);
}

constexpr const char* kNotProgrammed = ", not programmed by veldrix-cli";

} // namespace

TagReading TagsFor(const std::vector<ListedChannel>& list) {
    return Named(list) ? TagReading::Read : TagReading::Skip;
}

std::vector<Difference> Differing(const std::vector<ListedChannel>& list, const Held& scanner) {
    std::vector<Difference> differing;
    for (const ListedChannel& listed : list) {
        auto it = scanner.units.find(listed.channel);
        const bool frequency = it == scanner.units.end() || it->second != SentUnits(listed.mhz);
        bool tag = false;
        if (listed.name) {
            auto held = scanner.tags.find(listed.channel);
            tag = held == scanner.tags.end() || held->second != *listed.name;
        }
        if (frequency || tag) {
            differing.push_back({&listed, frequency, tag});
        }
    }
    return differing;
}

std::vector<AttributeDifference> DifferingAttributes(const std::vector<ListedChannel>& list,
                                                     const Held& scanner) {
    std::vector<AttributeDifference> differing;
    for (const ListedChannel& listed : list) {
        auto held = scanner.attributes.find(listed.channel);
        if (held == scanner.attributes.end()) {
            continue;
        }
        const ChannelAttributes& line = held->second;
        AttributeDifference d{&listed, std::nullopt, std::nullopt, std::nullopt};
        if (listed.lockout && *listed.lockout != line.lockout) {
            d.lockout = line.lockout;
        }
        if (listed.delay && *listed.delay != line.delay) {
            d.delay = line.delay;
        }
        if (listed.tone && *listed.tone != line.tone) {
            d.tone = line.tone;
        }
        if (d.lockout || d.delay || d.tone) {
            differing.push_back(d);
        }
    }
    return differing;
}

std::vector<std::string> DifferenceLines(const Difference& difference, const Held& held,
                                         const std::string& done) {
    const ListedChannel& listed = *difference.listed;
    std::vector<std::string> lines;
    if (difference.frequency) {
        const auto units = held.units.find(listed.channel);
        const long holds = units == held.units.end() ? 0 : units->second;
        lines.push_back(ListLine(listed.channel, listed.mhz) + " " + done + ", scanner holds " +
                        FourDecimalUnits(holds));
    }
    if (difference.tag) {
        lines.push_back("CH" + ChannelField(listed.channel) + " tag \"" + *listed.name + "\" " +
                        done + ", scanner holds " + HeldTag(held, listed.channel));
    }
    return lines;
}

std::vector<std::string> AttributeLines(const AttributeDifference& d) {
    const std::string channel = "CH" + ChannelField(d.listed->channel);
    std::vector<std::string> lines;
    if (d.lockout) {
        lines.push_back(channel + " lockout list " + OnOff(*d.listed->lockout) + " scanner " +
                        OnOff(*d.lockout) + kNotProgrammed);
    }
    if (d.delay) {
        lines.push_back(channel + " delay list " + OnOff(*d.listed->delay) + " scanner " +
                        OnOff(*d.delay) + kNotProgrammed);
    }
    if (d.tone) {
        lines.push_back(channel + " tone list " + ToneText(*d.listed->tone) + " scanner " +
                        ToneText(*d.tone) + kNotProgrammed);
    }
    return lines;
}

std::string AttributesNote(const std::vector<AttributeDifference>& differing) {
    if (differing.empty()) {
        return {};
    }
    bool lockout = false;
    bool delay = false;
    bool tone = false;
    std::vector<int> channels;
    for (const AttributeDifference& d : differing) {
        lockout = lockout || d.lockout.has_value();
        delay = delay || d.delay.has_value();
        tone = tone || d.tone.has_value();
        channels.push_back(d.listed->channel);
    }
    std::vector<std::string> words;
    for (const auto& [on, word] :
         {std::pair{lockout, "lockout"}, std::pair{delay, "delay"}, std::pair{tone, "tone"}}) {
        if (on) {
            words.push_back(word);
        }
    }
    const bool one = channels.size() == 1;
    return "the " + WordList(words, " or ") + (one ? " of channel " : " of channels ") +
           ChannelRanges(channels) + " differs from the list: veldrix-cli does not program " +
           (words.size() == 1 ? "it" : "them");
}

std::string HeldTag(const Held& scanner, int channel) {
    auto it = scanner.tags.find(channel);
    return it == scanner.tags.end() ? std::string("(no answer)") : "\"" + it->second + "\"";
}

std::vector<int> ChannelsOf(const std::vector<ListedChannel>& list) {
    std::vector<int> channels;
    for (const ListedChannel& listed : list) {
        channels.push_back(listed.channel);
    }
    return channels;
}

std::string WhatIsCompared(const std::vector<ListedChannel>& sent) {
    const auto named = static_cast<std::size_t>(std::count_if(
        sent.begin(), sent.end(), [](const ListedChannel& c) { return c.name.has_value(); }));
    const std::string channels =
        std::to_string(sent.size()) + (sent.size() == 1 ? " channel" : " channels");
    if (named == 0) {
        return "the frequency of " + channels;
    }
    if (named == sent.size()) {
        return "the frequency and tag of " + channels;
    }
    return "the frequency of " + channels + " and the tag of " + std::to_string(named);
}

int ReadFrequencies(Session& session, Transfers& transfers, const std::vector<int>& channels,
                    const std::string& doing, Held& read, TagReading tags) {
    const std::string saying = tags == TagReading::Read ? doing + ", with tags," : doing;
    const TransferOutcome outcome = transfers.read(
        channels, saying,
        [&](const ReadChannel& c) -> MaybeFailure {
            read.units[c.channel] = ReadUnits(c.mhz);
            if (c.tag) {
                read.tags[c.channel] = *c.tag;
            }
            if (const auto line = replies::ReadChannelLine(c.reply);
                line && line->channel == c.channel) {
                read.attributes[c.channel] = line->attributes;
            }
            return std::nullopt;
        },
        tags, ReadPace::InPairs);
    if (outcome.end == TransferOutcome::End::Done) {
        return CheckAnswered(session, transfers);
    }
    return ReportEnd(session, outcome);
}

} // namespace veldrix::cli
