/*
 * Builds the Russian progress line of a run: a percentage, followed by a slow number and its time
 * or by an estimate of the time left. The longer runProgressText picks the slow number when it has
 * one and otherwise falls back to the shorter overload. Both take the percentage from runShareText
 * and word their times through durationText.
 */
#include "desktop/run_progress_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "series/calculation_run.hpp"
#include "series/time_left.hpp"

namespace desktop {
namespace {

std::string twoDigits(std::int64_t value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%02lld", static_cast<long long>(value));
  return digits;
}

// "45 с", "3 мин 05 с", "2 ч 10 мин", "3 дн 4 ч".
std::string durationText(double seconds) {
  const series::TwoUnits units = series::twoUnitsOf(seconds);
  const std::string major = std::to_string(units.major);
  using Scale = series::TwoUnits::Scale;
  switch (units.scale) {
    case Scale::Seconds:
      return major + " с";
    case Scale::MinutesAndSeconds:
      return major + " мин " + twoDigits(units.minor) + " с";
    case Scale::HoursAndMinutes:
      return major + " ч " + twoDigits(units.minor) + " мин";
    case Scale::DaysAndHours:
      // Days and hours are composed after the switch, so that every path of the function returns a
      // text.
      break;
  }
  return major + " дн " + std::to_string(units.minor) + " ч";
}

// "цифра", "цифры" or "цифр", as the count asks.
const char* digitsWord(std::size_t count) {
  // The last digit picks the form except from 11 to 14: 21 takes "цифра" and 22 "цифры", but 12
  // and 112 take "цифр".
  const std::size_t lastTwo = count % 100;
  const std::size_t last = count % 10;
  if (lastTwo >= 11 && lastTwo <= 14) return "цифр";
  if (last == 1) return "цифра";
  if (last >= 2 && last <= 4) return "цифры";
  return "цифр";
}

}  // namespace

std::string runShareText(double doneFraction) {
  // The cast drops the fraction, so 0.999 shows as 99 %, and the clamp keeps the result within 0
  // and 100.
  return std::to_string(static_cast<int>(std::clamp(doneFraction, 0.0, 1.0) * 100)) + " %";
}

std::string slowNumberText(std::string_view q, double seconds) {
  return "; Q = " + series::shortenedDigits(q) + " (" + std::to_string(q.size()) + " " +
         digitsWord(q.size()) + "), " + durationText(seconds);
}

std::string runProgressText(double doneFraction, std::chrono::steady_clock::duration elapsed,
                            std::string_view slowQ, double slowSeconds) {
  if (slowQ.empty()) return runProgressText(doneFraction, elapsed);
  return runShareText(doneFraction) + slowNumberText(slowQ, slowSeconds);
}

std::string runProgressText(double doneFraction, std::chrono::steady_clock::duration elapsed) {
  const double done = std::clamp(doneFraction, 0.0, 1.0);
  const std::string percent = runShareText(done);
  const auto left = series::secondsLeft(done, std::chrono::duration<double>(elapsed).count());
  // Without an estimate the line says that the time left is still being worked out.
  if (!left) return percent + ", оценка оставшегося времени…";
  return percent + ", осталось около " + durationText(*left);
}

}  // namespace desktop
