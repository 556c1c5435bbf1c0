#include "monitor/tracker.h"

#include <algorithm>

namespace veldrix::monitor {

std::vector<Transmission> Tracker::feed(const Poll& poll) {
    std::vector<Transmission> ended = track(poll);
    name(poll);
    return ended;
}

void Tracker::name(const Poll& poll) {
    if (!poll.squelch) {
        return; // no valid answer: changes nothing
    }
    if (!*poll.squelch || !poll.signal || poll.signal->units == 0) {
        naming_.reset();
        return;
    }
    const long units = poll.signal->units;
    if (naming_ && naming_->units == units) {
        // Found open on the same frequency before and after: the display named that.
        const int channel = naming_->name.channel;
        for (std::optional<int>* named :
             {open_ && open_->units == units ? &open_->channel : nullptr,
              candidate_ && candidate_->units == units ? &candidate_->channel : nullptr}) {
            if (named != nullptr && !*named) {
                *named = channel;
            }
        }
        if (channel > 0 && naming_->name.tag) {
            tags_[channel] = *naming_->name.tag;
        }
    }
    naming_.reset();
    if (poll.named) {
        naming_ = Naming{units, *poll.named};
    }
}

bool Tracker::needsName(long units) const {
    const bool open = open_ && open_->units == units;
    const bool candidate = candidate_ && candidate_->units == units;
    if ((open && open_->channel) || (candidate && candidate_->channel)) {
        return false;
    }
    // A first sighting may be an SG answered as the scanner moved on: not yet.
    return (open || candidate) && !(naming_ && naming_->units == units);
}

ChannelNames Tracker::namesOf(long units, const std::optional<int>& channel) const {
    if (!channel) {
        return channels_.lookup(units);
    }
    if (*channel == 0) {
        return {};
    }
    const auto tag = tags_.find(*channel);
    return {std::to_string(*channel), tag == tags_.end() ? std::string() : tag->second};
}

std::vector<Transmission> Tracker::track(const Poll& poll) {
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
        candidate_ = Candidate{here, before, signal.units, signal.level, std::nullopt};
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
    open_ = Open{start,
                 seen,
                 std::nullopt,
                 signal.units,
                 std::max(candidate_->level, signal.level),
                 candidate_->channel};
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
    const ChannelNames names = namesOf(open_->units, open_->channel);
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
    const ChannelNames names = namesOf(open.units, open.channel);
    return Transmission{open.start.wall, end.wall,  ms,        names.channels,
                        open.units,      names.tag, open.level};
}

} // namespace veldrix::monitor
