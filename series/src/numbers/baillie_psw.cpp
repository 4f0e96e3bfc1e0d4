// Baillie-PSW for 64-bit numbers with Montgomery arithmetic. The Lucas part uses only the V
// sequence (two products per bit): with Q = 1, U_d ≡ 0 exactly when 2·V_{d+1} ≡ P·V_d, since
// D·U_d = 2·V_{d+1} − P·V_d and D is prime to n.
#include "numbers/baillie_psw.hpp"

#include "numbers/integer_sqrt.hpp"
#include "numbers/montgomery.hpp"
#include "numbers/small_primes.hpp"

namespace series {
namespace {

// The Jacobi symbol (a/n) for odd n.
int jacobi(std::uint64_t a, std::uint64_t n) {
  a %= n;
  int sign = 1;
  while (a != 0) {
    const int twos = __builtin_ctzll(a);
    a >>= twos;
    if ((twos & 1) && ((n & 7) == 3 || (n & 7) == 5)) sign = -sign;
    if ((a & 3) == 3 && (n & 3) == 3) sign = -sign;
    const std::uint64_t rest = n % a;
    n = a;
    a = rest;
  }
  return n == 1 ? sign : 0;
}

// Odd n ≥ 3.
bool isStrongProbablePrimeBase2(std::uint64_t n) {
  const Montgomery mont(n);
  const int twos = __builtin_ctzll(n - 1);
  const std::uint64_t d = (n - 1) >> twos;
  // 2^d, left to right: squaring, and doubling (an addition) for each set bit.
  std::uint64_t x = mont.one();
  for (int bit = 63 - __builtin_clzll(d); bit >= 0; --bit) {
    x = mont.square(x);
    if ((d >> bit) & 1) x = mont.add(x, x);
  }
  const std::uint64_t minusOne = n - mont.one();
  if (x == mont.one() || x == minusOne) return true;
  for (int r = 1; r < twos; ++r) {
    x = mont.square(x);
    if (x == minusOne) return true;
    if (x == mont.one()) return false;
  }
  return false;
}

// Odd n ≥ 5 that is not the square of a prime below 2^11.
bool isExtraStrongLucasProbablePrime(std::uint64_t n) {
  // P = 3, 4, 5, … until D = P² − 4 has (D/n) = −1; a square n never gets there.
  std::uint64_t p = 3;
  for (;; ++p) {
    const std::uint64_t discriminant = p * p - 4;
    const int symbol = jacobi(discriminant, n);
    if (symbol == -1) break;
    if (symbol == 0 && discriminant % n != 0) return false;  // shares a factor with D
    if (p == 20 && exactSquareRoot(n) != 0) return false;
  }

  const Montgomery mont(n);
  // n + 1 = d·2^s, formed without overflow for n = 2^64 − 1.
  const std::uint64_t half = (n >> 1) + 1;
  const int twos = 1 + __builtin_ctzll(half);
  const std::uint64_t d = half >> (twos - 1);

  const std::uint64_t two = mont.add(mont.one(), mont.one());
  const std::uint64_t pm = mont.toMontgomery(p % n);
  // (V_k, V_{k+1}) from (V_0, V_1) = (2, P): V_2k = V_k² − 2, V_2k+1 = V_k·V_k+1 − P.
  std::uint64_t v = two;
  std::uint64_t vNext = pm;
  for (int bit = 63 - __builtin_clzll(d); bit >= 0; --bit) {
    const std::uint64_t mixed = mont.subtract(mont.multiply(v, vNext), pm);
    if ((d >> bit) & 1) {
      v = mixed;
      vNext = mont.subtract(mont.square(vNext), two);
    } else {
      vNext = mixed;
      v = mont.subtract(mont.square(v), two);
    }
  }

  const bool uIsZero = mont.add(vNext, vNext) == mont.multiply(pm, v);
  if (uIsZero && (v == two || v == n - two)) return true;
  for (int r = 0; r < twos - 1; ++r) {
    if (v == 0) return true;
    v = mont.subtract(mont.square(v), two);
  }
  return false;
}

}  // namespace

bool isPrimeWithoutSmallFactors(std::uint64_t n) {
  if (n < static_cast<std::uint64_t>(kSmallPrimeBound) * kSmallPrimeBound) return n > 1;
  return isStrongProbablePrimeBase2(n) && isExtraStrongLucasProbablePrime(n);
}

bool isPrime(std::uint64_t n) {
  if (n < 4) return n >= 2;
  if (n % 2 == 0) return false;
  // A few small primes settle most composites before the exponentiations; more would cost
  // primes more than they save.
  constexpr std::size_t kTrialPrimes = 15;  // 3 … 53
  for (std::size_t i = 0; i < kTrialPrimes; ++i) {
    if (kSmallPrimes[i].divides(n)) return n == kSmallPrimes[i].prime;
  }
  const std::uint64_t nextPrime = kSmallPrimes[kTrialPrimes].prime;
  if (n < nextPrime * nextPrime) return true;
  return isStrongProbablePrimeBase2(n) && isExtraStrongLucasProbablePrime(n);
}

}  // namespace series
