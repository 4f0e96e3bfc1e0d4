/*
 * QRect::right() and bottom() are the last pixels inside, hence each + 1: a first window with
 * right() 799 puts the second at x = 800.
 */
#include "window_placement.hpp"

#include <algorithm>

namespace app {

QPoint placeBeside(const QRect& first, const QSize& size, const QRect& screen) {
  int x = first.right() + 1;
  if (x + size.width() > screen.right() + 1) {
    x = first.left() - size.width();
    if (x < screen.left()) x = std::max(screen.left(), screen.right() + 1 - size.width());
  }
  // The outer max wins for a window taller than the screen, keeping its top visible.
  const int y = std::max(screen.top(), std::min(first.top(), screen.bottom() + 1 - size.height()));
  return {x, y};
}

}  // namespace app
