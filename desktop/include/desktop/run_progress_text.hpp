// The text of the window's progress bar during a run, UTF-8: the share done and the time left,
// such as "42 %, осталось около 1 мин 20 с". The time left is extrapolated from the time so far,
// with the same rule and the same units as the command line's progress line, in Russian.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace desktop {

std::string runProgressText(double doneFraction, std::chrono::steady_clock::duration elapsed);

// While one number has held the run up for long, the time left means nothing: the bar shows
// the share and that number (its digits, UTF-8) in its place, "42 %" and
// "; Q = 12345678…87654321 (97 цифр), 12 с". With slowQ empty, runProgressText above.
std::string runProgressText(double doneFraction, std::chrono::steady_clock::duration elapsed,
                            std::string_view slowQ, double slowSeconds);

std::string runShareText(double doneFraction);
std::string slowNumberText(std::string_view q, double seconds);

}  // namespace desktop
