/*
 * Keeps the window icon as XPM text compiled into the program and turns it into a pixmap on
 * request, so no image file has to be found at run time.
 */
#include "shell/window_icon.h"

namespace veldrix {

namespace {
// clang-format off
const char* const kIcon[] = {
    "16 16 7 1",
    "  c None",
    ". c #000000",
    "a c #808080",
    "b c #C0C0C0",
    "g c #00FF00",
    "r c #FF0000",
    "w c #FFFFFF",
    "  ..            ",
    "  ..            ",
    "  ..            ",
    "  ........      ",
    "  .aaaaaa.      ",
    "  .a....a.      ",
    "  .a.gg.a.r     ",
    "  .a.gg.a.      ",
    "  .a....a.      ",
    "  .aaaaaa.      ",
    "  .abwbwa.      ",
    "  .aaaaaa.      ",
    "  .abwbwa.      ",
    "  .aaaaaa.      ",
    "  .abwbwa.      ",
    "  ........      ",
};
// clang-format on
} // namespace

// A QPixmap needs the application object, so call this after QApplication has been created.
QPixmap WindowIcon() {
    return QPixmap(kIcon);
}

} // namespace veldrix
