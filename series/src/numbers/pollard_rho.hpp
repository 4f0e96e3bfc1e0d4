// Pollard's rho with Brent's cycle search for odd composite 64-bit numbers: finds a factor
// p after about √p steps of x → x² + c in Montgomery form, taking one gcd per batch of
// products of differences.
#pragma once

#include <cstdint>

namespace series {

// A divisor of n strictly between 1 and n, for odd composite n.
std::uint64_t pollardBrentFactor(std::uint64_t n);

}  // namespace series
