/*
 * Estimates the remaining time by assuming the pace so far continues, and splits a duration into
 * two adjacent units for display.
 */
#include "series/time_left.hpp"

#include <algorithm>
#include <cmath>

namespace series {

namespace {
constexpr double kLeastDoneFractionForAnEstimate = 0.005;
}

std::optional<double> secondsLeft(double doneFraction, double elapsedSeconds) {
  const double done = std::clamp(doneFraction, 0.0, 1.0);
  if (done < kLeastDoneFractionForAnEstimate) return std::nullopt;
  // A quarter done after 30 s gives 30 · 0.75 / 0.25 = 90 s. The minimum fraction also rules out
  // division by zero.
  return std::max(elapsedSeconds, 0.0) * (1 - done) / done;
}

TwoUnits twoUnitsOf(double seconds) {
  // Rounding precedes the choice of scale, so 59.6 s becomes 1 minute 0 seconds, not 60 seconds.
  const auto whole = static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0)));
  using Scale = TwoUnits::Scale;
  if (whole < 60) return {Scale::Seconds, whole, 0};
  if (whole < 3600) return {Scale::MinutesAndSeconds, whole / 60, whole % 60};
  if (whole < 86400) return {Scale::HoursAndMinutes, whole / 3600, whole % 3600 / 60};
  return {Scale::DaysAndHours, whole / 86400, whole % 86400 / 3600};
}

}  // namespace series
