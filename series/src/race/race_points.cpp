// The race table's points: x_i = from·(to/from)^(i/(count − 1)) in long double (64 bits of
// mantissa: a whole number below 2^64 is held exactly, one past it to 19 digits), rounded, the
// ends set exactly.
#include "series/race_points.hpp"

#include <cmath>
#include <stdexcept>

namespace series {

std::vector<WholeNumber> racePoints(WholeNumber from, WholeNumber to, std::size_t count) {
  if (from < 1 || from > to) throw std::invalid_argument("racePoints: need 1 <= from <= to");
  if (count < 1 || (count == 1 && from != to))
    throw std::invalid_argument("racePoints: need two points or more between two ends");
  std::vector<WholeNumber> points;
  points.reserve(count);
  points.push_back(from);
  const long double logFrom = std::log(static_cast<long double>(from));
  const long double logSpan = std::log(static_cast<long double>(to)) - logFrom;
  for (std::size_t i = 1; i + 1 < count; ++i) {
    const long double fraction = static_cast<long double>(i) / static_cast<long double>(count - 1);
    const long double value = std::round(std::exp(logFrom + logSpan * fraction));
    // Rounding cannot leave the range in exact arithmetic; the clamp keeps it so in floating point.
    WholeNumber x = to;
    if (value < static_cast<long double>(to)) x = static_cast<WholeNumber>(value);
    if (x < points.back()) x = points.back();
    if (x != points.back()) points.push_back(x);
  }
  if (to != points.back()) points.push_back(to);
  return points;
}

}  // namespace series
