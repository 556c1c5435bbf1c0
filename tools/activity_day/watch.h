#pragma once
// The monitor's polling of the simulated scanner's core on a virtual clock: the
// questions veldrix-cli monitor asks, at the pace stop and wait gives them, with no
// line and no waiting. For the tests, and for a day of activity made in a moment.

#include "monitor/listener.h"
#include "monitor/tracker.h"
#include "scanner_core.h"

#include <cstdint>
#include <vector>

namespace veldrix::sim {

struct WatchPlan {
    double fromMs = 0; // the simulator's clock
    double toMs = 0;
    double squelchMs = 26; // one SQ, from its line going out to its answer's CR
    double signalMs = 40;  // one SG likewise
    double channelMs = 40; // one LCD CHN likewise
    double tagMs = 76;     // one LCD LINE1 likewise
    // Ask the display for the channels, as the monitor does without a channel table.
    bool nameByDisplay = false;
    // The wall clock at the simulator's 0 ms.
    std::int64_t wallStartMs = 0;
    int utcOffsetSeconds = 0;
};

// Asks the monitor's questions (SQ, SG while the squelch is open, and the display's
// channel and tag where the plan says so), one after the other from `fromMs` to
// `toMs`, feeding each poll to `tracker`; the transmissions it ended, in order, and
// at the end the one still under way.
std::vector<monitor::Transmission> Watch(ScannerCore& core, monitor::Tracker& tracker,
                                         const WatchPlan& plan);

} // namespace veldrix::sim
