#include "sieve/eratosthenes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numbers/integer_sqrt.hpp"

namespace series {

namespace {

// Odd numbers per segment: one byte each, 64 KiB, within a core's L2 cache.
constexpr std::uint64_t kSegmentOdds = std::uint64_t{1} << 16;

// The odd primes up to bound (at most 2^16), by the plain sieve.
std::vector<std::uint32_t> oddBasePrimes(std::uint32_t bound) {
  std::vector<std::uint8_t> composite(bound / 2 + 1, 0);
  std::vector<std::uint32_t> result;
  for (std::uint32_t n = 3; n <= bound; n += 2) {
    if (composite[n / 2]) continue;
    result.push_back(n);
    for (std::uint64_t m = std::uint64_t{n} * n; m <= bound; m += 2 * n) composite[m / 2] = 1;
  }
  return result;
}

}  // namespace

void generatePrimesUpTo(std::uint32_t limit, std::vector<std::uint32_t>& primes) {
  primes.clear();
  if (limit < 2) return;
  // About limit / (ln limit − 1.1) primes; the estimate spares the vector its regrowth.
  primes.reserve(static_cast<std::size_t>(limit / (std::log(double(limit) + 3) - 1.2)) + 16);
  primes.push_back(2);

  const std::uint32_t root = floorSquareRoot(limit);
  const std::vector<std::uint32_t> base = oddBasePrimes(root);
  // next[i]: the index (n / 2) of the next odd multiple of base[i] still to cross off.
  std::vector<std::uint64_t> next(base.size());
  for (std::size_t i = 0; i < base.size(); ++i) next[i] = std::uint64_t{base[i]} * base[i] / 2;

  const std::uint64_t lastIndex = limit / 2 - (limit % 2 == 0);  // the last odd n ≤ limit
  std::vector<std::uint8_t> composite(kSegmentOdds);
  for (std::uint64_t low = 1; low <= lastIndex; low += kSegmentOdds) {  // index 0 is n = 1
    const std::uint64_t high = std::min(low + kSegmentOdds, lastIndex + 1);
    std::fill(composite.begin(), composite.end(), 0);
    for (std::size_t i = 0; i < base.size(); ++i) {
      const std::uint64_t p = base[i];
      std::uint64_t index = next[i];
      for (; index < high; index += p) composite[index - low] = 1;
      next[i] = index;
    }
    for (std::uint64_t index = low; index < high; ++index) {
      if (!composite[index - low]) primes.push_back(static_cast<std::uint32_t>(2 * index + 1));
    }
  }
}

}  // namespace series
