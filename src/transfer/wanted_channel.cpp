/*
 * Turns a row of a channel list, plus what a read found in the scanner, into the values the
 * channel must hold, then compares and words the two sides part by part. Want settles the target,
 * DifferingParts holds it against a read, and WantedText and HeldText show either side. A nullopt
 * means "nothing asked" in a wanted channel but "not told" in a held one, so the two are handled
 * differently throughout. Each wanted channel keeps a pointer to its row, so the list must outlive
 * the result and stay where it is in memory.
 */
#include "transfer/wanted_channel.h"

#include "channels/text_forms.h"
#include "channels/tones.h"
#include "link/commands.h"

#include <algorithm>
#include <array>

namespace veldrix {

namespace {

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

std::string Quote(const std::string& text) {
    return "\"" + text + "\"";
}

constexpr const char* kUnknown = "(no answer)";

// The tag a row wants: its name, or for an empty one what the rules make of it.
void WantTag(const ListedChannel& listed, const WantRules& rules, WantedChannel& wanted,
             bool frequencyKnown) {
    // A name that is present wins over the rules, even an empty one: it becomes an engaged "" and
    // asks for the tag to be cleared.
    if (listed.name) {
        wanted.tag = *listed.name;
        wanted.tagRule = TagRule::Given;
        return;
    }
    // The tag stays nullopt here, so DifferingParts does not compare it.
    if (listed.nameField != NameField::Empty) {
        wanted.tagRule = TagRule::NoColumn;
        return;
    }
    // A tag left on a new frequency names another station: only one that stays keeps it.
    if (rules.keepNames && (wanted.frequencyStays || !frequencyKnown)) {
        // Both outcomes leave the tag nullopt; the rule alone records whether the held frequency
        // was known when the tag was kept.
        wanted.tagRule = frequencyKnown ? TagRule::Kept : TagRule::KeptUnread;
        return;
    }
    // An engaged empty string, not nullopt: a held "TOWER" then differs, and so does a tag that
    // was not read.
    wanted.tag = std::string();
    wanted.tagRule = TagRule::Cleared;
}

} // namespace

const char* PartName(ChannelPart part) {
    switch (part) {
    case ChannelPart::Frequency:
        return "frequency";
    case ChannelPart::Tag:
        return "tag";
    case ChannelPart::Mode:
        return "mode";
    case ChannelPart::Lockout:
        return "lockout";
    case ChannelPart::Delay:
        return "delay";
    case ChannelPart::Attenuator:
        return "attenuator";
    case ChannelPart::Tone:
        return "tone";
    }
    return "";
}

bool IsProgrammed(ChannelPart part) {
    return part != ChannelPart::Tone;
}

std::optional<ChannelDelay> HeldChannel::delay() const {
    if (!attributes) {
        return std::nullopt;
    }
    // A time read earlier is dropped when the delay is off, so an off delay carries no time.
    return ChannelDelay{attributes->delay, attributes->delay ? delayTime : std::nullopt};
}

WantedChannel Want(const ListedChannel& listed, const HeldChannel* held, const WantRules& rules) {
    WantedChannel wanted;
    wanted.listed = &listed;
    wanted.channel = listed.channel;
    // The frequency is compared in the whole units of the programming line, not as a
    // floating-point MHz value. This must precede WantTag and the mode, which both depend on
    // frequencyStays.
    wanted.units = commands::ProgrammedUnits(listed.mhz);
    // A channel that was read without telling its frequency counts as unknown, just like one not
    // read. Units of 0 are known: the channel is empty.
    const bool frequencyKnown = held != nullptr && held->units.has_value();
    wanted.frequencyStays = frequencyKnown && *held->units == wanted.units;
    WantTag(listed, rules, wanted, frequencyKnown);

    const ChannelAttributes* line =
        rules.keepHeld && held != nullptr && held->attributes ? &*held->attributes : nullptr;
    wanted.lockout = listed.lockout;
    if (!wanted.lockout && line != nullptr) {
        wanted.lockout = line->lockout;
    }
    if (listed.delay) {
        // A delay given as on without a time leaves the time nullopt, which DifferingParts takes
        // as "any time".
        wanted.delay = ChannelDelay{*listed.delay, *listed.delay ? listed.delayTime : std::nullopt};
    } else if (rules.keepHeld && held != nullptr) {
        // Goes through delay() and not `line`, because the time is stored beside the attributes,
        // not in them.
        wanted.delay = held->delay();
    }
    wanted.attenuator = listed.attenuator;
    if (!wanted.attenuator && line != nullptr) {
        wanted.attenuator = line->attenuator;
    }
    wanted.mode = listed.mode;
    if (!wanted.mode && wanted.frequencyStays && rules.keepHeld) {
        // Dereferencing `held` relies on frequencyStays, which is true only when `held` is not
        // null.
        wanted.mode = held->mode;
    }
    // The tone is taken from the row alone; keepHeld does not fill it in.
    wanted.tone = listed.tone;
    return wanted;
}

std::vector<WantedChannel> WantAll(const std::vector<ListedChannel>& list, const HeldChannels* held,
                                   const WantRules& rules) {
    std::vector<WantedChannel> wanted;
    wanted.reserve(list.size());
    // Must stay a reference: Want stores the row's address, and a loop copy would leave that
    // pointer dangling.
    for (const ListedChannel& listed : list) {
        const HeldChannel* channel = nullptr;
        if (held != nullptr) {
            if (auto it = held->find(listed.channel); it != held->end()) {
                channel = &it->second;
            }
        }
        wanted.push_back(Want(listed, channel, rules));
    }
    return wanted;
}

std::vector<ChannelPart> DifferingParts(const WantedChannel& wanted, const HeldChannel& held) {
    std::vector<ChannelPart> differing;
    const auto differs = [&](ChannelPart part, bool asked, bool equal) {
        if (asked && !equal) {
            differing.push_back(part);
        }
    };
    const std::optional<ChannelAttributes>& line = held.attributes;
    // The frequency is compared in every case; a held nullopt is unequal to any number, so an
    // unread frequency differs.
    differs(ChannelPart::Frequency, true, held.units == wanted.units);
    differs(ChannelPart::Tag, wanted.tag.has_value(), held.tag == wanted.tag);
    differs(ChannelPart::Mode, wanted.mode.has_value(), held.mode == wanted.mode);
    differs(ChannelPart::Lockout, wanted.lockout.has_value(),
            line && line->lockout == wanted.lockout);
    if (wanted.delay) {
        const std::optional<ChannelDelay> delay = held.delay();
        // Wanted on at +2 against a held delay that is on with its time unread differs; wanted off
        // equals any held off, whatever its time.
        const bool equal =
            delay && delay->on == wanted.delay->on &&
            (!wanted.delay->on || !wanted.delay->time || delay->time == wanted.delay->time);
        differs(ChannelPart::Delay, true, equal);
    }
    differs(ChannelPart::Attenuator, wanted.attenuator.has_value(),
            line && line->attenuator == wanted.attenuator);
    differs(ChannelPart::Tone, wanted.tone.has_value(), line && line->tone == wanted.tone);
    return differing;
}

std::string PartToneText(int code) {
    if (code == tones::kNoTone) {
        return "none";
    }
    if (const std::optional<int> tenths = tones::CtcssTenthsOf(code)) {
        return tones::TenthsText(*tenths) + " Hz";
    }
    if (const std::optional<int> dcs = tones::DcsOf(code)) {
        return "DCS " + tones::DcsText(*dcs);
    }
    // A code found in neither tone table is still shown, by its number.
    return "code " + std::to_string(code);
}

std::string WantedText(const WantedChannel& wanted, ChannelPart part) {
    switch (part) {
    case ChannelPart::Frequency:
        return FourDecimalUnits(wanted.units);
    case ChannelPart::Tag:
        // A tag to be cleared shows as a pair of quotes, while one not asked for gives no text at
        // all.
        return wanted.tag ? Quote(*wanted.tag) : std::string();
    case ChannelPart::Mode:
        return wanted.mode ? ModeText(*wanted.mode) : "";
    case ChannelPart::Lockout:
        return wanted.lockout ? OnOff(*wanted.lockout) : "";
    case ChannelPart::Delay:
        return wanted.delay ? DelayText(*wanted.delay) : "";
    case ChannelPart::Attenuator:
        return wanted.attenuator ? OnOff(*wanted.attenuator) : "";
    case ChannelPart::Tone:
        return wanted.tone ? PartToneText(*wanted.tone) : std::string();
    }
    return {};
}

std::string HeldText(const HeldChannel& held, ChannelPart part) {
    const std::optional<ChannelAttributes>& line = held.attributes;
    switch (part) {
    case ChannelPart::Frequency:
        return held.units ? FourDecimalUnits(*held.units) : kUnknown;
    case ChannelPart::Tag:
        return held.tag ? Quote(*held.tag) : kUnknown;
    case ChannelPart::Mode:
        return held.mode ? ModeText(*held.mode) : kUnknown;
    case ChannelPart::Lockout:
        return line ? OnOff(line->lockout) : kUnknown;
    case ChannelPart::Delay:
        // The dereference holds because delay() returns a value whenever the attributes are
        // present, which `line` has just shown.
        return line ? DelayText(*held.delay()) : kUnknown;
    case ChannelPart::Attenuator:
        return line ? OnOff(line->attenuator) : kUnknown;
    case ChannelPart::Tone:
        return line ? PartToneText(line->tone) : kUnknown;
    }
    return {};
}

std::string WhatIsCompared(const std::vector<WantedChannel>& wanted) {
    if (wanted.empty()) {
        return "no channel";
    }
    // How many channels have each programmed part compared.
    std::array<std::size_t, std::size(kChannelParts)> counts{};
    for (const WantedChannel& w : wanted) {
        // Must follow the order and length of kChannelParts, since the loop below indexes it by
        // the same i. The final false is the tone, whose count stays 0 and is skipped.
        const bool asked[] = {true,
                              w.tag.has_value(),
                              w.mode.has_value(),
                              w.lockout.has_value(),
                              w.delay.has_value(),
                              w.attenuator.has_value(),
                              false};
        for (std::size_t i = 0; i < counts.size(); ++i) {
            counts[i] += asked[i] ? 1 : 0;
        }
    }
    const auto joined = [](const std::vector<std::string>& words) {
        std::string text;
        for (std::size_t i = 0; i < words.size(); ++i) {
            text += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
        }
        return text;
    };
    // Parts compared in as many channels go together, in the order of the parts.
    std::vector<std::pair<std::size_t, std::vector<std::string>>> groups;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) {
            continue;
        }
        // With frequency and lockout counted 40 times, tag 12 and delay 3, the groups become 40,
        // 12 and 3, each placed where its first part came.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == counts[i]; });
        if (group == groups.end()) {
            groups.push_back({counts[i], {}});
            // push_back may move the elements, so the iterator is taken anew.
            group = groups.end() - 1;
        }
        group->second.push_back(PartName(kChannelParts[i]));
    }
    std::vector<std::string> phrases;
    for (const auto& [count, parts] : groups) {
        std::string phrase = "the " + joined(parts) + " of " + std::to_string(count);
        // The frequency counts for every channel, so the first group always has the full count and
        // the noun appears once, in the first phrase.
        if (count == wanted.size()) {
            phrase += count == 1 ? " channel" : " channels";
        }
        phrases.push_back(phrase);
    }
    return joined(phrases);
}

ReadParts PartsToRead(const std::vector<ListedChannel>& list, const WantRules& rules) {
    ReadParts parts;
    for (const ListedChannel& listed : list) {
        // An empty name needs the tag read even when it is to be cleared, because the clearing is
        // compared too.
        parts.tags = parts.tags || listed.name || listed.nameField == NameField::Empty;
        parts.modes = parts.modes || listed.mode.has_value();
        // A delay's time given is compared; a delay not given is kept, time and all.
        parts.delayTimes =
            parts.delayTimes || listed.delayTime.has_value() || (rules.keepHeld && !listed.delay);
    }
    return parts;
}

ReadParts PartsToRead(const std::vector<WantedChannel>& wanted) {
    ReadParts parts;
    for (const WantedChannel& w : wanted) {
        parts.tags = parts.tags || w.tag.has_value();
        parts.modes = parts.modes || w.mode.has_value();
        // Matches DifferingParts, which looks at a held time only for a delay wanted on with a
        // time.
        parts.delayTimes = parts.delayTimes || (w.delay && w.delay->on && w.delay->time);
    }
    return parts;
}

} // namespace veldrix
