// Where a second window opens beside the first: to its right where the screen has room, else to
// its left, else as far right as the screen allows; its top level with the first's, inside the
// screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace app {

// first: the first window's outer rectangle; size: the second's outer size; screen: the screen's
// available area. The second window's top left corner.
QPoint placeBeside(const QRect& first, const QSize& size, const QRect& screen);

}  // namespace app
