// The tables up to y that the leaves read: the primes, μ and least prime factor of the numbers
// up to z (mu_lpf_table.hpp), and π(v; c) per class. Built once per count, read by every thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "count/count_assert.hpp"
#include "count/tables/class_pi_group.hpp"
#include "count/tables/mu_lpf_table.hpp"
#include "count/tables/residue_classes.hpp"

namespace series::count {

// π(v; c) for v ≤ limit and the classes mod M (primes 2 and 3 are in none), in groups of 64
// numbers per class (class_pi_group.hpp): a read is one division by M, one load of 16 bytes and
// a popcount.
template <SievedModulus M>
class ClassPiTable {
 public:
  ClassPiTable() = default;
  ClassPiTable(std::uint64_t limit, const std::vector<std::uint32_t>& primes);
  std::uint32_t count(std::uint64_t v, int cls) const {
    return v < M::residueOf(cls) ? 0 : countFrom17(v, cls);
  }

  // count(v, cls) for v ≥ 17, the least v a leaf reads: without the test for v below the
  // class's residue where no residue is above 17.
  std::uint32_t countFrom17(std::uint64_t v, int cls) const {
    PRIMECHECK_ASSERT(v <= limit_);
    if constexpr (M::residueOf(M::kClasses - 1) > 17)
      if (v < M::residueOf(cls)) return 0;
    return static_cast<std::uint32_t>(
        countThrough<M>(groups_, (v - M::residueOf(cls)) / M::kModulus, cls));
  }

  // π(v; c) for every class at once.
  void countAll(std::uint64_t v, std::array<std::uint32_t, M::kClasses>& counts) const {
    PRIMECHECK_ASSERT(v <= limit_);
    countAllAt<M>(groups_, v / M::kModulus, v % M::kModulus, counts);
  }
  // Adds the classes' counts at v to sums (class_count_sums.hpp).
  template <typename Sums>
  void addAll(std::uint64_t v, Sums& sums) const {
    PRIMECHECK_ASSERT(v <= limit_);
    sums.addAt(groups_, v / M::kModulus, v % M::kModulus);
  }

 private:
  std::uint64_t limit_ = 0;
  std::vector<ClassPiGroup<M>> groups_;
};

template <SievedModulus M>
struct LeafTables {
  using Modulus = M;

  std::uint64_t y = 0;
  // The ordinary leaves are the n ≤ z whose prime factors are at most y, and the special leaves
  // m·p_b have m ≤ z < m·p_b: the sieve then covers [1, x/z]. y ≤ z.
  std::uint64_t z = 0;
  std::uint32_t a = 0;                // π(y)
  std::vector<std::uint32_t> primes;  // primes[1..a] = 2, 3, 5, ...; primes[0] = 0
  // The primes ≥ 5 up to y by class, ascending, with their upper inverses (residue_classes.hpp):
  // the prime q of class e is classPrimes[e].values[pi.count(q, e) − 1], so a range of q is a
  // range of indices.
  struct ClassPrimes {
    std::vector<std::uint32_t> values;
    std::vector<double> inverses;
  };
  std::array<ClassPrimes, M::kClasses> classPrimes;
  MuLpfTable muLpf;  // μ·lpf of the m ≤ z free of 2 .. 13
  ClassPiTable<M> pi;
  // Whether the reads of several classes take the CPU's wide instructions (class_count_sums.hpp).
  bool wideReads = false;
};

// The tables for y and z (z = y when not given, or below y).
template <SievedModulus M>
LeafTables<M> buildLeafTables(std::uint64_t y, std::uint64_t z = 0);

// The same, asking stopRequested (when given) between the sieve's steps, a few milliseconds of
// work apart, so that a stop lands within a fraction of a second even where the tables take
// tens of seconds (y near 10^8 past 2^64). Nothing once it said yes.
template <SievedModulus M>
std::optional<LeafTables<M>> buildLeafTables(std::uint64_t y, std::uint64_t z,
                                             const std::function<bool()>& stopRequested);

}  // namespace series::count
