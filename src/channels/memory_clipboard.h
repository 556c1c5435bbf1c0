#pragma once
// Channels as tab-separated text, the form spreadsheets copy and paste: a header row
// naming the columns, then a row per channel, each line ended by LF.
//
//   Channel  Bank  Frequency  Step  Mode  Tag  Lockout  Delay  Attenuator  Tone  Trunk  Record
//   7        A     146.5250   5K    AUTO  FIRE off      +2     off         88.5 Hz off  off
//
// Pasted text is read by its header's names, so a spreadsheet may leave out or move
// columns; without a header, one column is read as frequencies, and the full set of
// columns in the order above as a copy gives them. Any bad cell refuses the paste
// whole, each with its row and why.

#include "channels/memory_image.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// The rows of `channels`, in the order given, under the header row.
std::string ChannelRowsText(const MemoryImage& image, const std::vector<int>& channels);

// What a pasted row sets; nullopt for a column the paste does not give.
struct PastedRow {
    int row = 0; // the row of the text, counted from 1 with the header
    std::optional<long> units;
    std::optional<std::string> tag;
    std::optional<bool> lockout;
    std::optional<ChannelDelay> delay;
    std::optional<bool> attenuator;
    std::optional<int> tone;
    std::optional<ChannelMode> mode;
};

struct PastedRows {
    std::vector<PastedRow> rows;       // blank rows left out; empty when refused
    std::vector<std::string> problems; // "row 3: ..."; any refuses the paste
    std::vector<std::string> notes;    // frequencies moved onto their grid, columns not taken
    bool refused() const { return !problems.empty(); }
};

PastedRows ReadPastedRows(std::string_view text);

// `channel` with what `row` sets.
MemoryChannel Pasted(MemoryChannel channel, const PastedRow& row);

} // namespace veldrix
