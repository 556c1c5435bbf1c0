#pragma once
// How a list file is cut into lines and how one line is read.

#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// A line ends at CR LF or at a lone CR; a lone LF stays inside the line. The last
// line needs no line end. An empty text gives no lines at all; a text ending in a
// line end gives no empty line after it.
std::vector<std::string_view> SplitLines(std::string_view bytes);

struct LineReading {
    enum class Kind { Accepted, Skipped, Comma };
    Kind kind = Kind::Skipped;
    // The number read; for Skipped the one that was not taken (0 when none was
    // there, as for the empty channel of a read-back file).
    double value = 0.0;
};

// The reading rule for one line: trim, refuse a comma, take characters 6..15 of a
// channel-file line (one holding ">"), read the leading number, accept 25..1300.
LineReading ReadListLine(std::string_view line);

} // namespace veldrix
