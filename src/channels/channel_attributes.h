#pragma once
// What the scanner's channel line says of a channel besides its frequency, and the
// line itself read field by field.

#include <optional>
#include <string>
#include <string_view>

namespace veldrix {

// The flags and the tone code of a channel, as its channel line gives them.
struct ChannelAttributes {
    bool trunk = false;      // T
    bool delay = false;      // D
    bool lockout = false;    // L: skipped while scanning
    bool attenuator = false; // A
    bool record = false;     // R
    int tone = 0;            // N: the tone code as the line gives it, 0 for none

    bool operator==(const ChannelAttributes&) const = default;
};

struct ChannelLineFields {
    int channel = 0; // 1..500
    long units = 0;  // frequency in 100 Hz, 0 for an empty channel
    ChannelAttributes attributes;

    bool operator==(const ChannelLineFields&) const = default;
};

// The channel line "C007 F01465250 TF DF LN AF RF N000", every field checked:
// single blanks, each flag N or F, a channel from 1 to 500. nullopt for anything
// else (a status word, a line cut short or too long, garbage).
std::optional<ChannelLineFields> ParseChannelLine(std::string_view line);

// The channel line as the scanner answers it for these fields, the inverse of
// ParseChannelLine: "C007 F01465250 TF DF LN AF RF N000".
std::string ChannelLineText(const ChannelLineFields& fields);

// The channel a text names when it begins as a channel line does ("C007 "), whether
// or not the rest is whole: how an answer that belongs to another channel is told.
std::optional<int> ChannelLineNames(std::string_view line);

} // namespace veldrix
