#pragma once

#include <QPixmap>

namespace veldrix {

// The 16 x 16, 16-colour window icon: a handheld scanner with its display lit.
QPixmap WindowIcon();

} // namespace veldrix
