// Extended: the 80-bit x87 floating-point format with a 64-bit significand, in which the
// protocol's fractional values (input reading, the failure share) are computed.
#pragma once

#include <limits>

namespace series {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "primecheck needs long double to be the 80-bit extended format (64-bit significand), "
              "as on x86-64 Linux with GCC or Clang");

}  // namespace series
