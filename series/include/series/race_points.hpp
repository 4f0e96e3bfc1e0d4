// The points of a race table: whole numbers spaced evenly in log x between two ends, both ends
// included, so that a table of a hundred rows covers 10 … 10^18 with the same detail per decade.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace series {

// count points from `from` to `to` (1 ≤ from ≤ to, count ≥ 2, or count = 1 with from = to),
// x_i = from·(to/from)^(i/(count − 1)) rounded to the nearest whole number, ascending. Where
// rounding makes neighbours equal (a short range with many points) the number is listed once,
// so the list may be shorter than count. Throws std::invalid_argument for other arguments.
std::vector<std::uint64_t> racePoints(std::uint64_t from, std::uint64_t to, std::size_t count);

}  // namespace series
