#include "desktop/run_progress_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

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
      break;
  }
  return major + " дн " + std::to_string(units.minor) + " ч";
}

}  // namespace

std::string runProgressText(double doneFraction, std::chrono::steady_clock::duration elapsed) {
  const double done = std::clamp(doneFraction, 0.0, 1.0);
  const std::string percent = std::to_string(static_cast<int>(done * 100)) + " %";
  const auto left = series::secondsLeft(done, std::chrono::duration<double>(elapsed).count());
  if (!left) return percent + ", оценка оставшегося времени…";
  return percent + ", осталось около " + durationText(*left);
}

}  // namespace desktop
