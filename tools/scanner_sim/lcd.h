#pragma once
// The simulated scanner's display as "LCD" reports it, from what the display shows.
// Pure: the core says what is shown, this lays it out.
//
// The whole display is 41 lines: the 33 icons ("SCAN +" lit, "-" dark, "*" flashing),
// BAR with 29 marks, SMT with the six signal bars, BNK with the ten banks (+ on, - off,
// * the one scanned), CHN [470], FRQ [ 430.3500], CTC [      ], and LINE1 and LINE2,
// each its 16 characters then its cursor line in brackets (the layout of a real unit's
// idle display). Each line ends with CR but the last, unless asked for.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::sim {

inline constexpr std::array<std::string_view, 33> kIcons = {
    "P",     "E",   "M",    "L",    "BANK", "LIST", "SCAN", "TRUNK", "FDOT", "N",   "DCS",
    "CTCSS", "AM",  "FM",   "WFM",  "SRCH", "HOLD", "FREQ", "CHAN",  "PRI",  "DLY", "LOUT",
    "ALPHA", "RMT", "AUTO", "CDOT", "HZ",   "S",    "KLOC", "ATT",   "LINE", "ALT", "DATA"};

// What the display shows.
struct DisplayShown {
    std::array<char, 33> icons{}; // '+', '-' or '*' in kIcons' order; '\0' counts as '-'
    int signalBars = 0;           // 0..6
    std::string banks = std::string(10, '-');
    int channel = 0;    // 0: none
    long frequency = 0; // 100 Hz; 0: none
    std::string line1;  // up to 16 characters, padded with blanks
    std::string line2;

    void light(std::string_view icon, char mark = '+');
};

// Bars lit for a raw level 0-255: none for 0, all six for 255.
int BarsOfLevel(int level);

// The 41 lines, without their CRs.
std::vector<std::string> DisplayLines(const DisplayShown& shown);
// The answer to "LCD": the lines with their CRs, the last one's only when `lastCr`.
std::string WholeDisplay(const DisplayShown& shown, bool lastCr);
// The answer to "LCD NAME" without its CR; nullopt for a name the display has no line for.
std::optional<std::string> DisplayField(const DisplayShown& shown, std::string_view name);

} // namespace veldrix::sim
