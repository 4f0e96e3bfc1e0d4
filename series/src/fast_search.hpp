// The number-theoretic divisor search. One number: trial division by the primes below 2^11,
// Baillie-PSW, Pollard-Brent rho. A block of the progression: a segmented sieve over the
// progression itself, to √Q while that stays affordable (then a number without a sieved
// factor is prime), else to a fixed limit followed by the one-number search of the survivors.
#pragma once

#include <cstdint>
#include <span>

#include "series/divisor_search.hpp"

namespace series {

class FastSearch final : public DivisorSearch {
 public:
  std::uint64_t smallestCandidate(std::uint64_t x, bool skipSelf) const override;
  void smallestCandidates(std::uint64_t first, std::uint64_t step,
                          std::span<std::uint64_t> out) const override;

  // Verdicts only, for runs that report no divisors: out[i] is 0 exactly when
  // smallestCandidate(first + i·step, false) is 0; otherwise it is that smallest candidate
  // where the sieve finds it, and 1 for a composite number whose smallest factor lies beyond
  // the sieve (its search would cost a factorisation that nothing reads).
  void primeLikeVerdicts(std::uint64_t first, std::uint64_t step,
                         std::span<std::uint64_t> out) const;

  // Sieve limits: the whole √Q up to kFullSieveLimit (numbers up to 2^48), else this much.
  static constexpr std::uint32_t kFullSieveLimit = 1u << 24;
  static constexpr std::uint32_t kPartialSieveLimit = 1u << 20;
  // Below this many numbers a block is searched number by number: starting a sieve would
  // cost more than it saves.
  static constexpr std::size_t kShortestSievedBlock = 1u << 12;

 private:
  template <bool kExact>
  void searchBlock(std::uint64_t first, std::uint64_t step, std::span<std::uint64_t> out) const;
};

}  // namespace series
