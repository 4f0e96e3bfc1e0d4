// The number-by-number walk of a progression, and the trial-division search.
#include "search/divisor_search.hpp"

#include <algorithm>
#include <vector>

#include "search/trial_division.hpp"

namespace series {

void DivisorSearcher::smallestDivisors(std::uint64_t first, std::uint64_t step,
                                       std::span<std::uint64_t> out) {
  std::uint64_t x = first;
  for (std::uint64_t& divisor : out) {
    divisor = smallestDivisor(x);
    // The step after the last element may wrap past 2^64; that is harmless, as x is unsigned and
    // not read again.
    x += step;
  }
}

std::uint64_t DivisorSearcher::countPrimeLike(std::uint64_t first, std::uint64_t step,
                                              std::uint64_t count) {
  constexpr std::uint64_t kChunk = 4096;
  std::vector<std::uint64_t> divisors(std::min(count, kChunk));
  std::uint64_t primeLike = 0;
  // The increment runs after the resize, so it adds the length just handled: a count of 10000 goes
  // as 4096, 4096 and 1808, and a count of 0 skips the loop.
  for (std::uint64_t done = 0; done < count; done += divisors.size()) {
    divisors.resize(std::min(count - done, kChunk));
    smallestDivisors(first + done * step, step, divisors);
    // A 0 means no divisor was found, so 1 counts as well as the primes above 3.
    primeLike += static_cast<std::uint64_t>(std::count(divisors.begin(), divisors.end(), 0u));
  }
  return primeLike;
}

namespace {

class TrialDivisionSearcher final : public DivisorSearcher {
 public:
  std::uint64_t smallestDivisor(std::uint64_t x) override {
    // The flag tells whether x itself is skipped as a candidate: 3 gives 3 here, but 0 in
    // smallestProperDivisor.
    return trialDivisionSmallestCandidate(x, false);
  }
  std::uint64_t smallestProperDivisor(std::uint64_t x) override {
    return trialDivisionSmallestCandidate(x, true);
  }
};

}  // namespace

const DivisorSearch& trialDivisionSearch() {
  static const SearchWith<TrialDivisionSearcher> search;
  return search;
}

}  // namespace series
