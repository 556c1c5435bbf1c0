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

#include "monitor/channel_index.h"
#include "monitor/poll_answers.h"
#include "monitor/transmission.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace veldrix::monitor {

struct Poll {
    std::int64_t ms = 0;                 // monotonic, when SQ went out
    Stamp wall;                          // the wall clock then
    std::optional<bool> squelch;         // nullopt: no valid answer
    std::optional<SignalReading> signal; // nullopt: not asked, or no valid answer
    // When SG went out, where it was asked.
    std::optional<std::int64_t> signalMs;
    Stamp signalWall;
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
    };
    struct Candidate {
        Sighting seen;
        std::optional<Sighting> before; // the poll before it
        long units = 0;
        int level = 0;
    };

    // The one under way as a record, ended as the rules above say; nullopt when it
    // is shorter than the minimum.
    std::optional<Transmission> close();

    ChannelIndex channels_;
    std::int64_t minimumMs_;
    std::optional<Open> open_;
    std::optional<Candidate> candidate_;
    std::optional<Sighting> previous_; // the last poll with a valid answer
    Sighting lastEnd_;                 // where the last one closed ended
    int leftOut_ = 0;
};

} // namespace veldrix::monitor
