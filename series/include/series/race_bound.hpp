// An x of the race typed by a user, read as the series' bounds are: "1e18" is 10^18, and a
// fraction is allowed where its value is whole ("2,5e3" with a comma as decimal separator).
#pragma once

#include <cstdint>
#include <string_view>

namespace series {

// The whole number 0 ≤ x < 2^64 that text stands for. Throws EConvertError with the bounds'
// messages ("'<text>' is not a valid floating point value", "... is out of range", "... is not
// a whole number"), or "'<text>' is negative".
std::uint64_t readRaceBound(std::string_view text, char decimalSeparator);

}  // namespace series
