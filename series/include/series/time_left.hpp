// The time a run has left, extrapolated from the time so far in proportion to the fraction done
// (the engine tells its progress by estimated work, so the fraction is a fair clock), and a
// duration split into at most two units. Each front end words them in its own language.
#pragma once

#include <cstdint>
#include <optional>

namespace series {

// Nothing below 0.5 % done: the first moments of a run say little about the rest.
std::optional<double> secondsLeft(double doneFraction, double elapsedSeconds);

// A duration rounded to whole seconds in its two largest units: 45 s, 3 min 05 s, 2 h 10 min,
// 3 d 4 h.
struct TwoUnits {
  enum class Scale { Seconds, MinutesAndSeconds, HoursAndMinutes, DaysAndHours };
  Scale scale = Scale::Seconds;
  std::int64_t major = 0;  // seconds, minutes, hours or days
  std::int64_t minor = 0;  // the next smaller unit; 0 for Seconds
};
TwoUnits twoUnitsOf(double seconds);

}  // namespace series
