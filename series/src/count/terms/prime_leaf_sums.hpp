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

using ClassOffsets = std::array<std::int64_t, kClassCount>;
using ClassIndices = std::array<std::uint32_t, kClassCount>;
using LeafSums = std::array<std::int64_t, kClassCount>;  // one prime's leaves fit 64 bits

// offset[d] = [d = 1] − π(p_(b−1); d), φ's part that is the same for every leaf of p_b.
inline ClassOffsets phiOffsets(const LeafTables& t, std::uint32_t b) {
  ClassIndices primesBelow;
  t.pi.countAll(t.primes[b - 1], primesBelow);
  ClassOffsets offset;
  for (int d = 0; d < kClassCount; ++d)
    offset[d] = (d == 0 ? 1 : 0) - static_cast<std::int64_t>(primesBelow[d]);
  return offset;
}

// π(v; d) from the table up to y, for 17 ≤ v ≤ y.
struct TablePi {
  const ClassPiTable& table;
  std::int64_t count(std::uint64_t v, int d) const { return table.countFrom17(v, d); }
  template <typename Sums>
  void addAll(std::uint64_t v, Sums& sums) const {
    table.addAll(v, sums);
  }
};

// π(v; d) − π(low − 1; d) from a window [low, high), for v in it.
struct WindowPi {
  const ClassPiWindow& window;
  std::int64_t count(std::uint64_t v, int d) const {
    return static_cast<std::int64_t>(window.count(v, d));
  }
  template <typename Sums>
  void addAll(std::uint64_t v, Sums& sums) const {
    window.addAll(v, sums);
  }
};

// Adds to leaves[c] the leaves of p_b (of class pbCls) with q in (qLow, qHigh], q ≤ y, for each
// target class c; xp = ⌊x/p_b⌋. kFixedTargets: the number of target classes when known when
// compiling (a count of one class keeps a loop without an inner one), 0 when not; several
// targets add up the six classes' counts in Sums (class_count_sums.hpp).
template <int kFixedTargets, typename Pi, typename Sums = ClassCountSums>
[[gnu::always_inline]] inline void addPrimeLeaves(const LeafTables& t, const ClassList& targets,
                                                  std::uint64_t qLow, std::uint64_t qHigh,
                                                  std::uint64_t xp, int pbCls,
                                                  const ClassOffsets& offset, const Pi& pi,
                                                  LeafSums& leaves) {
  const auto xpDouble = static_cast<double>(xp);
  // The q of class e are classPrimes[e] from firstIndex[e] to endIndex[e], exclusive.
  ClassIndices firstIndex, endIndex;
  t.pi.countAll(qLow, firstIndex);
  t.pi.countAll(qHigh, endIndex);
  // Each leaf's v is taken once and read for every target class: the k-th target c needs
  // φ of class d = c/(p_b·q), a different class for each target. One target reads its one
  // class; several read the six classes at once and sum them by class, which the targets
  // then take their class from.
  const int targetCount = kFixedTargets > 0 ? kFixedTargets : targets.size();
  LeafSums sums{};                         // by target's place k
  for (int e = 0; e < kClassCount; ++e) {  // −μ(q) = 1
    std::array<int, kClassCount> phiClass{};
    for (int k = 0; k < targetCount; ++k) {
      const int d = kClassQuotient[targets[k]][kClassProduct[e][pbCls]];
      phiClass[k] = d;
      sums[k] += offset[d] * (static_cast<std::int64_t>(endIndex[e]) - firstIndex[e]);
    }
    const std::uint32_t* qs = t.classPrimes[e].values.data();
    const double* inverses = t.classPrimes[e].inverses.data();
    if constexpr (kFixedTargets == 1) {
      for (std::uint32_t i = firstIndex[e]; i < endIndex[e]; ++i) {
        const std::uint64_t v = divideByInverse(xp, xpDouble, qs[i], inverses[i]);
        sums[0] += pi.count(v, phiClass[0]);
      }
    } else {
      Sums byClass;  // [d]: Σ π(v; d) over the q of class e
      for (std::uint32_t i = firstIndex[e]; i < endIndex[e]; ++i)
        pi.addAll(divideByInverse(xp, xpDouble, qs[i], inverses[i]), byClass);
      const ClassSums summed = byClass.sums();
      for (int k = 0; k < targetCount; ++k)
        sums[k] += static_cast<std::int64_t>(summed[phiClass[k]]);
    }
  }
  for (int k = 0; k < targetCount; ++k) leaves[targets[k]] += sums[k];
}

}  // namespace series::count
