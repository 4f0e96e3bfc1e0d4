// The sieve of a progression past 2^64 by the primes below 2^16: for each number, the smallest
// of those primes that divides it. What it leaves open goes to the proofs and to factoring,
// which cost a thousand times more per number, so a deeper sieve would gain little.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "numbers/big_whole.hpp"

namespace series {

inline constexpr std::uint32_t kBigSieveLimit = 1u << 16;

class BigProgressionSieve {
 public:
  // For first + i·step, i < count (first > kBigSieveLimit): entry i is the smallest prime
  // below kBigSieveLimit dividing it, or 0. Valid until the next call. The step is the same in
  // every call of the process (the series' 18).
  std::span<const std::uint32_t> smallestFactors(const BigWhole& first, std::uint64_t step,
                                                 std::size_t count);

 private:
  std::vector<std::uint32_t> factors_;
};

}  // namespace series
