// Montgomery arithmetic modulo an odd 64-bit n: values are kept as a·2^64 mod n, so a modular
// product costs two 64×64→128 multiplications and no division. Works for every odd n below
// 2^64 (the reduction subtracts high halves instead of adding, so nothing overflows).
#pragma once

#include <cstdint>

namespace series {

using u128 = unsigned __int128;

// (hi·2^64 + lo) mod n for hi < n: one hardware division where the compiler would call a
// library routine for the 128-bit remainder.
inline std::uint64_t mod128(std::uint64_t hi, std::uint64_t lo, std::uint64_t n) {
#if defined(__x86_64__)
  std::uint64_t quotient, remainder;
  asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(lo), "d"(hi), "rm"(n) : "cc");
  (void)quotient;
  return remainder;
#else
  return static_cast<std::uint64_t>(((static_cast<u128>(hi) << 64) | lo) % n);
#endif
}

#if defined(__GNUC__) && !defined(__clang__)
#define SERIES_UNPREDICTABLE(condition) __builtin_expect_with_probability((condition), 1, 0.5)
#elif defined(__clang__)
#define SERIES_UNPREDICTABLE(condition) __builtin_unpredictable(condition)
#else
#define SERIES_UNPREDICTABLE(condition) (condition)
#endif

// n⁻¹ mod 2^64 for odd n.
inline std::uint64_t inverseModTwoTo64(std::uint64_t n) {
  std::uint64_t x = (3 * n) ^ 2;  // correct to 5 bits; each Newton step doubles that
  for (int i = 0; i < 4; ++i) x *= 2 - n * x;
  return x;
}

class Montgomery {
 public:
  // n odd, n ≥ 3.
  explicit Montgomery(std::uint64_t n) : n_(n), inverse_(inverseModTwoTo64(n)) {
    one_ = (0 - n) % n;  // 2^64 mod n
  }

  std::uint64_t modulus() const { return n_; }
  std::uint64_t one() const { return one_; }  // 1 in Montgomery form

  // a < n in ordinary form → Montgomery form.
  std::uint64_t toMontgomery(std::uint64_t a) const { return mod128(a, 0, n_); }

  std::uint64_t multiply(std::uint64_t a, std::uint64_t b) const {
    const u128 product = static_cast<u128>(a) * b;
    return reduce(static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product));
  }
  std::uint64_t square(std::uint64_t a) const { return multiply(a, a); }

  // The corrections go either way at random: the hint asks for conditional moves, since a
  // mispredicted branch costs more than the whole product.
  std::uint64_t add(std::uint64_t a, std::uint64_t b) const {
    // a + b may pass 2^64 when n is above 2^63; the wrapped sum is then the right one after −n.
    std::uint64_t sum;
    const bool carry = __builtin_add_overflow(a, b, &sum);
    const std::uint64_t reduced = sum - n_;
    return SERIES_UNPREDICTABLE(carry | (sum >= n_)) ? reduced : sum;
  }
  std::uint64_t subtract(std::uint64_t a, std::uint64_t b) const {
    const std::uint64_t difference = a - b;
    return SERIES_UNPREDICTABLE(a < b) ? difference + n_ : difference;
  }

  // base^exponent, base in Montgomery form; left to right.
  std::uint64_t power(std::uint64_t base, std::uint64_t exponent) const {
    std::uint64_t result = one_;
    for (int bit = 63 - __builtin_clzll(exponent | 1); bit >= 0; --bit) {
      result = square(result);
      if ((exponent >> bit) & 1) result = multiply(result, base);
    }
    return result;
  }

 private:
  // (hi·2^64 + lo)·2^−64 mod n for hi < n. With m = lo·n⁻¹, m·n has the same low half as the
  // input, so the result is hi − high(m·n), corrected by n when negative.
  std::uint64_t reduce(std::uint64_t hi, std::uint64_t lo) const {
    const std::uint64_t m = lo * inverse_;
    const auto mnHigh = static_cast<std::uint64_t>((static_cast<u128>(m) * n_) >> 64);
    const std::uint64_t difference = hi - mnHigh;
    return SERIES_UNPREDICTABLE(hi < mnHigh) ? difference + n_ : difference;
  }

  std::uint64_t n_;
  std::uint64_t inverse_;  // n⁻¹ mod 2^64
  std::uint64_t one_;
};

// Montgomery products for odd n < 2^60 without corrections. For a product below 16n² the high
// half is below n, so the reduction hi − high(m·n) + n lies in (0, 2n) as it stands; values may
// therefore run anywhere in [0, 4n), and only the results that are compared get reduced below n.
class LazyMontgomery {
 public:
  static constexpr std::uint64_t kModulusBound = std::uint64_t{1} << 60;

  // n odd, 3 ≤ n < kModulusBound.
  explicit LazyMontgomery(std::uint64_t n) : n_(n), inverse_(inverseModTwoTo64(n)) {}

  std::uint64_t modulus() const { return n_; }

  // a < n in ordinary form → Montgomery form.
  std::uint64_t toMontgomery(std::uint64_t a) const { return mod128(a, 0, n_); }

  // a, b < 4n → a·b·2^−64 mod n, in (0, 2n).
  std::uint64_t multiply(std::uint64_t a, std::uint64_t b) const {
    const u128 product = static_cast<u128>(a) * b;
    const std::uint64_t m = static_cast<std::uint64_t>(product) * inverse_;
    const auto mnHigh = static_cast<std::uint64_t>((static_cast<u128>(m) * n_) >> 64);
    return static_cast<std::uint64_t>(product >> 64) + n_ - mnHigh;
  }

  // x < 4n → the same value below n.
  std::uint64_t reduced(std::uint64_t x) const {
    if (SERIES_UNPREDICTABLE(x >= 2 * n_)) x -= 2 * n_;
    return SERIES_UNPREDICTABLE(x >= n_) ? x - n_ : x;
  }

 private:
  std::uint64_t n_;
  std::uint64_t inverse_;  // n⁻¹ mod 2^64
};

}  // namespace series
