// An x of the race typed by a user, read as the series' bounds are: "1e18" is 10^18, and a
// fraction is allowed where its value is whole ("2,5e3" with a comma as decimal separator).
#pragma once

#include <string_view>

#include "series/whole_number.hpp"

namespace series {

// The race reaches as far as the engine's prime count: every x below 10^22.
inline constexpr WholeNumber kRaceLimit = WholeNumber{10'000'000'000} * 1'000'000'000'000;

// The whole number 0 ≤ x < kRaceLimit that text stands for; in a build without the numbers past
// 2^64 (the Windows one), below 2^64 as its bounds. Throws EConvertError with the bounds'
// messages ("'<text>' is not a valid floating point value", "... is out of range", "... is not
// a whole number"), or "'<text>' is negative".
WholeNumber readRaceBound(std::string_view text, char decimalSeparator);

}  // namespace series
