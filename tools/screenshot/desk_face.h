#pragma once
// VELDRIX Desk watching the simulated scanner, drawn into a PNG.

#include "desk/desk_services.h"
#include "desk/desk_window.h"

#include <QString>

namespace veldrix {

// Starts `simulator` on a pseudo-terminal linked in `folder`, connects `window` to it,
// presses SCAN, lets it hear a few transmissions, and draws the window into `out`.
// 0 when drawn; otherwise says why on standard error.
int DrawFace(desk::DeskWindow& window, desk::DeskServices& services, const QString& simulator,
             const QString& folder, const QString& out);

} // namespace veldrix
