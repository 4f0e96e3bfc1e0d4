// The divisor search behind every verdict and split. The protocol's candidates for x are the
// whole numbers 2, 3, … ⌊√x⌋ + 2 in turn, and a candidate is accepted exactly when it divides x.
// Two questions are asked of them:
//  - the smallest divisor of x: the smallest prime factor of a composite x, x itself for 2 and
//    3, 2 for 0, and 0 ("none") for 1 and every prime above 3 — the verdict of a number;
//  - the smallest proper divisor of x: the same with x itself skipped, so 0 for 2 and 3 too —
//    the split of a factor list's entry.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace series {

// One worker's searcher. It may carry state from call to call (a sieve that goes on from one
// block to the next, the last factorisation), so it belongs to one thread. Any order of calls
// gives the same answers; blocks of one progression asked in ascending order are the fastest.
class DivisorSearcher {
 public:
  virtual ~DivisorSearcher() = default;

  // The smallest divisor of x among the candidates, or 0.
  virtual std::uint64_t smallestDivisor(std::uint64_t x) = 0;
  // The smallest divisor of x other than x itself among the candidates, or 0.
  virtual std::uint64_t smallestProperDivisor(std::uint64_t x) = 0;

  // out[i] = smallestDivisor(first + i·step) for every i; every number of the progression
  // lies below 2^64. A searcher may sieve the progression as a whole.
  virtual void smallestDivisors(std::uint64_t first, std::uint64_t step,
                                std::span<std::uint64_t> out);

  // How many of first + i·step, i < count, have no divisor among their candidates. Runs
  // without a detailed report need nothing else, which a searcher may answer far more cheaply
  // than by finding every smallest divisor.
  virtual std::uint64_t countPrimeLike(std::uint64_t first, std::uint64_t step,
                                       std::uint64_t count);
};

// A way of searching: makes a searcher for each worker. Shared, stateless, safe from any thread.
class DivisorSearch {
 public:
  virtual ~DivisorSearch() = default;
  virtual std::unique_ptr<DivisorSearcher> makeSearcher() const = 0;
};

// The search whose searchers are Searcher objects, made anew for each worker.
template <typename Searcher>
class SearchWith final : public DivisorSearch {
 public:
  std::unique_ptr<DivisorSearcher> makeSearcher() const override {
    return std::make_unique<Searcher>();
  }
};

// Literal trial division by every candidate: the definition the fast search is checked against.
// Costs about √x divisions for a prime x.
const DivisorSearch& trialDivisionSearch();

// Number theory with the same answers (small primes, Baillie-PSW, Pollard-Brent rho, a sieve
// over the progression for blocks): what the front ends use.
const DivisorSearch& fastSearch();

}  // namespace series
