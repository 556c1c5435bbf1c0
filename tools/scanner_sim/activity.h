#pragma once
// What is on the air around the simulated scanner: transmissions, each on the
// frequency of one memory channel, from a schedule or made up from a seed.

#include "channels/scanner.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veldrix::sim {

struct Channel;
using Memory = std::array<Channel, scanner::kChannels>;

// A station on the air on channel `channel`'s frequency, as strong as `level`
// (the raw level SG reports, 0-255), from `startMs` to `endMs` on the simulator's clock.
struct Transmission {
    int channel = 1;
    int level = 0;
    double startMs = 0;
    double endMs = 0;

    bool operator==(const Transmission&) const = default;
};

// A schedule file: one transmission a line, "CHANNEL LEVEL START END", the times in
// seconds since the simulator started (decimals allowed), blanks, tabs or commas
// between the fields; blank lines and lines starting with '#' are skipped. The
// transmissions in order of their start, or the first fault with its line number.
std::variant<std::vector<Transmission>, std::string> ParseActivity(std::string_view text);

// The transmissions in order of their start: a schedule, or an endless random one.
class Activity {
public:
    Activity() = default; // nothing on the air
    static Activity Scheduled(std::vector<Transmission> schedule);
    // A new start every 1 to 20 s, each lasting 0.5 to 30 s (evenly on a log scale),
    // at a level of 20 to 255, on one of the channels programmed when it starts.
    static Activity Random(std::uint64_t seed);

    // The next transmission, nullopt when none comes any more. `memory` is the
    // scanner's as it stands, for the random choice of a channel.
    std::optional<Transmission> next(const Memory& memory);

private:
    std::vector<Transmission> schedule_;
    std::size_t at_ = 0;
    bool random_ = false;
    std::mt19937_64 rng_;
    double lastStartMs_ = 0;
};

} // namespace veldrix::sim
