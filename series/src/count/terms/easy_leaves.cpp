// The special leaves m = q prime with p_b² ≥ z and v = x/(p_b·q) < p_b², which the sieve leaves
// out. Below p_b² the only numbers free of p_1 .. p_(b−1) are 1 and primes, so φ(v, b − 1; d) =
// [d = 1] + π(v; d) − π(p_(b−1); d), read from the table up to y for v ≤ y and from windows
// beyond it (window_leaves.hpp); below p_b only 1 is left (the trivial leaves, counted per class
// of q without visiting them).
#include <algorithm>

#include "count/plan/tuning.hpp"
#include "count/state/recorded_tasks.hpp"
#include "count/tables/phi_wheel.hpp"
#include "count/terms/count_parts.hpp"
#include "count/terms/prime_leaf_sums.hpp"
#include "count/terms/window_leaves.hpp"
#include "numbers/integer_sqrt.hpp"

namespace series::count {
namespace {

// The leaves of p_b read from the table up to y, v < min(p_b², y + 1), are those with q above
// this bound.
template <CountedX X>
std::uint64_t tableLeafBound(X x, std::uint64_t y, std::uint64_t pb) {
  const std::uint64_t limit = std::min(pb * pb, y + 1);
  return static_cast<std::uint64_t>(std::min<X>(y, x / (pb * limit)));
}

// x may have 128 bits; x/p_b for the p_b here (p_b² ≥ y) stays below 2^62 for every x below
// 10^22, so that everything after the first division is 64-bit.
template <CountedX X>
class EasyLeaves {
 public:
  EasyLeaves(X x, const LeafTables& t, const ClassList& targets)
      : x_(x), t_(t), targets_(targets) {}

  // The b with p_b² ≥ z, in tasks of consecutive b with about equal numbers of leaves: task i
  // covers b from starts[i] to starts[i + 1], exclusive.
  void planTasks(unsigned threads, std::vector<std::uint32_t>& starts,
                 std::vector<double>& weights) const {
    const std::uint32_t firstB = firstPrimeLeafB(t_);
    starts = {firstB};
    weights.clear();
    if (firstB >= t_.a) return;
    double sum = 0;
    for (std::uint32_t b = firstB; b < t_.a; ++b) sum += leafCount(b);
    const double target =
        std::max(kEasyLeavesPerTaskAtLeast, sum / (kEasyTasksPerThread * std::max(1u, threads)));
    double accumulated = 0;
    for (std::uint32_t b = firstB; b < t_.a; ++b) {
      accumulated += leafCount(b) + kEasyCostPerPrime;
      if (accumulated >= target || b + 1 == t_.a) {
        starts.push_back(b + 1);
        weights.push_back(taskWeight(accumulated));
        accumulated = 0;
      }
    }
  }

  // Adds the easy and trivial leaves of p_b to sum.
  void addLeavesOf(std::uint32_t b, SignedCounts& sum) const {
    const Range range = rangeOf(b);
    const std::uint64_t pb = t_.primes[b];
    const int pbCls = classOf(pb);
    const ClassOffsets offset = phiOffsets(t_, b);
    const std::uint64_t xp = range.xp, sparseHigh = range.sparseHigh;
    LeafSums leaves{};
    // Up to q = √(x/p_b), where v = q, there are fewer q than primes r ≤ v: each leaf is read;
    // beyond, fewer r than q, and the leaves are summed by the r.
    if (targets_.size() == 1) {
      addPrimeLeaves<1>(t_, targets_, range.easyLow, sparseHigh, xp, pbCls, offset, TablePi{t_.pi},
                        leaves);
      addSwappedLeaves<1, ClassCountSums>(sparseHigh, range.trivialLow, xp, pbCls, offset, leaves);
    } else {
      withClassCountSums(t_.wideReads, [&]<typename Sums>(std::type_identity<Sums>) {
        addPrimeLeaves<0, TablePi, Sums>(t_, targets_, range.easyLow, sparseHigh, xp, pbCls, offset,
                                         TablePi{t_.pi}, leaves);
        addSwappedLeaves<0, Sums>(sparseHigh, range.trivialLow, xp, pbCls, offset, leaves);
      });
    }
    for (const int c : targets_) {
      sum[c] += leaves[c];
      // The trivial leaves: φ = [d = 1], so n = p_b·q is in class c for q in class c/p_b.
      const int e = kClassQuotient[c][pbCls];
      sum[c] += t_.pi.count(t_.y, e) - t_.pi.count(range.trivialLow, e);
    }
  }

 private:
  struct Range {
    // Sparse q in (easyLow, sparseHigh], then q in (sparseHigh, trivialLow] summed by the primes
    // r ≤ v; trivial above.
    std::uint64_t xp, easyLow, sparseHigh, trivialLow;
  };

  Range rangeOf(std::uint32_t b) const {
    const std::uint64_t pb = t_.primes[b];
    const auto xp = static_cast<std::uint64_t>(x_ / pb);  // ⌊x/(p_b·q)⌋ = ⌊⌊x/p_b⌋/q⌋ < y + 1
    const std::uint64_t trivialLow = std::max(pb, std::min(t_.y, xp / pb));
    const std::uint64_t easyLow = std::max(pb, tableLeafBound(x_, t_.y, pb));
    const std::uint64_t sparseHigh =
        std::max(easyLow, std::min<std::uint64_t>(trivialLow, floorSquareRoot(xp)));
    return Range{xp, easyLow, sparseHigh, trivialLow};
  }

  // The table reads of p_b's leaves: one per sparse q and one per prime r.
  double leafCount(std::uint32_t b) const {
    const Range range = rangeOf(b);
    auto primesUpTo = [&](std::uint64_t v) {
      return static_cast<double>(std::upper_bound(t_.primes.begin(), t_.primes.end(), v) -
                                 t_.primes.begin());
    };
    const double sparse = primesUpTo(range.sparseHigh) - primesUpTo(range.easyLow);
    if (range.trivialLow <= range.sparseHigh) return sparse;
    return sparse + primesUpTo(range.xp / (range.sparseHigh + 1)) -
           primesUpTo(range.xp / range.trivialLow);
  }

  // The leaves with q in (qLow, qHigh] and v < q, summed the other way round: Σ_q π(v; d) counts
  // the pairs of q and a prime r ≤ v = ⌊xp/q⌋ of class d, that is q ≤ ⌊xp/r⌋. Every q counts the
  // primes r ≤ ⌊xp/qHigh⌋; each prime r above, up to ⌊xp/(qLow + 1)⌋, counts the q from qLow to
  // ⌊xp/r⌋: one table read per r, fewer than the q (r < v < q).
  template <int kFixedTargets, typename Sums>
  [[gnu::always_inline]] void addSwappedLeaves(std::uint64_t qLow, std::uint64_t qHigh,
                                               std::uint64_t xp, int pbCls,
                                               const ClassOffsets& offset, LeafSums& leaves) const {
    if (qHigh <= qLow) return;
    ClassIndices lowQ, highQ;  // [e]: π(qLow; e), π(qHigh; e)
    t_.pi.countAll(qLow, lowQ);
    t_.pi.countAll(qHigh, highQ);
    const std::uint64_t rLow = xp / qHigh, rHigh = xp / (qLow + 1);
    ClassIndices lowR, highR;    // [d]: the r of class d above rLow are classPrimes[d] from
    t_.pi.countAll(rLow, lowR);  // lowR[d] to highR[d], exclusive
    t_.pi.countAll(rHigh, highR);
    const auto xpDouble = static_cast<double>(xp);
    const int targetCount = kFixedTargets > 0 ? kFixedTargets : targets_.size();
    LeafSums sums{};  // by target's place k
    for (int d = 0; d < kClassCount; ++d) {
      const std::uint32_t* rs = t_.classPrimes[d].values.data();
      const double* inverses = t_.classPrimes[d].inverses.data();
      const std::int64_t rCount = static_cast<std::int64_t>(highR[d]) - lowR[d];
      // pairs[e]: Σ over the q of class e of the primes of class d up to v.
      std::array<std::int64_t, kClassCount> pairs{};
      if constexpr (kFixedTargets == 1) {
        // One target c reads, for r of class d, only the q of class e with c = p_b·q·d.
        const int e = kClassQuotient[targets_[0]][kClassProduct[d][pbCls]];
        std::int64_t sum = 0;
        for (std::uint32_t i = lowR[d]; i < highR[d]; ++i)
          sum += t_.pi.countFrom17(divideByInverse(xp, xpDouble, rs[i], inverses[i]), e);
        pairs[e] = sum;
      } else {
        Sums byClass;
        for (std::uint32_t i = lowR[d]; i < highR[d]; ++i)
          t_.pi.addAll(divideByInverse(xp, xpDouble, rs[i], inverses[i]), byClass);
        const ClassSums summed = byClass.sums();
        for (int e = 0; e < kClassCount; ++e) pairs[e] = static_cast<std::int64_t>(summed[e]);
      }
      for (int e = 0; e < kClassCount; ++e) {
        const std::int64_t qs = static_cast<std::int64_t>(highQ[e]) - lowQ[e];
        pairs[e] += qs * lowR[d] - rCount * static_cast<std::int64_t>(lowQ[e]);
      }
      // The k-th target takes the pairs of the q of class e with c = p_b·q·d.
      for (int k = 0; k < targetCount; ++k) {
        const int e = kClassQuotient[targets_[k]][kClassProduct[d][pbCls]];
        sums[k] += pairs[e];
      }
    }
    // And φ's offset once per q: the q of class e take the offset of class c/(p_b·e).
    for (int k = 0; k < targetCount; ++k)
      for (int e = 0; e < kClassCount; ++e) {
        const int d = kClassQuotient[targets_[k]][kClassProduct[e][pbCls]];
        sums[k] += offset[d] * (static_cast<std::int64_t>(highQ[e]) - lowQ[e]);
      }
    for (int k = 0; k < targetCount; ++k) leaves[targets_[k]] += sums[k];
  }

  X x_;
  const LeafTables& t_;
  ClassList targets_;
};

}  // namespace

template <CountedX X>
bool easyLeaves(X x, const LeafTables& t, const ClassList& targets, TaskPool& pool,
                SharedCountState& state) {
  const EasyLeaves<X> leaves(x, t, targets);
  const unsigned planWorkers = state.update([](CountState& s) { return s.planWorkers; });
  std::vector<std::uint32_t> starts;
  std::vector<double> weights;
  leaves.planTasks(planWorkers, starts, weights);
  // The window leaves' tasks follow the table's.
  const std::size_t tableTasks = weights.size();
  WindowLeaves<X> windows(x, t, targets);
  std::vector<double> windowWeights;
  windows.planTasks(planWorkers, kEasyTasksPerThread, windowWeights);
  weights.insert(weights.end(), windowWeights.begin(), windowWeights.end());
  windows.countPrimesBeforeTasks();
  return runSummedTasks("easy leaves", pool, weights, state, &CountState::easyLeaves,
                        [&](TaskWorker& worker, std::size_t task, SignedCounts& sum) {
                          if (task >= tableTasks)
                            return windows.addLeavesOf(task - tableTasks, worker, sum);
                          for (std::uint32_t b = starts[task]; b < starts[task + 1]; ++b) {
                            if (worker.stopped()) return false;
                            leaves.addLeavesOf(b, sum);
                          }
                          return true;
                        })
      .has_value();
}

template bool easyLeaves(std::uint64_t, const LeafTables&, const ClassList&, TaskPool&,
                         SharedCountState&);
template bool easyLeaves(UInt128, const LeafTables&, const ClassList&, TaskPool&,
                         SharedCountState&);

}  // namespace series::count
