#pragma once

// The main window's picture (assets/keret.png) and the program's icon
// (assets/icons/zendor-SIZE.png), decoded at build time: each image stands
// over pixels built into the program, in the format its pixmap keeps, so
// that nothing is decoded at start-up.

#include <QImage>
#include <QList>

namespace zendor::forms {

QImage mainWindowPicture();
// Every size of the icon theme, smallest first.
QList<QImage> programIcon();

}  // namespace zendor::forms
