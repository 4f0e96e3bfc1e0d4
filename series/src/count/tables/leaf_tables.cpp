// Builds the leaf tables: primes up to y (appendPrimesUpTo), μ·lpf up to z by sieving each prime's
// multiples coprime to 6 (largest prime first so the least factor is written last), then the
// multiples of the primes in (y, z] left out.
#include "count/tables/leaf_tables.hpp"

#include <algorithm>
#include <cstdlib>

#include "count/tables/class_count_sums.hpp"
#include "sieve/prime_iterator.hpp"

namespace series::count {

ClassPiTable::ClassPiTable(std::uint64_t limit, const std::vector<std::uint32_t>& primes)
    : groups_(limit / (kSeriesStep * 64) + 2, ClassPiGroup{}) {
  for (std::size_t i = 3; i < primes.size(); ++i) {
    const std::uint64_t p = primes[i];
    const int cls = classOf(p);
    markPrime(groups_, (p - residueOf(cls)) / kSeriesStep, cls);
  }
  sumBefore(groups_);
}

LeafTables buildLeafTables(std::uint64_t y, std::uint64_t z) { return *buildLeafTables(y, z, {}); }

std::optional<LeafTables> buildLeafTables(std::uint64_t y, std::uint64_t z,
                                          const std::function<bool()>& stopRequested) {
  // Asked after every kStepWork numbers marked, about a millisecond apart.
  constexpr std::uint64_t kStepWork = std::uint64_t{1} << 20;
  std::uint64_t workSinceAsked = 0;
  const auto stopAfter = [&](std::uint64_t work) {
    workSinceAsked += work;
    if (workSinceAsked < kStepWork || !stopRequested) return false;
    workSinceAsked = 0;
    return stopRequested();
  };
  if (stopRequested && stopRequested()) return std::nullopt;
  z = std::max(y, z);
  LeafTables t;
  t.y = y;
  t.z = z;
  t.primes.push_back(0);
  appendPrimesUpTo(y, t.primes);
  t.a = static_cast<std::uint32_t>(t.primes.size() - 1);
  t.pi = ClassPiTable(y, t.primes);
  t.wideReads = wideReadsAvailable();
  for (std::size_t i = 3; i < t.primes.size(); ++i) {
    LeafTables::ClassPrimes& of = t.classPrimes[classOf(t.primes[i])];
    of.values.push_back(t.primes[i]);
    of.inverses.push_back(1.0 / t.primes[i]);
  }
  if (stopRequested && stopRequested()) return std::nullopt;

  const std::int64_t last = coprimeIndexAtMost(z);
  t.muLpf.assign(static_cast<std::size_t>(last + 1), 0);
  std::vector<std::int8_t> mu(t.muLpf.size(), 1);
  for (std::uint32_t b = t.a; b >= 3; --b) {
    const std::uint64_t p = t.primes[b];
    // m = p·u with u coprime to 6 and u ≤ z/p.
    const std::int64_t uLast = coprimeIndexAtMost(z / p);
    for (std::int64_t u = 0; u <= uLast; ++u) {
      const std::uint64_t m = p * coprimeAt(u);
      t.muLpf[m / 3] = static_cast<std::int32_t>(b);
      mu[m / 3] = static_cast<std::int8_t>(-mu[m / 3]);
    }
    if (p * p <= z) {
      const std::int64_t sLast = coprimeIndexAtMost(z / (p * p));
      for (std::int64_t u = 0; u <= sLast; ++u) mu[(p * p * coprimeAt(u)) / 3] = 0;
    }
    if (stopAfter(static_cast<std::uint64_t>(uLast) + 1)) return std::nullopt;
  }
  t.muLpf[0] = static_cast<std::int32_t>(t.a + 1);
  for (std::size_t i = 1; i < t.muLpf.size(); ++i) t.muLpf[i] *= mu[i];
  if (z > y) {
    PrimeIterator above(y + 1, z);
    for (std::uint64_t p = above.nextPrime(); p <= z; p = above.nextPrime()) {
      const std::int64_t uLast = coprimeIndexAtMost(z / p);
      for (std::int64_t u = 0; u <= uLast; ++u) t.muLpf[p * coprimeAt(u) / 3] = 0;
      if (stopAfter(static_cast<std::uint64_t>(uLast) + 1)) return std::nullopt;
    }
  }
  return t;
}

}  // namespace series::count
