// The default progression walk and the trial-division search object.
#include "series/divisor_search.hpp"

#include "series/trial_division.hpp"

namespace series {

// Asks the virtual smallestCandidate once per entry, so out[i] answers for first + i·step; an
// empty out asks nothing.
void DivisorSearch::smallestCandidates(std::uint64_t first, std::uint64_t step,
                                       std::span<std::uint64_t> out) const {
  std::uint64_t x = first;
  for (std::uint64_t& divisor : out) {
    divisor = smallestCandidate(x, false);
    // The addition after the last entry may wrap modulo 2^64, but that x is never read.
    x += step;
  }
}

namespace {

class TrialDivisionSearch final : public DivisorSearch {
 public:
  std::uint64_t smallestCandidate(std::uint64_t x, bool skipSelf) const override {
    return trialDivisionSmallestCandidate(x, skipSelf);
  }
};

}  // namespace

const DivisorSearch& trialDivisionSearch() {
  // Built on the first call, once even when threads race; callers share it by reference.
  static const TrialDivisionSearch search;
  return search;
}

}  // namespace series
