// The number-theoretic divisor search. One number: trial division by the primes below 2^11,
// Baillie-PSW, Pollard-Brent rho. A block of the progression: a segmented sieve over the
// progression itself, to √Q while that stays affordable (then a number without a sieved
// factor is prime), else to a fixed limit followed by the one-number search of the survivors.
#pragma once

#include <cstdint>
#include <span>

#include "search/divisor_search.hpp"

namespace series {

class FastSearch final : public DivisorSearch {
 public:
  std::uint64_t smallestCandidate(std::uint64_t x, bool skipSelf) const override;
  void smallestCandidates(std::uint64_t first, std::uint64_t step,
                          std::span<std::uint64_t> out) const override;

  // For runs that report no divisors. out[i] is 0 exactly when smallestCandidate(first +
  // i·step, false) is 0 (the number passes), else 1: the smallest factor of a number that the
  // sieve leaves over would cost a factorisation that nothing reads.
  void primeLikeVerdicts(std::uint64_t first, std::uint64_t step,
                         std::span<std::uint64_t> out) const;
  // How many of first + i·step, i < count, pass; nothing per number at all.
  std::uint64_t countPrimeLike(std::uint64_t first, std::uint64_t step,
                               std::uint64_t count) const override;

  // Sieve limits: the whole √Q up to kFullSieveLimit (numbers up to 2^48), else this much.
  static constexpr std::uint32_t kFullSieveLimit = 1u << 24;
  static constexpr std::uint32_t kPartialSieveLimit = 1u << 22;
  // Below this many numbers a block is searched number by number: starting a sieve would
  // cost more than it saves.
  static constexpr std::size_t kShortestSievedBlock = 1u << 12;
};

}  // namespace series
