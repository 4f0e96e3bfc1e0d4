// The text of the window's progress bar during a run, UTF-8: the share done and the time left,
// such as "42 %, осталось около 1 мин 20 с". The time left is extrapolated from the time so far,
// with the same rule and the same units as the command line's progress line, in Russian.
#pragma once

#include <chrono>
#include <string>

namespace desktop {

std::string runProgressText(double doneFraction, std::chrono::steady_clock::duration elapsed);

}  // namespace desktop
