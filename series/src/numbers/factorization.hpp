// Prime factors of 64-bit numbers: trial division by the primes below 2^11, then the
// Baillie-PSW test, then Pollard-Brent rho on what is still composite, split until every
// part is prime. The smallest prime factor is the minimum over the complete factorisation,
// since rho finds some factor, not the smallest.
#pragma once

#include <array>
#include <cstdint>

namespace series {

// Every prime factor with its multiplicity, in no particular order (at most 63 for n < 2^64).
struct PrimeFactors {
  std::array<std::uint64_t, 64> primes{};
  int count = 0;
  void add(std::uint64_t p) { primes[static_cast<std::size_t>(count++)] = p; }
};

// n ≥ 1 (1 has no prime factors).
void factorize(std::uint64_t n, PrimeFactors& factors);

// The smallest prime factor of n ≥ 2 (n itself when n is prime).
std::uint64_t smallestPrimeFactor(std::uint64_t n);

// The same for an odd n whose prime factors are all at least 2^11 (a sieve survivor).
std::uint64_t smallestPrimeFactorWithoutSmallFactors(std::uint64_t n);

}  // namespace series
