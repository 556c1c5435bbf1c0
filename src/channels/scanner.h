#pragma once
// Every limit and timing of the UBC780XLT and of this program, in one place. Each
// line says where its number comes from:
//   scanner  the scanner itself: its memory, its command set, its line
//   program  what VELDRIX is defined to do; its files and its users rely on it
//   ours     this project's own choice, free to change together with its tests
// The simulated scanner reads the scanner's numbers from here too.
//
// Other facts of this one model live where they are used; a sibling model changes them
// too:
//   - texts that spell these numbers out: the loader's "limited to 500 MAX"
//     (channels/loader.cpp), "outside 1-500" and "25-1300 MHz" (channels/channel_lists.cpp,
//     channels/list_plan.cpp, channels/backup_form.cpp, cli/backup_file.cpp), veldrix-cli's
//     options, help and messages ("1-500", "1 to 32", "all 500 channels": cli/options.cpp,
//     cli/command_rows.cpp);
//   - the window's own words: "UBC780XLT" in its title, class and help text, "1-32" and
//     "25-1300" in its tool tips and help (shell/), "BC780_SAV.TXT" in SAVE's question
//     (transfer/transfers.h);
//   - the command lines and the fixed columns of the answers (link/commands.cpp,
//     link/channel_answers.cpp, link/replies.cpp, channels/channel_attributes.cpp), and the
//     characters a tag may hold (channels/channel_names.cpp);
//   - the tone codes of the channel line (channels/tones.h);
//   - its version text and the answers as simulated (tools/scanner_sim/scanner_core.cpp
//     and its README);
//   - Hamlib's model number 8001 (tests/tools, bench/), the manual pages and the README.

#include <array>
#include <cstdint>

namespace veldrix::scanner {

// The scanner's memory and its command lines.
inline constexpr int kChannels = 500;      // scanner: memory channels 001..500
inline constexpr int kChannelDigits = 3;   // scanner: a channel in a command or an answer
inline constexpr int kNameLength = 16;     // scanner: characters of a channel's text tag
inline constexpr int kUnitsPerMHz = 10000; // scanner: the frequency field counts 100 Hz
inline constexpr int kFrequencyDigits = 8; // scanner: digits of the frequency field
inline constexpr double kStep5k = 0.005;   // scanner: the two tuning grids, in MHz
inline constexpr double kStep12k5 = 0.0125;
inline constexpr const char* kTag5k = "5K"; // scanner: their names in "ST"
inline constexpr const char* kTag12k5 = "12.5K";
inline constexpr int kSlowBaud = 9600; // scanner: the two line speeds of its keypad
inline constexpr int kFastBaud = 19200;

// scanner: the receiver's bands in MHz, both ends included, and the two cellular
// bands inside them that it is barred from.
struct Band {
    int lowMHz;
    int highMHz;
};
inline constexpr std::array<Band, 3> kBands = {{{25, 512}, {806, 956}, {1240, 1300}}};
inline constexpr std::array<Band, 2> kBarredBands = {{{824, 849}, {869, 894}}};

// True when a frequency in 100 Hz units lies in a band and in no barred band.
constexpr bool InReceiverBands(long units) {
    const auto within = [units](const Band& band) {
        return units >= static_cast<long>(band.lowMHz) * kUnitsPerMHz &&
               units <= static_cast<long>(band.highMHz) * kUnitsPerMHz;
    };
    bool inBand = false;
    for (const Band& band : kBands) {
        inBand = inBand || within(band);
    }
    for (const Band& band : kBarredBands) {
        inBand = inBand && !within(band);
    }
    return inBand;
}

// What the program takes.
inline constexpr int kTableRows = 1500; // program: rows a load may fill (1..1500)
inline constexpr double kMinMHz = 25.0; // program: frequencies taken, both ends included
inline constexpr double kMaxMHz = 1300.0;
inline constexpr int kMinPort = 1; // program: the COM port numbers OPEN takes
inline constexpr int kMaxPort = 32;

// How long the program gives the scanner to answer.
inline constexpr int kProbePauseMs = 50;  // program: the fixed pause after "VR"
inline constexpr int kFixedPauseMs = 100; // program: the fixed pause after a transfer's lines
// ours: an answer not complete this long after its line is not coming. Clients that
// read a real unit wait 200 ms at most, so a live scanner is never cut off.
inline constexpr int kAnswerDeadlineMs = 1000;
// ours: lines in a row without an answer after which a transfer counts the scanner
// as gone.
inline constexpr std::uint64_t kSilentCommandsLimit = 3;
// ours: when veldrix-cli opens the port, what arrives until nothing has come for this
// long is left from an earlier run (answers the scanner still owed it). Longer than
// the scanner's reply delay: clients that read a real unit wait 200 ms at most.
inline constexpr int kStaleInputQuietMs = 250;
// ours: a line that never falls quiet is drained no longer than this before the probe.
inline constexpr int kStaleInputLongestMs = 2000;

} // namespace veldrix::scanner
