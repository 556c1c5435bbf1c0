#pragma once
// A channel as a list wants it and as the scanner holds it, part by part, and how the
// two differ. Pure: nothing here reaches the scanner. The plan of what to send
// (transfer/channel_plan.h), the verify, diff and --only-changed all compare through
// here, so that each compares every part the same way.

#include "channels/channel_attributes.h"
#include "channels/channel_lists.h"
#include "channels/channel_parts.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veldrix {

// The parts of a channel, in the order the messages name them. All but the tone are
// programmed; the tone is compared only (no documented command sets it).
enum class ChannelPart { Frequency, Tag, Mode, Lockout, Delay, Attenuator, Tone };

inline constexpr ChannelPart kChannelParts[] = {
    ChannelPart::Frequency, ChannelPart::Tag,        ChannelPart::Mode, ChannelPart::Lockout,
    ChannelPart::Delay,     ChannelPart::Attenuator, ChannelPart::Tone};

// "frequency", "tag", "mode", "lockout", "delay", "attenuator", "tone".
const char* PartName(ChannelPart part);
bool IsProgrammed(ChannelPart part);

// What a read found one channel to hold; a part is nullopt where the read did not tell
// it (no answer, an answer that was not the channel's own, or not asked).
struct HeldChannel {
    std::optional<long> units;                   // 100 Hz, 0 for an empty channel
    std::optional<std::string> tag;              // "" for none
    std::optional<ChannelAttributes> attributes; // from its own channel line
    std::optional<ChannelMode> mode;             // "RM" with the channel selected
    std::optional<DelayTime> delayTime;          // "DL" with the channel selected, delay on

    // The delay as the line says it, with its time where that was read.
    std::optional<ChannelDelay> delay() const;
};
using HeldChannels = std::map<int, HeldChannel>;

// How a row without a name is taken.
struct WantRules {
    // An empty Name on a channel whose frequency stays keeps the scanner's tag (otherwise
    // it clears it). A channel whose frequency changes loses its old tag either way.
    bool keepNames = false;
    // A part the row does not give is wanted as the scanner holds it, so that what
    // PM puts back is sent again (write, restore); without it, such a part is not
    // asked for at all (diff compares only what the list gives).
    bool keepHeld = true;
};

// Why a channel's tag is wanted as it is.
enum class TagRule {
    Given,      // the row gives it (a backup's empty tag too: cleared)
    NoColumn,   // the list has no names at all: the scanner's tag stays
    Cleared,    // an empty Name: cleared
    Kept,       // an empty Name, kept by --keep-names on a frequency that stays
    KeptUnread, // an empty Name, kept by --keep-names: what the channel held was not read
};

// What a channel must hold once it is programmed. A part is nullopt where nothing is
// asked of it: the list does not give it, and what the scanner holds is not known or
// not kept.
struct WantedChannel {
    const ListedChannel* listed = nullptr; // the row it comes from
    int channel = 0;
    long units = 0; // as the programming line sends it
    std::optional<std::string> tag;
    TagRule tagRule = TagRule::NoColumn;
    std::optional<ChannelMode> mode;
    std::optional<bool> lockout;
    std::optional<ChannelDelay> delay;
    std::optional<bool> attenuator;
    std::optional<int> tone;
    // The scanner is known to hold this frequency already.
    bool frequencyStays = false;
};

// The row as the channel is to hold it, given what the scanner holds (nullptr: not
// read). A part the row gives is wanted as given. Of the parts it does not give, with
// keepHeld, the lockout, delay and attenuator the scanner holds are kept (wanted as
// held, where known), and its mode where the frequency stays (a new frequency takes
// the band's). The tag follows the row's name and `rules` (TagRule).
WantedChannel Want(const ListedChannel& listed, const HeldChannel* held, const WantRules& rules);
std::vector<WantedChannel> WantAll(const std::vector<ListedChannel>& list, const HeldChannels* held,
                                   const WantRules& rules);

// The parts of `wanted` that `held` holds otherwise, in the order of ChannelPart. A
// part asked for that the read did not tell differs; a part not asked for is not
// compared. A delay wanted on without its time is equal to any delay that is on.
std::vector<ChannelPart> DifferingParts(const WantedChannel& wanted, const HeldChannel& held);

// A part as the messages show it: "146.5250", "\"TOWER\"", "NFM", "on", "off", "+2",
// "88.5 Hz", "DCS 023", "none"; the held one "(no answer)" where it is not known.
std::string WantedText(const WantedChannel& wanted, ChannelPart part);
std::string HeldText(const HeldChannel& held, ChannelPart part);
// A tone code as radio tools write it: "88.5 Hz", "DCS 023", "none" (an editor's
// ToneText, channels/memory_edits.h, leaves no tone empty).
std::string PartToneText(int code);

// What a comparison of `wanted` compares, in words: "the frequency, tag and lockout
// of 40 channels", "the frequency and lockout of 40 channels, the tag of 12 and the
// delay of 3". Only the parts programmed; the tone is told apart.
std::string WhatIsCompared(const std::vector<WantedChannel>& wanted);

// What a read must ask beyond each channel's line to compare `wanted`, or to keep what
// the scanner holds.
struct ReadParts {
    bool tags = false;
    bool modes = false;
    bool delayTimes = false;
    bool operator==(const ReadParts&) const = default;
};
// Before anything is known of the scanner: what comparing `list` under `rules` needs.
// Tags where a row names its channel or gives an empty name, modes where a row gives
// one, delay times where a row gives a delay's time or, keeping what the scanner
// holds (WantRules::keepHeld), gives no delay.
ReadParts PartsToRead(const std::vector<ListedChannel>& list, const WantRules& rules);
// What comparing `wanted` with a read afterwards needs.
ReadParts PartsToRead(const std::vector<WantedChannel>& wanted);

} // namespace veldrix
