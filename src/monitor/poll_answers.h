#pragma once
// The scanner's answers to the monitor's two questions, read strictly: an answer
// that is not exactly what the scanner sends counts as no answer at all.

#include <optional>
#include <string_view>

namespace veldrix::monitor {

// "SQ": "+" while the squelch is open, "-" while it is closed; the CR may follow.
std::optional<bool> ReadSquelch(std::string_view answer);

// "SG": "S159 F01277500" (the CR may follow): the raw level 0-255 and the frequency
// the scanner is on, in 100 Hz: 0 (between channels) or within 25-1300 MHz; an
// answer naming any other ("S180 F99999999") is none.
struct SignalReading {
    int level = 0;
    long units = 0;

    bool operator==(const SignalReading&) const = default;
};
std::optional<SignalReading> ReadSignal(std::string_view answer);

} // namespace veldrix::monitor
