// The primes of a closed range [low, high], in ascending order, from the engine's prime
// iterator. The walk never asks for a prime beyond the greatest one below 2^64, so a range may
// end at 2^64 − 1.
#pragma once

#include <cstdint>

#include "sieve/prime_iterator.hpp"

namespace series::race {

inline constexpr std::uint64_t kGreatestPrime64 = 18446744073709551557ull;

// Calls visit(p) for each prime p in [low, high].
template <typename Visit>
void forEachPrimeIn(std::uint64_t low, std::uint64_t high, Visit&& visit) {
  if (high > kGreatestPrime64) high = kGreatestPrime64;
  if (low > high) return;
  PrimeIterator primes(low, high);
  for (std::uint64_t p = primes.nextPrime(); p <= high; p = primes.nextPrime()) {
    visit(p);
    if (p == high) break;  // the greatest 64-bit prime has no successor to ask for
  }
}

}  // namespace series::race
