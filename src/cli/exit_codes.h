#pragma once
// What veldrix-cli's exit status means; scripts rely on these numbers.

#include <array>
#include <cstddef>

namespace veldrix::cli::exit_code {

inline constexpr int kDone = 0;
// Declined at the question; the scanner refused something (NG, ERR or another answer
// than OK to a part of a channel, or to send's line); diff: a part write programs
// differs (a tone, which write cannot mend, does not count); check: some lines of the
// list give no channel.
inline constexpr int kNotDone = 1;
inline constexpr int kUsage = 2;     // wrong arguments, or a change without --yes off a terminal
inline constexpr int kNoScanner = 3; // not found, not answering, the device gone, a read not whole
inline constexpr int kVerifyFailed = 4;
inline constexpr int kFileError = 5; // a file not read or written whole, or a list refused
// Stopped by a signal: 128 + its number, as shells report it (130 for Ctrl-C).
inline constexpr int kSignalBase = 128;

// Which status wins when several apply, the strongest first. A stop by a signal (any
// 128 + n, the row kSignalBase) wins over everything: the user asked for it. Then the
// scanner (what it holds is not known: a channel not answered at all), a file (what was
// kept is not whole), the verify (the scanner holds otherwise than sent, a refused
// channel among them), what was not done (a refusal the scanner answered), done. Wrong
// arguments are found before anything is done, so only a signal ever meets them. A run
// says every status it met; it ends with the one that wins.
inline constexpr std::array<int, 7> kPrecedence = {
    kSignalBase, kUsage, kNoScanner, kFileError, kVerifyFailed, kNotDone, kDone,
};

// The row of `status` in kPrecedence; a status of no row counts as not done.
constexpr std::size_t Rank(int status) {
    const int row = status > kSignalBase ? kSignalBase : status;
    for (std::size_t i = 0; i < kPrecedence.size(); ++i) {
        if (kPrecedence[i] == row) {
            return i;
        }
    }
    return Rank(kNotDone);
}

// The status that wins of two, by kPrecedence; of two signals the first.
constexpr int Combine(int first, int second) {
    return Rank(second) < Rank(first) ? second : first;
}

} // namespace veldrix::cli::exit_code
