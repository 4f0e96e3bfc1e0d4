// The leaves q·p_b with q prime and v = x/(p_b·q) below p_b², read one q at a time: there the
// only numbers free of p_1 .. p_(b−1) are 1 and primes, so φ(v, b − 1; d) = offset[d] + π(v; d)
// with offset[d] = [d = 1] − π(p_(b−1); d). The π source is the table up to y or a window beyond
// it (whose counts start at the window's low, which the caller's offset adds back).
#pragma once

#include <array>
#include <cstdint>

#include "count/tables/class_count_sums.hpp"
#include "count/tables/class_pi_window.hpp"
#include "count/tables/leaf_tables.hpp"
#include "count/tables/phi_wheel.hpp"
#include "count/tables/residue_classes.hpp"

namespace series::count {

template <SievedModulus M>
using ClassOffsets = std::array<std::int64_t, M::kClasses>;
template <SievedModulus M>
using ClassIndices = std::array<std::uint32_t, M::kClasses>;
using LeafSums = std::array<std::int64_t, kMostClasses>;  // one prime's leaves fit 64 bits

// offset[d] = [d = 1] − π(p_(b−1); d), φ's part that is the same for every leaf of p_b.
template <SievedModulus M>
inline ClassOffsets<M> phiOffsets(const LeafTables<M>& t, std::uint32_t b) {
  ClassIndices<M> primesBelow;
  t.pi.countAll(t.primes[b - 1], primesBelow);
  ClassOffsets<M> offset;
  for (int d = 0; d < M::kClasses; ++d)
    offset[d] = (d == 0 ? 1 : 0) - static_cast<std::int64_t>(primesBelow[d]);
  return offset;
}

// π(v; d) from the table up to y, for 17 ≤ v ≤ y.
template <SievedModulus M>
struct TablePi {
  const ClassPiTable<M>& table;
  std::int64_t count(std::uint64_t v, int d) const { return table.countFrom17(v, d); }
  template <typename Sums>
  void addAll(std::uint64_t v, Sums& sums) const {
    table.addAll(v, sums);
  }
};

// π(v; d) − π(low − 1; d) from a window [low, high), for v in it.
template <SievedModulus M>
struct WindowPi {
  const ClassPiWindow<M>& window;
  std::int64_t count(std::uint64_t v, int d) const {
    return static_cast<std::int64_t>(window.count(v, d));
  }
  template <typename Sums>
  void addAll(std::uint64_t v, Sums& sums) const {
    window.addAll(v, sums);
  }
};

// The prime q's leaf v = ⌊xp/q⌋ from its upper inverse; kExact: xp < 2^50.
template <bool kExact>
[[gnu::always_inline]] inline std::uint64_t leafQuotient(std::uint64_t xp, double xpDouble,
                                                         std::uint32_t q, double upperInverse) {
  if constexpr (kExact)
    return divideBelowTwoTo50(xpDouble, upperInverse);
  else
    return divideByInverse(xp, xpDouble, q, upperInverse);
}

// addLeafReads (below) with the quotients of leafQuotient<kExact>.
template <int kFixedTargets, bool kExact, typename Pi, typename Sums, SievedModulus M>
[[gnu::always_inline]] inline void addLeafReadsBy(const LeafTables<M>& t, const ClassList& targets,
                                                  const ClassIndices<M>& first,
                                                  const ClassIndices<M>& end, std::uint64_t xp,
                                                  int pbCls, std::int64_t weight, const Pi& pi,
                                                  LeafSums& sums) {
  const auto xpDouble = static_cast<double>(xp);
  const int targetCount = kFixedTargets > 0 ? kFixedTargets : targets.size();
  for (int e = 0; e < M::kClasses; ++e) {
    if (end[e] <= first[e]) continue;
    const std::uint32_t* qs = t.classPrimes[e].values.data();
    const double* inverses = t.classPrimes[e].inverses.data();
    if constexpr (kFixedTargets == 1) {
      const int d = M::kQuotient[targets[0]][M::kProduct[e][pbCls]];
      std::int64_t sum = 0;
      for (std::uint32_t i = first[e]; i < end[e]; ++i)
        sum += pi.count(leafQuotient<kExact>(xp, xpDouble, qs[i], inverses[i]), d);
      sums[0] += weight * sum;
    } else {
      Sums byClass;  // [d]: Σ π(v; d) over the q of class e
      for (std::uint32_t i = first[e]; i < end[e]; ++i)
        pi.addAll(leafQuotient<kExact>(xp, xpDouble, qs[i], inverses[i]), byClass);
      const ClassSums<M> summed = byClass.sums();
      for (int k = 0; k < targetCount; ++k)
        sums[k] += weight * static_cast<std::int64_t>(
                                summed[M::kQuotient[targets[k]][M::kProduct[e][pbCls]]]);
    }
  }
}

// Adds weight · Σ π(xp/q; c/(p_b·q)) to sums[k] for the k-th target class c, over the primes q
// of class e from classPrimes[e][first[e]] to classPrimes[e][end[e]], exclusive; xp = ⌊x/p_b⌋.
// The read's class depends on q's class alone, so a prime read for two sums (a leaf and the
// same prime as an r of the swapped leaves, easy_leaves.cpp) is read once with weight 2.
// kFixedTargets: the number of target classes when known when compiling (a count of one class
// keeps a loop without an inner one), 0 when not; several targets add up the six classes'
// counts in Sums (class_count_sums.hpp).
template <int kFixedTargets, typename Pi, typename Sums, SievedModulus M>
[[gnu::always_inline]] inline void addLeafReads(const LeafTables<M>& t, const ClassList& targets,
                                                const ClassIndices<M>& first,
                                                const ClassIndices<M>& end, std::uint64_t xp,
                                                int pbCls, std::int64_t weight, const Pi& pi,
                                                LeafSums& sums) {
  // Below 2^50 the product with the upper inverse is the quotient as it stands: no load of q
  // and no correction (at 10^18 every leaf read here).
  if (xp < kExactInverseDivisionBelow)
    addLeafReadsBy<kFixedTargets, true, Pi, Sums>(t, targets, first, end, xp, pbCls, weight, pi,
                                                  sums);
  else
    addLeafReadsBy<kFixedTargets, false, Pi, Sums>(t, targets, first, end, xp, pbCls, weight, pi,
                                                   sums);
}

// Adds φ's offset of the k-th target c to sums[k] once per prime q of class e from first[e] to
// end[e], exclusive: the q of class e take the offset of class c/(p_b·e).
template <SievedModulus M>
inline void addLeafOffsets(const ClassList& targets, const ClassIndices<M>& first,
                           const ClassIndices<M>& end, int pbCls, const ClassOffsets<M>& offset,
                           LeafSums& sums) {
  for (int k = 0; k < targets.size(); ++k)
    for (int e = 0; e < M::kClasses; ++e) {
      const int d = M::kQuotient[targets[k]][M::kProduct[e][pbCls]];
      sums[k] += offset[d] * (static_cast<std::int64_t>(end[e]) - first[e]);
    }
}

// Adds to leaves[c] the leaves of p_b (of class pbCls) with q in (qLow, qHigh], q ≤ y, for each
// target class c; xp = ⌊x/p_b⌋ (addLeafReads for kFixedTargets and Sums).
template <int kFixedTargets, typename Pi, typename Sums, SievedModulus M>
[[gnu::always_inline]] inline void addPrimeLeaves(const LeafTables<M>& t, const ClassList& targets,
                                                  std::uint64_t qLow, std::uint64_t qHigh,
                                                  std::uint64_t xp, int pbCls,
                                                  const ClassOffsets<M>& offset, const Pi& pi,
                                                  LeafSums& leaves) {
  // The q of class e are classPrimes[e] from firstIndex[e] to endIndex[e], exclusive.
  ClassIndices<M> firstIndex, endIndex;
  t.pi.countAll(qLow, firstIndex);
  t.pi.countAll(qHigh, endIndex);
  LeafSums sums{};  // by target's place k
  addLeafOffsets<M>(targets, firstIndex, endIndex, pbCls, offset, sums);
  addLeafReads<kFixedTargets, Pi, Sums>(t, targets, firstIndex, endIndex, xp, pbCls, 1, pi, sums);
  for (int k = 0; k < targets.size(); ++k) leaves[targets[k]] += sums[k];
}

}  // namespace series::count
