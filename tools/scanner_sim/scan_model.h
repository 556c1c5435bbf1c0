#pragma once
// The receiver of the simulated scanner in time: where it listens (a channel or a
// tuned frequency, or its scan through the memory), whether its squelch is open,
// and what it heard. Pure: the caller tells it the time and the memory.
//
// While it scans it steps through the programmed channels that are not locked out,
// at its pace, and stops on one whose frequency carries a transmission; it stays
// while the transmission lasts, and for kDelayHoldMs more when the channel's delay
// flag is on (a transmission coming back meanwhile is heard again at once).

#include "activity.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::sim {

// How long the scanner stays on a channel with its delay flag after the signal went.
inline constexpr double kDelayHoldMs = 2000;

// What SG names while the scan passes between channels, where no signal is.
enum class BetweenChannels {
    Passing, // the frequency of the channel it passes at that moment
    Last,    // the frequency of the channel it last stopped on
    Nothing, // frequency 0
};

// Not known of the real scanner; each default is the harder case for a client.
struct ScanSettings {
    double channelsPerSecond = 100;
    // Each command the scanner answers holds its scan this much longer on a channel.
    double holdPerCommandMs = 10;
    BetweenChannels between = BetweenChannels::Passing;

    bool operator==(const ScanSettings&) const = default;
};

// Where the receiver listens when it does not scan: on a memory channel, or on the
// frequency tuned with RF (channel 0). `frequency` in 100 Hz, 0 for nothing.
struct ManualPosition {
    int channel = 0;
    long frequency = 0;
};

// What SG reports: the raw level and the frequency in 100 Hz.
struct SignalReport {
    int level = 0;
    long frequency = 0;
};

// What the receiver heard: its squelch open on `frequency` (on `channel`, 0 when
// tuned), at `level` at most, from `fromMs` to `toMs`. Or, for a transmission that
// went off the air: whether it was heard at all.
struct ScanEvent {
    enum class Kind { Heard, OffAir };
    Kind kind = Kind::Heard;
    int channel = 0;
    long frequency = 0; // Heard only
    int level = 0;
    double fromMs = 0;
    double toMs = 0;
    bool heard = false; // OffAir only

    bool operator==(const ScanEvent&) const = default;
};

// The traffic log's direction and text of an event:
//   heard "C007 F01465200 S128 1234.567 5678.901"
//   air   "C007 S128 1200.000 5678.901 heard"  (or "missed")
const char* EventDirection(ScanEvent::Kind kind);
std::string EventText(const ScanEvent& event);
// Every heard record of a whole traffic log, in the order written.
std::vector<ScanEvent> HeardOfLog(std::string_view log);

// Where the receiver stands: manual (on a channel or a tuned frequency, as the caller
// has it), stepping through the channels, receiving on one, or holding on it after the
// signal went (the delay).
enum class Stand { Manual, Stepping, Receiving, Holding };

// The receiver came to stand otherwise at `ms`: `channel` is the one it receives or
// holds on (0 while stepping or manual).
struct StandChange {
    double ms = 0;
    Stand stand = Stand::Manual;
    int channel = 0;

    bool operator==(const StandChange&) const = default;
};

class ScanModel {
public:
    void configure(const ScanSettings& settings) { settings_ = settings; }
    void setActivity(Activity activity);

    // Time passes to `ms` (a time before the last one changes nothing). `manual` is
    // where the receiver listens when it does not scan.
    void advanceTo(double ms, const Memory& memory, ManualPosition manual);
    // After a command: the receiver may listen elsewhere now.
    void settle(const Memory& memory, ManualPosition manual);
    // A command came in: with a hold per command, the scan waits on its channel.
    void commandHeard();

    // SCAN: from channel `from` on (1-500). Scanning already: nothing changes.
    void startScan(int from, const Memory& memory, ManualPosition manual);
    // Leaves the scan; the channel it stood on (0 when none, or not scanning).
    int stopScan();
    bool scanning() const { return mode_ != Mode::Manual; }
    // The channel the scan stands on or passes; 0 when none.
    int scanChannel() const { return at_; }
    Stand stand() const;
    // The channel whose frequency SG names while scanning (as `between` says between
    // channels); 0 when none, and in manual mode.
    int namedChannel() const;
    // The changes of stand since the last call, in order; a step to the next channel
    // is none.
    std::vector<StandChange> takeStands();

    bool squelchOpen() const { return open_; }
    SignalReport signal(const Memory& memory, ManualPosition manual) const;

    // The events since the last call, in the order they ended.
    std::vector<ScanEvent> takeEvents();
    // Closes what the receiver hears now as heard up to now (the simulator stops).
    void finish();

private:
    enum class Mode { Manual, Stepping, Receiving, Holding };
    struct OnAir {
        Transmission transmission;
        bool heard = false;
    };

    // Takes the next transmission from the activity once the last one has started.
    void pull(const Memory& memory);
    double nextEventMs() const;
    void happen(const Memory& memory, ManualPosition manual);
    void step(const Memory& memory);
    // The strongest level on `frequency` now; -1 when nothing is on it.
    int levelOn(long frequency, const Memory& memory) const;
    void listen(const Memory& memory, ManualPosition manual);
    void closeHeard();
    void noteStand();

    ScanSettings settings_;
    Activity activity_;
    std::optional<Transmission> pending_; // the next to start
    bool activityEnded_ = false;          // it has no more
    std::vector<OnAir> onAir_;
    double now_ = 0;

    Mode mode_ = Mode::Manual;
    int at_ = 0;       // the channel the scan stands on or passes
    int lastStop_ = 0; // the channel it last stopped on
    double stepAtMs_ = std::numeric_limits<double>::infinity();
    double holdUntilMs_ = std::numeric_limits<double>::infinity();

    bool open_ = false;
    ScanEvent hearing_; // while open_
    std::vector<ScanEvent> events_;
    StandChange standing_; // the last noted
    std::vector<StandChange> stands_;
};

} // namespace veldrix::sim
