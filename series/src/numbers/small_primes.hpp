// The odd primes below 2^11, each with what an exact divisibility test by multiplication needs:
// for odd p, p divides n exactly when n·p⁻¹ mod 2^64 is at most ⌊(2^64 − 1)/p⌋. One
// multiplication and one comparison replace a division.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace series {

struct SmallPrime {
  std::uint32_t prime;
  std::uint64_t inverse;        // p⁻¹ mod 2^64
  std::uint64_t quotientLimit;  // ⌊(2^64 − 1)/p⌋

  constexpr bool divides(std::uint64_t n) const { return n * inverse <= quotientLimit; }
};

inline constexpr std::uint32_t kSmallPrimeBound = 1u << 11;

namespace detail {

constexpr bool isOddPrime(std::uint32_t n) {
  for (std::uint32_t d = 3; d * d <= n; d += 2) {
    if (n % d == 0) return false;
  }
  return true;
}

constexpr std::size_t countOddPrimesBelow(std::uint32_t bound) {
  std::size_t count = 0;
  for (std::uint32_t n = 3; n < bound; n += 2) count += isOddPrime(n);
  return count;
}

template <std::size_t Count>
constexpr std::array<SmallPrime, Count> makeSmallPrimes(std::uint32_t bound) {
  std::array<SmallPrime, Count> table{};
  std::size_t i = 0;
  for (std::uint32_t n = 3; n < bound; n += 2) {
    if (!isOddPrime(n)) continue;
    std::uint64_t inverse = n;  // Newton's iteration: each step doubles the correct low bits
    for (int step = 0; step < 6; ++step) inverse *= 2 - n * inverse;
    table[i++] = {n, inverse, ~std::uint64_t{0} / n};
  }
  return table;
}

}  // namespace detail

inline constexpr auto kSmallPrimes =
    detail::makeSmallPrimes<detail::countOddPrimesBelow(kSmallPrimeBound)>(kSmallPrimeBound);

}  // namespace series
