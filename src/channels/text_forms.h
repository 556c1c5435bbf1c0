#pragma once
// The text forms of a channel. Every number uses "." whatever the locale.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// A whole number in decimal with "0" in front up to `width`; longer texts stay whole.
std::string ZeroPad(std::int64_t value, int width);
// The same for a number already in text: "0" in front of `digits` up to `width`.
std::string ZeroPad(std::string digits, int width);

// Channel number, 3 digits: 1 -> "001".
std::string ChannelField(int channel);

// Frequency in MHz as "0.0000": 25 -> "25.0000", 1300 -> "1300.0000".
std::string FourDecimal(double mhz);
// A frequency in 100 Hz units, as the scanner counts it, the same way: 1465250 -> "146.5250".
std::string FourDecimalUnits(long units);

// Plain decimal with at most 15 significant digits, shortest form, no exponent,
// no trailing zeros: 146.5234 -> "146.5234", 145 -> "145", 250006.99999999997 -> "250007".
std::string FifteenDigits(double value);

// "CH" + channel + " " + four-decimal frequency: "CH001 146.5250".
std::string ListLine(int channel, double mhz);

// List line + " >" + reply: a line of the upload report or of a read-back file.
std::string ChannelFileLine(int channel, double mhz, std::string_view reply);

// The receiver's bands in words, from the bands' table:
// "25-512, 806-956 without 824-849 and 869-894, 1240-1300 MHz".
std::string ReceiverBandsText();

// Channel numbers for messages, in runs: "1-17, 20, 25-30"; "none" for no channel.
std::string ChannelRanges(const std::vector<int>& channels);

} // namespace veldrix
