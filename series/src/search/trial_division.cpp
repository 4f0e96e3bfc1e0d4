// The literal candidate loop. The bound √x + 1 is formed in Extended, as the protocol defines
// it; the loop compares the previous candidate with it, equality included, so the candidates
// are 2, 3, … ⌊√x⌋ + 2.
#include "search/trial_division.hpp"

#include <cmath>

#include "numbers/extended.hpp"

namespace series {

std::uint64_t trialDivisionSmallestCandidate(std::uint64_t x, bool skipSelf) {
  const Extended bound = std::sqrt(static_cast<Extended>(x)) + 1;
  for (std::uint64_t d = 1; static_cast<Extended>(d) <= bound;) {
    ++d;
    if (skipSelf && d == x) continue;
    if (candidateDivides(x, d)) return d;
  }
  return 0;
}

}  // namespace series
