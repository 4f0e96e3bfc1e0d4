// The divisor search behind every verdict and split: the smallest accepted candidate of x.
// The candidates are the whole numbers 2, 3, … ⌊√x⌋ + 2 in turn, optionally skipping x itself;
// a candidate is accepted exactly when it divides x. Hence the answer is the smallest prime
// factor of a composite x, x itself for x = 2 and 3 (unless skipped), 2 for x = 0, and 0
// ("none") for x = 1 and for every prime above 3.
#pragma once

#include <cstdint>
#include <span>

namespace series {

class DivisorSearch {
 public:
  virtual ~DivisorSearch() = default;

  // The smallest accepted candidate of x, or 0 when none is accepted.
  virtual std::uint64_t smallestCandidate(std::uint64_t x, bool skipSelf) const = 0;

  // out[i] = smallestCandidate(first + i·step, false) for every i; every number of the
  // progression lies below 2^64. Implementations may sieve the progression as a whole.
  // Must be safe to call from several threads at once.
  virtual void smallestCandidates(std::uint64_t first, std::uint64_t step,
                                  std::span<std::uint64_t> out) const;

  // How many of first + i·step, i < count, have no accepted candidate. Runs without a detailed
  // report need nothing else, and a search may answer this far more cheaply than by finding
  // every smallest factor. Same conditions as smallestCandidates.
  virtual std::uint64_t countPrimeLike(std::uint64_t first, std::uint64_t step,
                                       std::uint64_t count) const;
};

// Literal trial division by every candidate: the definition the fast search is checked against.
// Costs about √x divisions for a prime x.
const DivisorSearch& trialDivisionSearch();

// Number-theoretic search with the same answers (small primes, Miller-Rabin, Pollard-Brent rho,
// a sieve over the progression for ranges): what the front ends use.
const DivisorSearch& fastSearch();

}  // namespace series
