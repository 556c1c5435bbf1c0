#pragma once
// The scanner's tone codes: the "N" field of a channel line, 3 digits. 0 is no tone;
// codes 1 to 38 are the CTCSS tones of kCtcssTenths in that order, codes 39 to 142
// the DCS codes of kDcsCodes in that order. Nothing is known of codes above 142.
//
// Source: Hamlib's backend for this scanner family (rigs/uniden/uniden.c, its CTCSS
// and DCS lists, which its channel read indexes by code - 1 and code - 39).

#include <array>
#include <optional>
#include <string>

namespace veldrix::tones {

inline constexpr int kNoTone = 0;
inline constexpr int kFirstCtcssCode = 1;
inline constexpr int kFirstDcsCode = 39;
inline constexpr int kLastCode = 142;

// The 38 CTCSS tones, in tenths of a hertz (885 is 88.5 Hz), lowest first.
inline constexpr std::array<int, 38> kCtcssTenths = {
    670,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035,
    1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1622,
    1679, 1738, 1799, 1862, 1928, 2035, 2107, 2181, 2257, 2336, 2418, 2503,
};

// The 104 DCS codes as they are written, in octal digits read as a decimal number
// (23 is "023"), lowest first.
inline constexpr std::array<int, 104> kDcsCodes = {
    23,  25,  26,  31,  32,  36,  43,  47,  51,  53,  54,  65,  71,  72,  73,  74,  114, 115,
    116, 122, 125, 131, 132, 134, 143, 145, 152, 155, 156, 162, 165, 172, 174, 205, 212, 223,
    225, 226, 243, 244, 245, 246, 251, 252, 255, 261, 263, 265, 266, 271, 274, 306, 311, 315,
    325, 331, 332, 343, 346, 351, 356, 364, 365, 371, 411, 412, 413, 423, 431, 432, 445, 446,
    452, 454, 455, 462, 464, 465, 466, 503, 506, 516, 523, 526, 532, 546, 565, 606, 612, 624,
    627, 631, 632, 654, 662, 664, 703, 712, 723, 731, 732, 734, 743, 754,
};

static_assert(kFirstCtcssCode + static_cast<int>(kCtcssTenths.size()) == kFirstDcsCode);
static_assert(kFirstDcsCode + static_cast<int>(kDcsCodes.size()) == kLastCode + 1);

// The code of a CTCSS tone given in tenths of a hertz, of a DCS code (23 for "023");
// nullopt for one the scanner has no code for.
std::optional<int> CtcssCode(int tenths);
std::optional<int> DcsCode(int dcs);

// What a code stands for: its CTCSS tone in tenths, its DCS code; nullopt when the
// code is not of that kind (0, the other kind, or above 142).
std::optional<int> CtcssTenthsOf(int code);
std::optional<int> DcsOf(int code);

// Text forms as radio tools write them: 885 -> "88.5", 23 -> "023".
std::string TenthsText(int tenths);
std::string DcsText(int dcs);

} // namespace veldrix::tones
