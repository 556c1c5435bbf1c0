#pragma once
// From the monitor's polls to the transmissions the scanner heard.
//
// Each poll asks SQ, and SG while the squelch is open. A frequency counts only once
// two polls in a row have found the squelch open on it: a single sighting may be an
// SG answered just after the scanner moved on, so it is neither recorded nor does it
// end the transmission under way. SQ says the squelch is open at its own time, SG what
// the scanner is on at its time, a little later. A transmission starts halfway between
// the poll before its first sighting and that sighting's SQ, and ends halfway between
// the SG of its last sighting and the poll after it (at that SG where there is no such
// poll), so each end is within one polling period of the truth, about half of one
// when polls are evenly spaced. A poll without a valid answer changes nothing.
//
// Without a channel table the display names the channel: what it named after one SG
// counts only when the next poll's SG finds the squelch open on the same frequency, so
// that the scanner cannot have moved on in between. A transmission so named is
// recorded under that channel, with the tag the display showed for it (asked once per
// channel); one that was never so named falls back to the table.

#include "monitor/channel_index.h"
#include "monitor/poll_answers.h"
#include "monitor/transmission.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::monitor {

// What the scanner's display named after SG: the channel it stands on (0: none shown)
// and, where it was asked, the tag on its first line (UTF-8, trailing blanks left out).
struct DisplayName {
    int channel = 0;
    std::optional<std::string> tag;

    bool operator==(const DisplayName&) const = default;
};

struct Poll {
    std::int64_t ms = 0;                 // monotonic, when SQ went out
    Stamp wall;                          // the wall clock then
    std::optional<bool> squelch;         // nullopt: no valid answer
    std::optional<SignalReading> signal; // nullopt: not asked, or no valid answer
    // When SG went out, where it was asked.
    std::optional<std::int64_t> signalMs;
    Stamp signalWall;
    // Asked after SG, where the channel is not known from a table.
    std::optional<DisplayName> named;
};

class Tracker {
public:
    // `minimumMs`: transmissions shorter than this are left out (and counted).
    Tracker(ChannelIndex channels, std::int64_t minimumMs = 0)
        : channels_(std::move(channels)), minimumMs_(minimumMs) {}

    // The transmissions this poll ended, in order (a new frequency can end one).
    std::vector<Transmission> feed(const Poll& poll);
    // Ends the one under way, if any, at its last sighting.
    std::optional<Transmission> finish();

    // The transmission under way: frequency, level so far; nullopt when none.
    std::optional<Transmission> current() const;
    // Transmissions left out for being shorter than the minimum.
    int leftOut() const { return leftOut_; }

    // Whether a poll whose SG found `units` should ask the display for its channel: an
    // earlier poll found it too (a single sighting is not yet a transmission), nothing on
    // that frequency is named yet, nor waits for the next poll to confirm it.
    bool needsName(long units) const;
    // Whether the tag of `channel` is known from the display.
    bool knowsTag(int channel) const { return tags_.count(channel) > 0; }

private:
    struct Sighting {
        std::int64_t ms = 0;
        Stamp wall;
    };
    struct Open {
        Sighting start;
        Sighting last;
        std::optional<Sighting> after; // the first poll after `last` that did not see it
        long units = 0;
        int level = 0;
        std::optional<int> channel; // as the display named it; 0: none shown
    };
    struct Candidate {
        Sighting seen;
        std::optional<Sighting> before; // the poll before it
        long units = 0;
        int level = 0;
        std::optional<int> channel;
    };
    // What the display named at the last poll, on the frequency its SG found.
    struct Naming {
        long units = 0;
        DisplayName name;
    };

    std::vector<Transmission> track(const Poll& poll);
    void name(const Poll& poll);
    // The one under way as a record, ended as the rules above say; nullopt when it
    // is shorter than the minimum.
    std::optional<Transmission> close();
    // What `units` is recorded under: the channel the display named, else the table's.
    ChannelNames namesOf(long units, const std::optional<int>& channel) const;

    ChannelIndex channels_;
    std::int64_t minimumMs_;
    std::optional<Open> open_;
    std::optional<Candidate> candidate_;
    std::optional<Sighting> previous_; // the last poll with a valid answer
    Sighting lastEnd_;                 // where the last one closed ended
    int leftOut_ = 0;
    std::optional<Naming> naming_;    // waiting for the next poll to confirm it
    std::map<int, std::string> tags_; // channel: tag, as the display showed them
};

} // namespace veldrix::monitor
