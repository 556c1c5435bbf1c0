#pragma once
// What a channel's answers tell beyond its frequency: its flags, its tone code and
// its text tag. Used where the channels are written for other radio tools.

#include "channels/channel_attributes.h"
#include "channels/channel_parts.h"

#include <optional>
#include <string>
#include <string_view>

namespace veldrix::replies {

// The channel, its frequency, and its flags and tone code (what codes 1..142 stand
// for: channels/tones.h).
using ChannelLine = ChannelLineFields;

// The channel line "C007 F01465250 TF DF LN AF RF N000", every field checked;
// nullopt for anything else (an error answer, a line cut short, garbage).
std::optional<ChannelLine> ReadChannelLine(std::string_view answer);

// Channel 7's tag from "TA C 007 TOWER": the text after "TA C 007 " as it stands
// ("" when nothing follows, or only blanks: how a cleared tag reads); nullopt when the
// answer is not channel 7's tag.
std::optional<std::string> ReadTag(int channel, std::string_view answer);

// The selected channel's parts, from the answers to "LO", "DL", "RM" and "AT", each
// without its CR; nullopt for any other answer (a status word, garbage).
std::optional<bool> ReadLockout(std::string_view answer);       // "LON" / "LOF"
std::optional<ChannelDelay> ReadDelay(std::string_view answer); // "DLF", "DLN +2", "DL +2"
std::optional<ChannelMode> ReadMode(std::string_view answer);   // "RM NFM"
std::optional<bool> ReadAttenuator(std::string_view answer);    // "ATN" / "ATF"

// A line the scanner sends unasked: a squelch report, "+" or "-", without its CR.
bool IsSquelchReport(std::string_view answer);

} // namespace veldrix::replies
