#include "channels/not_programmed.h"

#include "channels/csv_fields.h"

#include <array>
#include <utility>

namespace veldrix {

namespace {

// Why a column with values is not programmed.
enum class Why {
    Setting,  // the tone: the scanner holds it, no known command sets it
    Sending,  // a transmitter's setting
    Mode,     // a modulation the scanner does not have
    Digital,  // a digital or trunked system's mode, which the scanner does not decode
    Step,     // a step other than the grid's
    Priority, // CHIRP's Skip P
    NoPlace,  // nothing the scanner is known to hold
};

constexpr std::array<Why, 7> kWhys = {Why::Setting, Why::Sending,  Why::Mode,   Why::Digital,
                                      Why::Step,    Why::Priority, Why::NoPlace};

Why WhyOf(const HeldColumn& held) {
    if (held.about != Attribute::None) {
        return Why::Setting;
    }
    const auto is = [&](const char* name) { return csv_fields::SameName(held.column, name); };
    // CHIRP's Tone held for no attribute is a tone sent, none needed to receive; a
    // database's input frequency and tone are a repeater's input's.
    if (is("Duplex") || is("Offset") || is("Power") || is("Tone") || is("Frequency Input") ||
        is("PL Input Tone")) {
        return Why::Sending;
    }
    if (is("Mode")) {
        return Why::Mode;
    }
    if (held.column.rfind("Mode ", 0) == 0) {
        return Why::Digital; // "Mode P25": a database's mode the scanner has no receiver for
    }
    if (is("TStep")) {
        return Why::Step;
    }
    if (is("Skip P")) {
        return Why::Priority;
    }
    return Why::NoPlace;
}

// "lockout", "lockout or tone", "lockout, delay or tone": those the columns are about.
std::string SettingsText(const std::vector<HeldColumn>& columns) {
    std::vector<std::string> words;
    for (const auto& [about, word] :
         {std::pair{Attribute::Lockout, "lockout"}, std::pair{Attribute::Delay, "delay"},
          std::pair{Attribute::Tone, "tone"}}) {
        for (const HeldColumn& held : columns) {
            if (held.about == about) {
                words.push_back(word);
                break;
            }
        }
    }
    return WordList(words, " or ");
}

std::string Reason(Why why, const std::vector<HeldColumn>& columns) {
    switch (why) {
    case Why::Setting:
        return "no documented command of this scanner sets a channel's " + SettingsText(columns);
    case Why::Sending:
        return "the scanner is a receiver and sends nothing";
    case Why::Mode:
        return "the scanner has no such mode (it takes AM, NFM, FM, WFM, or Auto for the "
               "band's)";
    case Why::Digital:
        return "the scanner receives AM and FM only: these channels are programmed, but what "
               "is sent in such a mode is not heard as speech";
    case Why::Step:
        return "each channel is programmed with the step of the grid its frequency lies on "
               "(5K or 12.5K)";
    case Why::Priority:
        return "no documented command makes a channel a priority channel";
    case Why::NoPlace:
        return "the scanner is not known to keep anything of the kind for a channel";
    }
    return {};
}

} // namespace

std::string WordList(const std::vector<std::string>& words, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    }
    return text;
}

std::vector<std::string> NotProgrammedLines(const std::string& name, const ChannelList& list) {
    std::vector<std::string> lines;
    for (Why why : kWhys) {
        ChannelList group;
        for (const HeldColumn& held : list.heldColumns) {
            const bool programmed = (held.about == Attribute::Lockout && kProgrammed.lockout) ||
                                    (held.about == Attribute::Delay && kProgrammed.delay) ||
                                    (held.about == Attribute::Tone && kProgrammed.tone);
            if (WhyOf(held) == why && !programmed) {
                group.heldColumns.push_back(held);
            }
        }
        const NotProgrammed note = NotProgrammedColumns(group, kProgrammed);
        if (note.empty()) {
            continue;
        }
        lines.push_back(name + ": " + NotProgrammedText(note) +
                        (note.columns.size() == 1 ? " is" : " are") +
                        " not programmed: " + Reason(why, group.heldColumns));
    }
    return lines;
}

std::vector<std::string> UnsetAttributes(const std::vector<BackupChannel>& channels,
                                         bool programmedOnly, bool named, bool programmable) {
    struct Count {
        const char* word;
        const char* plain;
        bool ChannelAttributes::*flag; // nullptr: the tone code
        int n = 0;
    };
    std::array<Count, 6> counts = {
        Count{"the trunk flag", "trunk", &ChannelAttributes::trunk},
        Count{"the delay", "delay", &ChannelAttributes::delay},
        Count{"the lockout", "lockout", &ChannelAttributes::lockout},
        Count{"the attenuator flag", "attenuator", &ChannelAttributes::attenuator},
        Count{"the record flag", "record", &ChannelAttributes::record},
        Count{"the tone", "tone", nullptr}};
    for (const BackupChannel& channel : channels) {
        // An empty channel that write leaves alone keeps what it holds anyway.
        if (!channel.attributes || (programmedOnly && channel.units.value_or(0) == 0)) {
            continue;
        }
        for (Count& count : counts) {
            const bool held = count.flag != nullptr ? (*channel.attributes).*count.flag
                                                    : channel.attributes->tone != 0;
            count.n += held ? 1 : 0;
        }
    }
    std::vector<std::string> parts;
    for (Count& count : counts) {
        const bool programs = count.flag == &ChannelAttributes::delay ||
                              count.flag == &ChannelAttributes::lockout ||
                              count.flag == &ChannelAttributes::attenuator;
        if (programs && !programmable) {
            count.n = 0;
        }
        if (count.n > 0) {
            parts.push_back(std::string(named ? count.word : count.plain) + " of " +
                            std::to_string(count.n) +
                            (parts.empty() ? count.n == 1 ? " channel" : " channels" : ""));
        }
    }
    return parts;
}

std::string BackupNotProgrammed(const std::string& name, const BackupContents& backup) {
    const std::vector<std::string> parts = UnsetAttributes(backup.channels, true, true, false);
    if (parts.empty()) {
        return {};
    }
    return name + ": " + WordList(parts, " and ") + (parts.size() == 1 ? " is" : " are") +
           " not programmed: no documented command of this scanner sets a channel's trunk or "
           "record flag or its tone";
}

} // namespace veldrix
