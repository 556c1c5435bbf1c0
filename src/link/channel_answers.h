#pragma once
// What a channel's answers tell beyond its frequency: its flags, its tone code and
// its text tag. Used where the channels are written for other radio tools.

#include <optional>
#include <string>
#include <string_view>

namespace veldrix::replies {

struct ChannelLine {
    int channel = 0;
    long units = 0; // frequency in 100 Hz, 0 for an empty channel
    bool lockout = false;
    bool trunk = false;
    bool delay = false;
    bool attenuator = false;
    bool record = false;
    int tone = 0; // 0..999 as the line gives it; what 1..142 stand for: channels/tones.h

    bool operator==(const ChannelLine&) const = default;
};

// The channel line "C007 F01465250 TF DF LN AF RF N000", every field checked;
// nullopt for anything else (an error answer, a line cut short, garbage).
std::optional<ChannelLine> ReadChannelLine(std::string_view answer);

// Channel 7's tag from "TA C 007 TOWER": the text after "TA C 007 " as it stands
// ("" when nothing follows); nullopt when the answer is not channel 7's tag.
std::optional<std::string> ReadTag(int channel, std::string_view answer);

} // namespace veldrix::replies
