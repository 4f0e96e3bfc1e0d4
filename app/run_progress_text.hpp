// The text on the window's progress bar during a run: the share done and the time left, such as
// "42 %, осталось около 1 мин 20 с". The time left is extrapolated from the time so far, with the
// same rule and the same units as the command line's progress line, in the window's Russian.
#pragma once

#include <QString>
#include <chrono>

namespace app {

QString runProgressText(double doneFraction, std::chrono::steady_clock::duration elapsed);

// While one number has held the run up for long, the bar shows the share and that number in
// place of the time left, which the number makes meaningless: "42 %" and
// "; Q = 12345678…87654321 (97 цифр), 12 с".
QString runShareText(double doneFraction);
QString slowNumberText(const QString& q, double seconds);

}  // namespace app
