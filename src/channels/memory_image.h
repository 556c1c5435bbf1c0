#pragma once
// The scanner's memory as an editor holds it: all 500 channels, each with every part
// the scanner keeps, in its 10 banks of 50. A channel's place is its number: nothing
// here reorders the channels but a move, which says where each one went.

#include "channels/channel_parts.h"
#include "channels/scanner.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// One channel. The empty channel (frequency 0, no tag, every flag off, no tone, the
// band's mode) is what a cleared channel holds.
struct MemoryChannel {
    long units = 0;  // frequency in 100 Hz, on a grid and in the receiver's bands; 0: empty
    std::string tag; // UTF-8, within the tag rules (channels/channel_names.h)
    bool lockout = false;
    ChannelDelay delay;
    bool attenuator = false;
    int tone = 0; // the tone code (channels/tones.h), 0 for none
    ChannelMode mode = ChannelMode::Auto;
    // Read from the scanner, never programmed: shown, kept, not edited.
    bool trunk = false;
    bool record = false;

    bool empty() const { return units == 0; }
    bool operator==(const MemoryChannel&) const = default;
};

inline constexpr int kBanks = 10;
inline constexpr int kBankChannels = scanner::kChannels / kBanks; // 50
static_assert(kBanks * kBankChannels == scanner::kChannels);

// Banks are numbered 0..9 and named "A".."J".
int BankOf(int channel);
char BankLetter(int bank);
std::optional<int> BankNamed(std::string_view text); // "C" or "c" -> 2
int FirstOfBank(int bank);
int LastOfBank(int bank);

class MemoryImage {
public:
    // Channels 1..500; any other number is a caller's fault and throws std::out_of_range.
    const MemoryChannel& at(int channel) const;
    void set(int channel, MemoryChannel value);

    // Channels that hold a frequency.
    int programmedCount() const;
    bool operator==(const MemoryImage&) const = default;

private:
    std::array<MemoryChannel, scanner::kChannels> channels_{};
};

// A channel's new content, for changes made as one step (and undone as one).
struct ChannelChange {
    int channel = 0;
    MemoryChannel after;
};

// Moves `channels` (any of 1..500, each once, in any order) so that, taken in the
// order of their numbers, they land on `to`, `to`+1, ...; the channels found there
// that are not among them go to the places the moved ones left, in order. Nothing
// is lost: the result is a change of places. nullopt when the last would pass 500.
std::optional<std::vector<ChannelChange>> MoveChannels(const MemoryImage& image,
                                                       std::vector<int> channels, int to);

// Where the channels of a list go in the memory.
struct Placement {
    enum class Kind {
        OwnChannels, // each at the number the list gives it
        FromChannel, // the lowest at `channel`
        IntoBank,    // the lowest at the first channel of `bank`, all inside the bank
    };
    Kind kind = Kind::OwnChannels;
    int channel = 1;
    int bank = 0;
};

struct Placed {
    std::vector<ChannelChange> changes; // by channel; empty when it does not fit
    std::string problem;                // why not, in words
};

// `channels` (by their own numbers) moved together, the gaps between them kept.
//   channels 1, 2, 5 from channel 101: 101, 102, 105
//   channels 1-60 into bank C: refused, bank C (101-150) holds 50
Placed PlaceChannels(const std::vector<ChannelChange>& channels, const Placement& placement);

// The next channel after `after` (wrapping round past 500) whose frequency or tag
// matches `query`: a frequency in MHz matches a channel whose four-decimal text begins
// with it or that lies at the query moved onto its grid; any text matches a tag that
// holds it, case aside. nullopt when none does or the query is blank.
std::optional<int> FindChannel(const MemoryImage& image, std::string_view query, int after);

} // namespace veldrix
