// WholeNumber: the signed 128-bit integer that holds the series variable X, the numbers
// Q = 18·X + A and the count N exactly (|X| < 2^64, so |Q| < 18·2^64 + 18).
#pragma once

#include <cstdint>
#include <string>

namespace series {

__extension__ typedef __int128 WholeNumber;

inline constexpr WholeNumber kTwoTo64 = WholeNumber{1} << 64;

// All decimal digits, a hyphen-minus in front when negative: 18000000000000001 stays itself.
std::string wholeNumberText(WholeNumber value);

}  // namespace series
