#pragma once
// One transmission the scanner stopped on, as the monitor records it and the
// activity report reads it back.

#include "monitor/time_text.h"

#include <cstdint>
#include <string>

namespace veldrix::monitor {

struct Transmission {
    Stamp start;
    Stamp end;
    std::int64_t ms = 0;  // how long, on the monotonic clock (a record keeps tenths)
    std::string channels; // "7", "3/17", or empty: no channel holds the frequency
    long units = 0;       // frequency in 100 Hz
    std::string tag;
    int level = 0; // the highest raw level seen, 0-255

    bool operator==(const Transmission&) const = default;
};

} // namespace veldrix::monitor
