// Builds the μ·lpf table by crossing off each prime's multiples in the wheel's numbers, the
// largest prime first so that the least factor is written last, then leaving out the multiples
// of the primes in (y, z].
#include "count/tables/mu_lpf_table.hpp"

#include <algorithm>

#include "count/tables/phi_wheel.hpp"
#include "sieve/prime_iterator.hpp"

namespace series::count {

bool MuLpfTable::build(std::uint64_t z, const std::vector<std::uint32_t>& primes, std::uint32_t a,
                       const std::function<bool(std::uint64_t)>& stopAfter) {
  const std::int64_t last = indexAtMost(z);
  // The lpf indices first, and the 64 entries past the last allocated with them (no second
  // allocation, which would hold the table twice for a moment).
  const auto count = static_cast<std::size_t>(last + 1);
  entries_.assign(count + 64, kLargestIndex);
  std::vector<std::int8_t> mu(count, 1);
  // The multiples p·u ≤ z of a prime p ≥ 17 that are free of 2 .. 13 are those with u free of
  // them: each u's index gives the next.
  const auto forMultiples = [&](std::uint64_t p, std::uint64_t limit, auto&& mark) {
    const std::int64_t uLast = indexAtMost(limit / p);
    for (std::int64_t u = 0; u <= uLast; ++u) mark(indexAtMost(p * numberAt(u)));
    return static_cast<std::uint64_t>(uLast + 1);
  };
  for (std::uint32_t b = a; b > kWheelPrimeCount; --b) {
    const std::uint64_t p = primes[b];
    const std::uint64_t work = forMultiples(p, z, [&](std::int64_t i) {
      entries_[static_cast<std::size_t>(i)] =
          static_cast<std::int16_t>(std::min<std::uint32_t>(b, kLargestIndex));
      mu[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(-mu[static_cast<std::size_t>(i)]);
    });
    if (p <= z / p)
      forMultiples(p * p, z, [&](std::int64_t i) { mu[static_cast<std::size_t>(i)] = 0; });
    if (stopAfter(work)) return false;
  }
  if (z > primes[a]) {
    PrimeIterator above(primes[a] + 1, z);
    for (std::uint64_t p = above.nextPrime(); p <= z; p = above.nextPrime()) {
      const std::uint64_t work =
          forMultiples(p, z, [&](std::int64_t i) { mu[static_cast<std::size_t>(i)] = 0; });
      if (stopAfter(work)) return false;
    }
  }
  for (std::size_t i = 0; i < count; ++i)
    entries_[i] = static_cast<std::int16_t>(mu[i] * entries_[i]);
  std::fill(entries_.begin() + static_cast<std::ptrdiff_t>(count), entries_.end(), 0);
  last_ = last;
  return true;
}

}  // namespace series::count
