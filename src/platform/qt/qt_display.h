#pragma once
// What Qt says while it opens the display, held back: when it can open none, one
// line of the program's own says so instead of Qt's words and its abort; otherwise
// what it said goes out as it would have.

#include <string>

namespace veldrix {

// Before QApplication: `noDisplay`, the program's line for a display that could not
// be opened, is written to standard error and the program ends with status 1 if Qt
// finds no platform to open.
void HoldQtMessagesWhileOpening(std::string noDisplay);
// After QApplication: what Qt said meanwhile goes out.
void ReleaseHeldQtMessages();

} // namespace veldrix
