// The default progression walk and the trial-division search object.
#include "search/divisor_search.hpp"

#include <algorithm>
#include <vector>

#include "protocol/trial_division.hpp"

namespace series {

void DivisorSearch::smallestCandidates(std::uint64_t first, std::uint64_t step,
                                       std::span<std::uint64_t> out) const {
  std::uint64_t x = first;
  for (std::uint64_t& divisor : out) {
    divisor = smallestCandidate(x, false);
    x += step;
  }
}

std::uint64_t DivisorSearch::countPrimeLike(std::uint64_t first, std::uint64_t step,
                                            std::uint64_t count) const {
  constexpr std::uint64_t kChunk = 4096;
  std::vector<std::uint64_t> divisors(std::min(count, kChunk));
  std::uint64_t primeLike = 0;
  for (std::uint64_t done = 0; done < count; done += divisors.size()) {
    divisors.resize(std::min(count - done, kChunk));
    smallestCandidates(first + done * step, step, divisors);
    primeLike += static_cast<std::uint64_t>(std::count(divisors.begin(), divisors.end(), 0u));
  }
  return primeLike;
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
  static const TrialDivisionSearch search;
  return search;
}

}  // namespace series
