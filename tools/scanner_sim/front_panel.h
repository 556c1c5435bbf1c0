#pragma once
// The simulated scanner's front panel beyond its receiver: the mode its keys put it in,
// what is being typed, and the record of what its display showed when, for the
// traffic log. The core's "KEY" and "LCD" handlers (front_panel.cpp) read and change it.

#include <string>
#include <vector>

namespace veldrix::sim {

// What the display came to show at `ms`, in a few words: "scanning", "stopped C007",
// "delay C007", "manual C007", "tuned F01465200", "hold C007", "search", "weather",
// "menu", "trunk". The signal's level is not in it: the log's heard records give it.
struct DisplayChange {
    double ms = 0;
    std::string text;

    bool operator==(const DisplayChange&) const = default;
};

struct FrontPanel {
    // Modes the keys lead to where the receiver does not scan its memory: none of them
    // moves the receiver in the simulator.
    enum class Mode { Channels, Search, Weather, Menu, Trunk };
    Mode mode = Mode::Channels;
    bool remote = true;      // false after E held, until the next command
    bool priority = false;   // PRI
    bool held = false;       // HOLD stopped the scan where it stood
    std::string entry;       // digits and "." typed, not yet taken by a key
    bool lastLineCr = false; // the whole display's last line ends with a CR too

    std::string shownText; // the last DisplayChange's text
    std::vector<DisplayChange> changes;
};

} // namespace veldrix::sim
