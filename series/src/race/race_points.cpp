// The race table's points: x_i = from·(to/from)^(i/(count − 1)) in long double (64 bits of
// mantissa, so every whole number below 2^64 is near enough), rounded, the ends set exactly.
#include "series/race_points.hpp"

#include <cmath>
#include <stdexcept>

namespace series {

std::vector<std::uint64_t> racePoints(std::uint64_t from, std::uint64_t to, std::size_t count) {
  if (from < 1 || from > to) throw std::invalid_argument("racePoints: need 1 <= from <= to");
  if (count < 1 || (count == 1 && from != to))
    throw std::invalid_argument("racePoints: need two points or more between two ends");
  std::vector<std::uint64_t> points;
  points.reserve(count);
  points.push_back(from);
  const long double logFrom = std::log(static_cast<long double>(from));
  const long double logSpan = std::log(static_cast<long double>(to)) - logFrom;
  for (std::size_t i = 1; i + 1 < count; ++i) {
    const long double fraction = static_cast<long double>(i) / static_cast<long double>(count - 1);
    const long double value = std::round(std::exp(logFrom + logSpan * fraction));
    // Rounding cannot leave the range in exact arithmetic; the clamp keeps it so in floating point.
    std::uint64_t x = to;
    if (value < static_cast<long double>(to)) x = static_cast<std::uint64_t>(value);
    if (x < points.back()) x = points.back();
    if (x != points.back()) points.push_back(x);
  }
  if (to != points.back()) points.push_back(to);
  return points;
}

}  // namespace series
