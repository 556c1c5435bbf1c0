/*
 * Turns channel numbers, bank letters and search text into positions in the scanner's memory, and
 * works out what moving or placing channels would change. Index guards the array behind at and
 * set, so a number outside 1-500 throws before anything is read or written. MoveChannels and
 * PlaceChannels write nothing to an image: they return changes sorted by channel number, each with
 * the channel's full new content, for the caller to apply. FindChannel parses the query once, then
 * tests the channels in turn against it as a frequency and as text.
 */
#include "channels/memory_image.h"

#include "channels/csv_fields.h"
#include "channels/grid.h"
#include "channels/text_forms.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace veldrix {

namespace {

std::size_t Index(int channel) {
    if (channel < 1 || channel > scanner::kChannels) {
        throw std::out_of_range("channel " + std::to_string(channel) + " is outside 1-500");
    }
    return static_cast<std::size_t>(channel - 1);
}

// Changes ASCII letters only. The bytes of other UTF-8 characters pass as they are, so an accented
// letter in a tag has to match exactly.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool HoldsText(std::string_view text, std::string_view part) {
    if (part.empty() || part.size() > text.size()) {
        return false;
    }
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (std::equal(part.begin(), part.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char a, char b) { return Upper(a) == Upper(b); })) {
            return true;
        }
    }
    return false;
}

// The query as a frequency: its text for a match at the start, and its grid point.
struct FrequencyQuery {
    std::string text;
    long gridUnits = 0;
};

std::optional<FrequencyQuery> AsFrequency(std::string_view query) {
    const std::optional<double> mhz = csv_fields::StrictDecimal(query);
    if (!mhz || *mhz <= 0) {
        return std::nullopt;
    }
    const GridPoint point = RoundToGrid(*mhz);
    // Rounded, not truncated: a product such as 154.43 * 10000 may land just under the whole
    // number in a double, and cutting it off would lose a unit.
    return FrequencyQuery{std::string(csv_fields::TrimBlanks(query)),
                          std::lround(point.mhz * scanner::kUnitsPerMHz)};
}

bool Matches(const MemoryChannel& channel, std::string_view query,
             const std::optional<FrequencyQuery>& frequency) {
    if (frequency && !channel.empty()) {
        const std::string shown = FourDecimalUnits(channel.units);
        // The text test lets "155.2" find 155.2500. A query with more than four decimals can't
        // begin the shown text, so as a frequency it matches only through its grid point.
        if (shown.rfind(frequency->text, 0) == 0 || channel.units == frequency->gridUnits) {
            return true;
        }
    }
    // Reached by empty channels and by numeric queries too, so "155" also finds a tag that holds
    // those digits.
    return HoldsText(channel.tag, query);
}

} // namespace

int BankOf(int channel) {
    // Channel 50 has index 49 and falls in bank 0; channel 51 has index 50 and starts bank 1.
    return static_cast<int>(Index(channel)) / kBankChannels;
}

char BankLetter(int bank) {
    return static_cast<char>('A' + bank);
}

std::optional<int> BankNamed(std::string_view text) {
    text = csv_fields::TrimBlanks(text);
    if (text.size() != 1) {
        return std::nullopt;
    }
    const int bank = Upper(text[0]) - 'A';
    // Characters before "A" give a negative number and those after "J" give 10 or more, so both
    // are refused here.
    if (bank < 0 || bank >= kBanks) {
        return std::nullopt;
    }
    return bank;
}

int FirstOfBank(int bank) {
    return bank * kBankChannels + 1;
}

int LastOfBank(int bank) {
    return (bank + 1) * kBankChannels;
}

const MemoryChannel& MemoryImage::at(int channel) const {
    return channels_[Index(channel)];
}

void MemoryImage::set(int channel, MemoryChannel value) {
    channels_[Index(channel)] = std::move(value);
}

int MemoryImage::programmedCount() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const MemoryChannel& c) { return !c.empty(); }));
}

// Moving 3 and 5 to 4 shows the steps: the targets are 4 and 5, only 3 is left, and only 4 is
// displaced. The changes are then 3 from old 4, 4 from old 3, and 5 from itself. Contents are read
// from the unchanged image, so overlapping ranges can't overwrite each other.
std::optional<std::vector<ChannelChange>> MoveChannels(const MemoryImage& image,
                                                       std::vector<int> channels, int to) {
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    const int count = static_cast<int>(channels.size());
    if (count == 0 || to < 1 || to + count - 1 > scanner::kChannels) {
        return std::nullopt;
    }
    // Called only for its throw. A destination that does not fit has already returned nullopt by
    // now, whatever the channel numbers are.
    for (int channel : channels) {
        Index(channel);
    }
    const std::set<int> moved(channels.begin(), channels.end());
    std::vector<int> left;      // places the moved ones leave, in order
    std::vector<int> displaced; // channels in the way, in order
    for (int channel : channels) {
        if (channel < to || channel >= to + count) {
            left.push_back(channel);
        }
    }
    for (int target = to; target < to + count; ++target) {
        if (moved.count(target) == 0) {
            displaced.push_back(target);
        }
    }
    std::vector<ChannelChange> changes;
    for (int i = 0; i < count; ++i) {
        changes.push_back({to + i, image.at(channels[static_cast<std::size_t>(i)])});
    }
    // Both lists have the same length: with duplicates removed, each holds count less the moved
    // channels already inside the target range. That makes left[i] valid for every displaced
    // channel.
    for (std::size_t i = 0; i < displaced.size(); ++i) {
        changes.push_back({left[i], image.at(displaced[i])});
    }
    std::sort(changes.begin(), changes.end(),
              [](const ChannelChange& a, const ChannelChange& b) { return a.channel < b.channel; });
    return changes;
}

Placed PlaceChannels(const std::vector<ChannelChange>& channels, const Placement& placement) {
    Placed placed;
    if (channels.empty()) {
        placed.problem = "the list gives no channel";
        return placed;
    }
    int lowest = scanner::kChannels;
    int highest = 1;
    for (const ChannelChange& change : channels) {
        lowest = std::min(lowest, change.channel);
        highest = std::max(highest, change.channel);
    }
    const int span = highest - lowest + 1;
    const std::string spans =
        "the list spans " + std::to_string(span) + (span == 1 ? " channel" : " channels") + " (" +
        std::to_string(lowest) + (span == 1 ? "" : "-" + std::to_string(highest)) + ")";
    int first = lowest;
    switch (placement.kind) {
    case Placement::Kind::OwnChannels:
        break;
    case Placement::Kind::FromChannel:
        first = placement.channel;
        if (first < 1 || first + span - 1 > scanner::kChannels) {
            placed.problem = spans + ": from channel " + std::to_string(first) +
                             " it would pass channel " + std::to_string(scanner::kChannels);
            return placed;
        }
        break;
    case Placement::Kind::IntoBank:
        first = FirstOfBank(placement.bank);
        // The span decides, not how many channels there are: 1 and 60 alone span 60 and are
        // refused, because the gap between them is kept.
        if (span > kBankChannels) {
            placed.problem = spans + ": bank " + std::string(1, BankLetter(placement.bank)) + " (" +
                             std::to_string(first) + "-" +
                             std::to_string(LastOfBank(placement.bank)) + ") holds " +
                             std::to_string(kBankChannels);
            return placed;
        }
        break;
    }
    for (const ChannelChange& change : channels) {
        // Channels 10 and 12 into bank B have lowest 10 and first 51, so they land on 51 and 53.
        // With OwnChannels first equals lowest and nothing shifts.
        placed.changes.push_back({change.channel - lowest + first, change.after});
    }
    std::sort(placed.changes.begin(), placed.changes.end(),
              [](const ChannelChange& a, const ChannelChange& b) { return a.channel < b.channel; });
    return placed;
}

std::optional<int> FindChannel(const MemoryImage& image, std::string_view query, int after) {
    if (csv_fields::TrimBlanks(query).empty()) {
        return std::nullopt;
    }
    const std::optional<FrequencyQuery> frequency = AsFrequency(query);
    const std::string_view text = csv_fields::TrimBlanks(query);
    for (int step = 1; step <= scanner::kChannels; ++step) {
        // Step 1 from 500 gives 1000 % 500 + 1 = 1, the wrap. Step 500 comes back to `after`
        // itself, so that channel is tested last.
        const int channel = (after + step - 1 + scanner::kChannels) % scanner::kChannels + 1;
        if (Matches(image.at(channel), text, frequency)) {
            return channel;
        }
    }
    return std::nullopt;
}

} // namespace veldrix
