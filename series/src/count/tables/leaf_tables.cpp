// Builds the leaf tables: primes up to y (appendPrimesUpTo), the π table, and μ·lpf up to z.
#include "count/tables/leaf_tables.hpp"

#include <algorithm>
#include <cstdlib>

#include "count/tables/class_count_sums.hpp"
#include "sieve/prime_iterator.hpp"

namespace series::count {

template <SievedModulus M>
ClassPiTable<M>::ClassPiTable(std::uint64_t limit, const std::vector<std::uint32_t>& primes)
    : limit_(limit), groups_(limit / (M::kModulus * 64) + 2, ClassPiGroup<M>{}) {
  for (std::size_t i = 3; i < primes.size(); ++i) {
    const std::uint64_t p = primes[i];
    const int cls = M::classOf(p);
    markPrime<M>(groups_, (p - M::residueOf(cls)) / M::kModulus, cls);
  }
  sumBefore<M>(groups_);
}

template <SievedModulus M>
LeafTables<M> buildLeafTables(std::uint64_t y, std::uint64_t z) {
  return *buildLeafTables<M>(y, z, {});
}

template <SievedModulus M>
std::optional<LeafTables<M>> buildLeafTables(std::uint64_t y, std::uint64_t z,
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
  LeafTables<M> t;
  t.y = y;
  t.z = z;
  t.primes.push_back(0);
  appendPrimesUpTo(y, t.primes);
  t.a = static_cast<std::uint32_t>(t.primes.size() - 1);
  t.pi = ClassPiTable<M>(y, t.primes);
  t.wideReads = wideReadsAvailable();
  // Sized exactly: grown by doubling they would hold up to twice their primes, 12 bytes each.
  for (int cls = 0; cls < M::kClasses; ++cls) {
    t.classPrimes[cls].values.reserve(t.pi.count(y, cls));
    t.classPrimes[cls].inverses.reserve(t.pi.count(y, cls));
  }
  for (std::size_t i = 3; i < t.primes.size(); ++i) {
    typename LeafTables<M>::ClassPrimes& of = t.classPrimes[M::classOf(t.primes[i])];
    of.values.push_back(t.primes[i]);
    of.inverses.push_back(upperInverseOf(t.primes[i]));
  }
  if (stopRequested && stopRequested()) return std::nullopt;

  if (!t.muLpf.build(z, t.primes, t.a, stopAfter)) return std::nullopt;
  return t;
}

// NOLINTBEGIN(bugprone-macro-parentheses): the argument is a type in template arguments.
#define PRIMECHECK_BUILD_LEAF_TABLES(M)                                               \
  template LeafTables<M> buildLeafTables(std::uint64_t, std::uint64_t);               \
  template std::optional<LeafTables<M>> buildLeafTables(std::uint64_t, std::uint64_t, \
                                                        const std::function<bool()>&);
PRIMECHECK_FOR_MODULI(PRIMECHECK_BUILD_LEAF_TABLES)
#undef PRIMECHECK_BUILD_LEAF_TABLES
// NOLINTEND(bugprone-macro-parentheses)

}  // namespace series::count
