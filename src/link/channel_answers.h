#pragma once
// What a channel's answers tell beyond its frequency: its flags, its tone code and
// its text tag. Used where the channels are written for other radio tools.

#include "channels/channel_attributes.h"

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
// ("" when nothing follows); nullopt when the answer is not channel 7's tag.
std::optional<std::string> ReadTag(int channel, std::string_view answer);

} // namespace veldrix::replies
