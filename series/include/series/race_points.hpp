// The points of a race table: whole numbers spaced evenly in log x between two ends, both ends
// included, so that a table of a hundred rows covers 10 … 10^18 with the same detail per decade.
#pragma once

#include <cstddef>
#include <vector>

#include "series/whole_number.hpp"

namespace series {

// count points from `from` to `to` (1 ≤ from ≤ to < 2^127, count ≥ 2, or count = 1 with
// from = to), x_i = from·(to/from)^(i/(count − 1)) rounded to a whole number, ascending: in
// long double, so within a few units in 10^17 of x (exact at the ends). Where rounding makes
// neighbours equal (a short range with many points) the number is listed once, so the list may
// be shorter than count. Throws std::invalid_argument for other arguments.
std::vector<WholeNumber> racePoints(WholeNumber from, WholeNumber to, std::size_t count);

}  // namespace series
