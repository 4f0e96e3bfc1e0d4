// The number-theoretic divisor search. One number: trial division by the primes below 2^11,
// Baillie-PSW, Pollard-Brent rho. A block of the progression: a segmented sieve over the
// progression itself, to √Q while that stays affordable (then a number without a sieved
// factor is prime), else to a fixed limit followed by the one-number search of the survivors.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "numbers/factorization.hpp"
#include "search/divisor_search.hpp"
#include "sieve/progression_sieve.hpp"

namespace series {

// Sieve limits: the whole √Q up to kFullSieveLimit (numbers up to 2^48), else this much.
inline constexpr std::uint32_t kFullSieveLimit = 1u << 24;
inline constexpr std::uint32_t kPartialSieveLimit = 1u << 22;
// A new sieve reaches this far past √Q (a sixteenth of √Q for the smaller ones), so that the
// numbers of a run can grow before it starts anew: by 0.8 % of Q near 2^48, where a start
// costs as much as sieving some 10^6 numbers and the growth is some 10^11 of them. Every
// prime of the headroom is carried through the buckets for nothing.
inline constexpr std::uint32_t kLargestSieveHeadroom = 1u << 16;
// Below this many numbers a block is searched number by number: starting a sieve would cost
// more than it saves.
inline constexpr std::size_t kShortestSievedBlock = 1u << 12;

// Keeps one sieve per kind of cell, each carried on to the next block of its progression, and
// the last factorisation, from which the splits of its divisors are answered.
class FastSearcher final : public DivisorSearcher {
 public:
  std::uint64_t smallestDivisor(std::uint64_t x) override;
  std::uint64_t smallestProperDivisor(std::uint64_t x) override;
  void smallestDivisors(std::uint64_t first, std::uint64_t step,
                        std::span<std::uint64_t> out) override;
  // Nothing per number: the flag sieve, and a primality test where it leaves a number open.
  std::uint64_t countPrimeLike(std::uint64_t first, std::uint64_t step,
                               std::uint64_t count) override;

 private:
  ProgressionSieve<SmallestFactorCells> factorSieve_;
  ProgressionSieve<CompositeFlagCells> flagSieve_;
  std::uint64_t factorizedValue_ = 0;  // 0: nothing factorised yet
  PrimeFactors factors_;
  // The numbers of a segment that the flag sieve leaves open, and their primality verdicts.
  std::vector<std::uint64_t> openNumbers_;
  std::vector<std::uint8_t> openVerdicts_;
};

}  // namespace series
