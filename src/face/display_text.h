#pragma once
// The display as text for people: the characters of its two lines for drawing, and the
// whole of it in words for a screen reader. The bytes the scanner sent are kept in the
// model; they become characters only here, each byte as its Latin-1 character.

#include "face/display.h"

#include <string>
#include <string_view>

namespace veldrix::face {

// A display line's bytes in UTF-8, one character a byte, so that 16 bytes stay 16
// cells: control bytes (0-31, 127-159), which have no shape of their own, as "□".
std::string FaceCharacters(std::string_view bytes);

// The display in words, what is known of it, in the order a listener wants it:
//   "channel 12, 146.5250 MHz, WX NOAA, squelch open, signal 4 of 6"
// then the second line's text and the lit icons ("scan", "delay", "locked out",
// "attenuator", ...; a flashing one "... flashing"). A line's text is trimmed and its
// signs without a letter of their own are left out; "no channel" when the display shows
// none; "nothing is known of the display yet" before anything was read.
std::string SpokenText(const Display& display);

} // namespace veldrix::face
