#pragma once
// What the program knows of the UBC780XLT, in one place.

namespace veldrix::scanner {

inline constexpr int kChannels = 500;   // memory channels 1..500
inline constexpr int kNameLength = 16;  // characters of a channel's text tag
inline constexpr int kTableRows = 1500; // rows a load may fill (1..1500)
inline constexpr double kMinMHz = 25.0; // accepted frequency window, both ends included
inline constexpr double kMaxMHz = 1300.0;
inline constexpr double kStep5k = 0.005; // the two tuning grids, in MHz
inline constexpr double kStep12k5 = 0.0125;
inline constexpr const char* kTag5k = "5K";
inline constexpr const char* kTag12k5 = "12.5K";
inline constexpr int kSlowBaud = 9600;
inline constexpr int kFastBaud = 19200;
inline constexpr int kMinPort = 1;
inline constexpr int kMaxPort = 32;

} // namespace veldrix::scanner
