/*
 * Runs a receiver forward in virtual time against the transmissions an activity yields.
 * advanceTo() moves the clock from one due moment to the next, and happen() brings all state up to
 * that moment in a fixed order: transmissions start and end, the scan mode changes, listen() opens
 * or closes the squelch, noteStand() records a new stand. Memory and manual position are not kept
 * but passed in, so after either changes, settle() must run for the receiver to follow. Results
 * gather in events_ and stands_ until takeEvents() and takeStands() empty them.
 */
#include "scan_model.h"

#include "scanner_core.h"

#include <algorithm>
#include <cstdio>

namespace veldrix::sim {

namespace {

// As a due time, infinity loses every std::min in nextEventMs() and is never <= now_.
constexpr double kNever = std::numeric_limits<double>::infinity();

// Channel numbers start at 1. The 0 that stands for "no channel" must not get here: it would wrap
// to a huge index.
const Channel& At(const Memory& memory, int number) {
    return memory[static_cast<std::size_t>(number - 1)];
}

bool Scannable(const Channel& channel) {
    return channel.frequency != 0 && !channel.lockout;
}

} // namespace

const char* EventDirection(ScanEvent::Kind kind) {
    return kind == ScanEvent::Kind::Heard ? "heard" : "air";
}

std::string EventText(const ScanEvent& event) {
    char text[128];
    if (event.kind == ScanEvent::Kind::Heard) {
        std::snprintf(text, sizeof text, "C%03d F%08ld S%03d %.3f %.3f", event.channel,
                      event.frequency, event.level, event.fromMs, event.toMs);
    } else {
        std::snprintf(text, sizeof text, "C%03d S%03d %.3f %.3f %s", event.channel, event.level,
                      event.fromMs, event.toMs, event.heard ? "heard" : "missed");
    }
    return text;
}

// Reads back what EventText() writes for Heard events; lines that don't parse are skipped.
std::vector<ScanEvent> HeardOfLog(std::string_view log) {
    std::vector<ScanEvent> heard;
    const std::string_view marker = " heard ";
    while (!log.empty()) {
        const std::size_t end = log.find('\n');
        const std::string_view record = log.substr(0, end);
        log = end == std::string_view::npos ? std::string_view{} : log.substr(end + 1);
        // "<blanks><ms> heard C007 F01465200 S128 1234.567 5678.901"
        const std::size_t at = record.find(marker);
        // Nothing but blanks, digits and dots may precede the marker, so " heard " inside the text
        // of some other record doesn't count.
        if (at == std::string_view::npos || record.find_first_not_of(" 0123456789.") != at + 1) {
            continue;
        }
        // sscanf needs a terminated string, which a view into the log is not.
        const std::string text(record.substr(at + marker.size()));
        ScanEvent event;
        if (std::sscanf(text.c_str(), "C%d F%ld S%d %lf %lf", &event.channel, &event.frequency,
                        &event.level, &event.fromMs, &event.toMs) == 5) {
            heard.push_back(event);
        }
    }
    return heard;
}

// Drops the old activity's waiting transmission; those already on the air stay until their own
// end.
void ScanModel::setActivity(Activity activity) {
    activity_ = std::move(activity);
    pending_.reset();
    activityEnded_ = false;
}

void ScanModel::pull(const Memory& memory) {
    // Keeps at most one transmission waiting, and doesn't ask an activity again once it has
    // returned nothing.
    if (!pending_ && !activityEnded_) {
        pending_ = activity_.next(memory);
        activityEnded_ = !pending_; // the activity has ended
    }
}

// Receiving needs no deadline of its own: it ends with a transmission, whose end is counted here.
double ScanModel::nextEventMs() const {
    double next = pending_ ? pending_->startMs : kNever;
    for (const OnAir& on : onAir_) {
        next = std::min(next, on.transmission.endMs);
    }
    if (mode_ == Mode::Stepping) {
        next = std::min(next, stepAtMs_);
    } else if (mode_ == Mode::Holding) {
        next = std::min(next, holdUntilMs_);
    }
    return next;
}

void ScanModel::advanceTo(double ms, const Memory& memory, ManualPosition manual) {
    if (ms > now_) {
        for (;;) {
            pull(memory);
            const double next = nextEventMs();
            if (next > ms) {
                break;
            }
            // A new activity may yield a start that is already past; the clock must not run back
            // to it.
            now_ = std::max(now_, next);
            happen(memory, manual);
        }
        now_ = ms;
    }
    // Runs even when the clock did not move, so a changed memory or manual position is still
    // picked up.
    happen(memory, manual);
}

void ScanModel::settle(const Memory& memory, ManualPosition manual) {
    happen(memory, manual);
}

void ScanModel::commandHeard() {
    if (mode_ == Mode::Stepping) {
        // With the defaults a channel lasts 1000 / 100 = 10 ms, and one command stretches that to
        // 20 ms.
        stepAtMs_ += settings_.holdPerCommandMs;
    }
}

void ScanModel::startScan(int from, const Memory& memory, ManualPosition manual) {
    if (scanning()) {
        return;
    }
    mode_ = Mode::Stepping;
    // The first step lands on `from` itself when it can be scanned.
    at_ = std::clamp(from, 1, scanner::kChannels) - 1;
    // Due at once, so the happen() below already takes the first step.
    stepAtMs_ = now_;
    happen(memory, manual);
}

// The squelch is left as it is; the next happen() compares it with the manual position and goes on
// with the same record if channel and frequency match.
int ScanModel::stopScan() {
    const int on = scanning() ? at_ : 0;
    mode_ = Mode::Manual;
    at_ = 0;
    stepAtMs_ = kNever;
    holdUntilMs_ = kNever;
    noteStand();
    return on;
}

Stand ScanModel::stand() const {
    switch (mode_) {
    case Mode::Stepping:
        return Stand::Stepping;
    case Mode::Receiving:
        return Stand::Receiving;
    case Mode::Holding:
        return Stand::Holding;
    case Mode::Manual:
        break;
    }
    return Stand::Manual;
}

int ScanModel::namedChannel() const {
    switch (mode_) {
    case Mode::Receiving:
    case Mode::Holding:
        return at_;
    case Mode::Stepping:
        switch (settings_.between) {
        case BetweenChannels::Passing:
            return at_;
        case BetweenChannels::Last:
            return lastStop_;
        case BetweenChannels::Nothing:
            return 0;
        }
        break;
    case Mode::Manual:
        break;
    }
    return 0;
}

// Steps between channels count as channel 0, so they add no entry, and repeated calls without a
// change add none either.
void ScanModel::noteStand() {
    const Stand now = stand();
    const int channel = now == Stand::Receiving || now == Stand::Holding ? at_ : 0;
    if (now != standing_.stand || channel != standing_.channel) {
        standing_ = {now_, now, channel};
        stands_.push_back(standing_);
    }
}

std::vector<StandChange> ScanModel::takeStands() {
    std::vector<StandChange> taken;
    taken.swap(stands_);
    return taken;
}

void ScanModel::happen(const Memory& memory, ManualPosition manual) {
    pull(memory);
    while (pending_ && pending_->startMs <= now_) {
        onAir_.push_back({*pending_, false});
        pending_.reset();
        pull(memory);
    }
    // What the receiver heard of a transmission ends before the transmission's own record.
    std::vector<ScanEvent> gone;
    for (auto it = onAir_.begin(); it != onAir_.end();) {
        if (it->transmission.endMs > now_) {
            ++it;
            continue;
        }
        const Transmission& t = it->transmission;
        // Held back until listen() has run, since that may still close the Heard record that
        // belongs first.
        gone.push_back(
            {ScanEvent::Kind::OffAir, t.channel, 0, t.level, t.startMs, t.endMs, it->heard});
        it = onAir_.erase(it);
    }
    switch (mode_) {
    case Mode::Stepping:
        if (stepAtMs_ <= now_) {
            step(memory);
        }
        break;
    case Mode::Receiving:
        // Also true when the channel's frequency was changed under a running reception, not just
        // when the signal ended.
        if (levelOn(At(memory, at_).frequency, memory) < 0) {
            if (At(memory, at_).delay) {
                mode_ = Mode::Holding;
                holdUntilMs_ = now_ + kDelayHoldMs;
            } else {
                mode_ = Mode::Stepping;
                // The step itself comes with the next happen(), which the loop in advanceTo()
                // reaches at this same time.
                stepAtMs_ = now_;
            }
        }
        break;
    case Mode::Holding:
        // Tested before the deadline, so a signal returning exactly as the hold runs out keeps the
        // channel.
        if (levelOn(At(memory, at_).frequency, memory) >= 0) {
            mode_ = Mode::Receiving;
        } else if (holdUntilMs_ <= now_) {
            mode_ = Mode::Stepping;
            stepAtMs_ = now_;
        }
        break;
    case Mode::Manual:
        break;
    }
    listen(memory, manual);
    events_.insert(events_.end(), gone.begin(), gone.end());
    noteStand();
}

void ScanModel::step(const Memory& memory) {
    const double dwellMs = 1000.0 / settings_.channelsPerSecond;
    // Set before the search, so that the next step lies ahead even when no channel can be scanned;
    // otherwise advanceTo() would loop at one moment forever.
    stepAtMs_ = now_ + dwellMs;
    for (int k = 1; k <= scanner::kChannels; ++k) {
        // Wraps within 1 to kChannels and tries the current channel last. With 500 channels, at_ =
        // 500 and k = 1 give 1000 % 500 + 1 = 1; at_ = 0 also starts at 1.
        const int number = (at_ - 1 + k + scanner::kChannels) % scanner::kChannels + 1;
        if (!Scannable(At(memory, number))) {
            continue;
        }
        at_ = number;
        if (levelOn(At(memory, number).frequency, memory) >= 0) {
            mode_ = Mode::Receiving;
            lastStop_ = number;
            stepAtMs_ = kNever;
        }
        return;
    }
    at_ = 0; // nothing to scan: it looks again after a dwell
}

// Matches by frequency, so a transmission is also received on another channel programmed to the
// same one. Level 0 is still a signal; only -1 means none.
int ScanModel::levelOn(long frequency, const Memory& memory) const {
    int level = -1;
    // Unprogrammed channels share frequency 0 and would otherwise match each other.
    if (frequency == 0) {
        return level;
    }
    for (const OnAir& on : onAir_) {
        const Transmission& t = on.transmission;
        if (t.startMs <= now_ && now_ < t.endMs && At(memory, t.channel).frequency == frequency) {
            level = std::max(level, t.level);
        }
    }
    return level;
}

// While stepping or holding, frequency stays 0, which closes the squelch.
void ScanModel::listen(const Memory& memory, ManualPosition manual) {
    int channel = 0;
    long frequency = 0;
    if (mode_ == Mode::Receiving) {
        channel = at_;
        frequency = At(memory, at_).frequency;
    } else if (mode_ == Mode::Manual) {
        channel = manual.channel;
        frequency = manual.frequency;
    }
    const int level = levelOn(frequency, memory);
    const bool open = level >= 0;
    // A move to another channel or frequency splits the record, even if a signal is there too: the
    // old one ends and a new one starts at now_.
    if (open_ && (!open || frequency != hearing_.frequency || channel != hearing_.channel)) {
        closeHeard();
    }
    if (!open) {
        return;
    }
    if (!open_) {
        open_ = true;
        hearing_ = ScanEvent{ScanEvent::Kind::Heard, channel, frequency, level, now_, now_, false};
    }
    // The record keeps the strongest level met while it was open.
    hearing_.level = std::max(hearing_.level, level);
    for (OnAir& on : onAir_) {
        if (At(memory, on.transmission.channel).frequency == frequency) {
            on.heard = true;
        }
    }
}

void ScanModel::closeHeard() {
    hearing_.toMs = now_;
    events_.push_back(hearing_);
    open_ = false;
}

SignalReport ScanModel::signal(const Memory& memory, ManualPosition manual) const {
    switch (mode_) {
    case Mode::Receiving: {
        const long frequency = At(memory, at_).frequency;
        // The -1 for "no signal" is reported as level 0.
        return {std::max(levelOn(frequency, memory), 0), frequency};
    }
    case Mode::Holding:
        return {0, At(memory, at_).frequency};
    case Mode::Stepping:
        switch (settings_.between) {
        case BetweenChannels::Passing:
            return {0, at_ > 0 ? At(memory, at_).frequency : 0};
        case BetweenChannels::Last:
            return {0, lastStop_ > 0 ? At(memory, lastStop_).frequency : 0};
        case BetweenChannels::Nothing:
            return {0, 0};
        }
        break;
    case Mode::Manual:
        return {std::max(levelOn(manual.frequency, memory), 0), manual.frequency};
    }
    return {};
}

std::vector<ScanEvent> ScanModel::takeEvents() {
    std::vector<ScanEvent> taken;
    taken.swap(events_);
    return taken;
}

// Call before the last takeEvents(), or the reception still open is missing from it. Transmissions
// still on the air get no OffAir record.
void ScanModel::finish() {
    if (open_) {
        closeHeard();
    }
}

} // namespace veldrix::sim
