/*
 * Divides by the primes to 53 first, which also leaves only odd n for the Montgomery arithmetic,
 * then requires a strong probable prime verdict for every base.
 */
#include "miller_rabin_seven_bases.hpp"

#include <initializer_list>

#include "numbers/montgomery.hpp"

namespace series::bench {
namespace {

bool isStrongProbablePrime(const Montgomery& mont, std::uint64_t n, std::uint64_t base) {
  base %= n;
  // A multiple of n tells nothing about n, so it must not reject a prime.
  if (base == 0) return true;
  const int twos = __builtin_ctzll(n - 1);
  std::uint64_t x = mont.power(mont.toMontgomery(base), (n - 1) >> twos);
  // x stays in Montgomery form, so −1 must be too.
  const std::uint64_t minusOne = n - mont.one();
  if (x == mont.one() || x == minusOne) return true;
  for (int r = 1; r < twos; ++r) {
    x = mont.square(x);
    if (x == minusOne) return true;
  }
  return false;
}

}  // namespace

bool isPrimeSevenBases(std::uint64_t n) {
  if (n < 4) return n >= 2;
  for (std::uint64_t p :
       {2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u, 37u, 41u, 43u, 47u, 53u}) {
    if (n % p == 0) return n == p;
  }
  // Without factors up to 53, the smallest composite is 59² = 3481.
  if (n < 59 * 59) return true;
  const Montgomery mont(n);
  for (std::uint64_t base :
       {2ull, 325ull, 9375ull, 28178ull, 450775ull, 9780504ull, 1795265022ull}) {
    if (!isStrongProbablePrime(mont, n, base)) return false;
  }
  return true;
}

}  // namespace series::bench
