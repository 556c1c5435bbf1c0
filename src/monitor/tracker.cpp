#include "monitor/tracker.h"

#include <algorithm>

namespace veldrix::monitor {

std::vector<Transmission> Tracker::feed(const Poll& poll) {
    std::vector<Transmission> ended;
    if (!poll.squelch) {
        return ended;
    }
    // Frequency 0 is no channel the scanner could stand on: an answer from between them.
    const bool sighted = *poll.squelch && poll.signal && poll.signal->units != 0;
    if (*poll.squelch && !sighted) {
        return ended; // open on what, is not known
    }
    // The poll at its SQ, and at its last question: what the scanner was on then.
    const Sighting here{poll.ms, poll.wall};
    const Sighting seen = poll.signalMs ? Sighting{*poll.signalMs, poll.signalWall} : here;
    const std::optional<Sighting> before = previous_;
    previous_ = seen;
    if (!sighted) {
        candidate_.reset();
        if (open_) {
            if (!open_->after) {
                open_->after = here;
            }
            if (auto record = close()) {
                ended.push_back(std::move(*record));
            }
        }
        return ended;
    }
    const SignalReading& signal = *poll.signal;
    if (open_ && signal.units == open_->units) {
        open_->last = seen;
        open_->after.reset();
        open_->level = std::max(open_->level, signal.level);
        candidate_.reset();
        return ended;
    }
    if (open_ && !open_->after) {
        open_->after = seen;
    }
    if (!candidate_ || candidate_->units != signal.units) {
        candidate_ = Candidate{here, before, signal.units, signal.level};
        return ended;
    }
    // Seen twice in a row: the one under way ended before the first of the two.
    std::optional<Sighting> endBefore;
    if (open_) {
        if (auto record = close()) {
            ended.push_back(std::move(*record));
        }
        endBefore = lastEnd_;
    }
    Sighting start =
        candidate_->before
            ? Sighting{candidate_->before->ms + (candidate_->seen.ms - candidate_->before->ms) / 2,
                       Midway(candidate_->before->wall, candidate_->seen.wall)}
            : candidate_->seen;
    // One receiver hears one transmission at a time: the next begins where the last ended.
    if (endBefore && endBefore->ms > start.ms) {
        start = *endBefore;
    }
    open_ =
        Open{start, seen, std::nullopt, signal.units, std::max(candidate_->level, signal.level)};
    candidate_.reset();
    return ended;
}

std::optional<Transmission> Tracker::finish() {
    candidate_.reset();
    if (!open_) {
        return std::nullopt;
    }
    open_->after.reset(); // nothing after it is known: it ends at its last sighting
    return close();
}

std::optional<Transmission> Tracker::current() const {
    if (!open_) {
        return std::nullopt;
    }
    const ChannelNames names = channels_.lookup(open_->units);
    return Transmission{open_->start.wall, open_->last.wall, open_->last.ms - open_->start.ms,
                        names.channels,    open_->units,     names.tag,
                        open_->level};
}

std::optional<Transmission> Tracker::close() {
    const Open open = *open_;
    open_.reset();
    const Sighting end = open.after ? Sighting{open.last.ms + (open.after->ms - open.last.ms) / 2,
                                               Midway(open.last.wall, open.after->wall)}
                                    : open.last;
    lastEnd_ = end;
    const std::int64_t ms = end.ms - open.start.ms;
    if (ms < minimumMs_) {
        ++leftOut_;
        return std::nullopt;
    }
    const ChannelNames names = channels_.lookup(open.units);
    return Transmission{open.start.wall, end.wall,  ms,        names.channels,
                        open.units,      names.tag, open.level};
}

} // namespace veldrix::monitor
