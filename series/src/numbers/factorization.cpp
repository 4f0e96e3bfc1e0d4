// Trial division uses the exact-division test by multiplication; a number with no factor
// below 2^11 and less than 2^22 is prime, so the primality test only sees larger numbers.
#include "numbers/factorization.hpp"

#include <algorithm>

#include "numbers/baillie_psw.hpp"
#include "numbers/pollard_rho.hpp"
#include "numbers/small_primes.hpp"

namespace series {
namespace {

constexpr std::uint64_t kNoSmallFactorPrimeBound =
    static_cast<std::uint64_t>(kSmallPrimeBound) * kSmallPrimeBound;

// n > 1 without factors below 2^11: adds its prime factors.
void factorizeLarge(std::uint64_t n, PrimeFactors& factors) {
  if (isPrimeWithoutSmallFactors(n)) {
    factors.add(n);
    return;
  }
  const std::uint64_t divisor = pollardBrentFactor(n);
  factorizeLarge(divisor, factors);
  factorizeLarge(n / divisor, factors);
}

std::uint64_t smallestOfLarge(std::uint64_t n) {
  if (isPrimeWithoutSmallFactors(n)) return n;
  const std::uint64_t divisor = pollardBrentFactor(n);
  return std::min(smallestOfLarge(divisor), smallestOfLarge(n / divisor));
}

}  // namespace

void factorize(std::uint64_t n, PrimeFactors& factors) {
  factors.count = 0;
  if (n <= 1) return;
  const int twos = __builtin_ctzll(n);
  for (int i = 0; i < twos; ++i) factors.add(2);
  n >>= twos;
  for (const SmallPrime& small : kSmallPrimes) {
    if (static_cast<std::uint64_t>(small.prime) * small.prime > n) break;
    while (small.divides(n)) {
      factors.add(small.prime);
      n /= small.prime;
    }
  }
  if (n == 1) return;
  if (n < kNoSmallFactorPrimeBound) {
    // Either the trial loop stopped at p² > n, or no factor is below 2^11: n is prime.
    factors.add(n);
    return;
  }
  factorizeLarge(n, factors);
}

std::uint64_t smallestPrimeFactor(std::uint64_t n) {
  if (n % 2 == 0) return 2;
  for (const SmallPrime& small : kSmallPrimes) {
    if (small.divides(n)) return small.prime;
    if (static_cast<std::uint64_t>(small.prime) * small.prime > n) return n;
  }
  return smallestPrimeFactorWithoutSmallFactors(n);
}

std::uint64_t smallestPrimeFactorWithoutSmallFactors(std::uint64_t n) {
  if (n < kNoSmallFactorPrimeBound) return n;
  return smallestOfLarge(n);
}

}  // namespace series
