#pragma once
// VELDRIX Desk after Scanner, Compare against the simulated scanner, drawn into a PNG.

#include "desk/desk_services.h"
#include "desk/desk_window.h"

#include <QString>

namespace veldrix {

// Starts `simulator` on a pseudo-terminal linked in `folder`, holding the window's list
// with a few channels changed, compares the grid with it, and draws the window, its
// marked cells and the notes, into `out`. 0 when drawn; otherwise says why on
// standard error.
int DrawCompare(desk::DeskWindow& window, desk::DeskServices& services, const QString& simulator,
                const QString& folder, const QString& out);

} // namespace veldrix
