#pragma once
// What veldrix-cli's exit status means; scripts rely on these numbers.

namespace veldrix::cli::exit_code {

inline constexpr int kDone = 0;
inline constexpr int kNotDone = 1;   // declined, refused by the scanner, or diff: different
inline constexpr int kUsage = 2;     // wrong arguments, or a change without --yes off a terminal
inline constexpr int kNoScanner = 3; // not found, not answering, the device gone
inline constexpr int kVerifyFailed = 4;
inline constexpr int kFileError = 5;
// Stopped by a signal: 128 + its number, as shells report it (130 for Ctrl-C).
inline constexpr int kSignalBase = 128;

} // namespace veldrix::cli::exit_code
