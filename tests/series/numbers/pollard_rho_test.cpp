// Pollard-Brent rho must give a divisor strictly between 1 and n for every odd composite n:
// all of them up to a bound, where short cycles make the sequences collapse, and semiprimes,
// prime powers and numbers with many factors up to 2^64, built from FLINT's primes.
#include "numbers/pollard_rho.hpp"

#include <flint/ulong_extras.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace series {
namespace {

constexpr std::uint64_t kTop = ~std::uint64_t{0};

void expectProperDivisor(std::uint64_t n) {
  const std::uint64_t factor = pollardBrentFactor(n);
  EXPECT_TRUE(factor > 1 && factor < n && n % factor == 0) << n << " gave " << factor;
}

// The first prime at or above a random point in [2^(bits − 1), 2^bits).
std::uint64_t randomPrime(std::mt19937_64& random, int bits) {
  const std::uint64_t low = std::uint64_t{1} << (bits - 1);
  const std::uint64_t start = low + random() % low;
  return n_nextprime(start - 1, 1);
}

TEST(PollardRho, EveryOddCompositeUpToABound) {
  for (std::uint64_t n = 9; n < 200000; n += 2) {
    if (n_is_prime(n) == 0) expectProperDivisor(n);
  }
}

// Two primes of every pair of sizes from 2 to 32 bits (one of them odd), balanced semiprimes up
// to the top, the hardest case for rho.
TEST(PollardRho, SemiprimesOfAllSizes) {
  std::mt19937_64 random(15);
  for (int smaller = 2; smaller <= 32; ++smaller) {
    for (int larger = smaller; smaller + larger <= 64; larger += 3) {
      for (int i = 0; i < 4; ++i) {
        const std::uint64_t p = randomPrime(random, smaller) | 1;  // 2 becomes 3
        const std::uint64_t q = randomPrime(random, larger) | 1;
        const unsigned __int128 n = static_cast<unsigned __int128>(p) * q;
        if (n <= kTop) expectProperDivisor(static_cast<std::uint64_t>(n));
      }
    }
  }
  // The largest semiprimes with two primes near 2^32.
  expectProperDivisor(std::uint64_t{4294967291} * 4294967279);
  expectProperDivisor(std::uint64_t{4294967291} * 4294967291);
  expectProperDivisor(std::uint64_t{4294967279} * 4294967231);
}

TEST(PollardRho, PrimePowersAndNumbersOfManyFactors) {
  std::vector<std::uint64_t> numbers = {
      kTop,  // 3 · 5 · 17 · 257 · 641 · 65537 · 6700417
      3ull * 3 * 3,
      3ull * 3 * 3 * 3 * 3,
      1ull * 3 * 5 * 7 * 11 * 13 * 17 * 19 * 23 * 29 * 31 * 37 * 41 * 43 * 47,
      561,
      41041,
      825265,
      321197185,  // Carmichael numbers with 3, 4, 5, 6 factors
  };
  for (std::uint64_t p : {3ull, 1093ull, 65521ull, 2642239ull, 4294967291ull}) {
    unsigned __int128 power = p;
    while ((power *= p) <= kTop) numbers.push_back(static_cast<std::uint64_t>(power));
  }
  std::mt19937_64 random(18);
  for (int i = 0; i < 200; ++i) {
    const std::uint64_t p = randomPrime(random, 21) | 1;
    const std::uint64_t q = randomPrime(random, 21) | 1;
    const std::uint64_t r = randomPrime(random, 21) | 1;
    numbers.push_back(p * q * r);
    numbers.push_back(p * p * q);
  }
  for (std::uint64_t n : numbers) expectProperDivisor(n);
}

}  // namespace
}  // namespace series
