// The special leaves m = q prime with p_b² ≥ z and v = x/(p_b·q) < p_b², which the sieve leaves
// out. Below p_b² the only numbers free of p_1 .. p_(b−1) are 1 and primes, so φ(v, b − 1; d) =
// [d = 1] + π(v; d) − π(p_(b−1); d), read from the table up to y for v ≤ y and from windows
// beyond it (window_leaves.hpp); below p_b only 1 is left (the trivial leaves, counted per class
// of q without visiting them).
#include <algorithm>
#include <numeric>
#include <utility>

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
template <CountedX X, SievedModulus M>
class EasyLeaves {
 public:
  EasyLeaves(X x, const LeafTables<M>& t, const ClassList& targets)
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
    const int pbCls = M::classOf(t_.primes[b]);
    const RangeCounts counts = countsAt(range);
    LeafSums sums{};  // by target's place k
    addClosedTerms(range, counts, pbCls, phiOffsets(t_, b), sums);
    if (targets_.size() == 1) {
      addReads<1, ClassCountSums<M>>(range, counts, pbCls, sums);
    } else {
      withClassCountSums<M>(t_.wideReads, [&]<typename Sums>(std::type_identity<Sums>) {
        addReads<0, Sums>(range, counts, pbCls, sums);
      });
    }
    for (int k = 0; k < targets_.size(); ++k) {
      const int c = targets_[k];
      sum[c] += sums[k];
      // The trivial leaves: φ = [d = 1], so n = p_b·q is in class c for q in class c/p_b.
      const int e = M::kQuotient[c][pbCls];
      sum[c] += t_.pi.count(t_.y, e) - t_.pi.count(range.trivialLow, e);
    }
  }

 private:
  // p_b's easy leaves fall in two ranges of q. Up to q = √(x/p_b), where v = q, there are fewer q
  // than primes r ≤ v: each leaf is read. Beyond, fewer r than q, and the leaves are summed the
  // other way round: Σ_q π(v; d) over q in (qLow, qHigh] counts the pairs of q and a prime
  // r ≤ v = ⌊xp/q⌋ of class d, that is q ≤ ⌊xp/r⌋. Every q counts the primes r ≤ ⌊xp/qHigh⌋;
  // each prime r above, up to ⌊xp/(qLow + 1)⌋, counts the q from qLow to ⌊xp/r⌋: one read of
  // π(xp/r) per r. Those r are nearly the same primes as the read q, and a prime's read is the
  // same for both (prime_leaf_sums.hpp), so a prime of both ranges is read once, counted twice.
  struct Range {
    // Read q in (easyLow, sparseHigh], then q in (sparseHigh, trivialLow] summed by the primes r
    // in (rLow, rHigh]; trivial above.
    std::uint64_t xp, easyLow, sparseHigh, trivialLow, rLow, rHigh;
  };

  Range rangeOf(std::uint32_t b) const {
    const std::uint64_t pb = t_.primes[b];
    const auto xp = static_cast<std::uint64_t>(x_ / pb);  // ⌊x/(p_b·q)⌋ = ⌊⌊x/p_b⌋/q⌋ < y + 1
    const std::uint64_t trivialLow = std::max(pb, std::min(t_.y, xp / pb));
    const std::uint64_t easyLow = std::max(pb, tableLeafBound(x_, t_.y, pb));
    const std::uint64_t sparseHigh =
        std::max(easyLow, std::min<std::uint64_t>(trivialLow, floorSquareRoot(xp)));
    Range range{xp, easyLow, sparseHigh, trivialLow, sparseHigh, sparseHigh};
    if (trivialLow > sparseHigh) range.rLow = xp / trivialLow, range.rHigh = xp / (sparseHigh + 1);
    return range;
  }

  // π(·; e) of each class at the ranges' ends, for the closed terms and the reads; with no
  // swapped leaves their ends are sparseHigh's.
  struct RangeCounts {
    ClassIndices<M> easyQ, sparseQ, trivialQ, lowR, highR;
  };

  RangeCounts countsAt(const Range& range) const {
    RangeCounts counts;
    t_.pi.countAll(range.easyLow, counts.easyQ);
    t_.pi.countAll(range.sparseHigh, counts.sparseQ);
    counts.trivialQ = counts.lowR = counts.highR = counts.sparseQ;
    if (range.trivialLow > range.sparseHigh) {
      t_.pi.countAll(range.trivialLow, counts.trivialQ);
      t_.pi.countAll(range.rLow, counts.lowR);
      t_.pi.countAll(range.rHigh, counts.highR);
    }
    return counts;
  }

  // The table reads of p_b's leaves: one per prime of the two ranges, counted by the π table
  // (a search of the primes up to y for each end was a second of the plan at 10^20, for the
  // millions of b).
  double leafCount(std::uint32_t b) const {
    const Range range = rangeOf(b);
    auto primesIn = [&](std::uint64_t low, std::uint64_t high) {
      if (high <= low) return 0.0;
      ClassIndices<M> lowCounts, highCounts;
      t_.pi.countAll(low, lowCounts);
      t_.pi.countAll(high, highCounts);
      double primes = 0;
      for (int e = 0; e < M::kClasses; ++e) primes += highCounts[e] - lowCounts[e];
      return primes;
    };
    return primesIn(range.easyLow, range.sparseHigh) + primesIn(range.rLow, range.rHigh) -
           primesIn(std::max(range.easyLow, range.rLow), std::min(range.sparseHigh, range.rHigh));
  }

  // Everything of p_b's easy leaves but the reads: φ's offset once per q, and the swapped
  // leaves' pairs counted in closed form (the q against the r up to rLow, less the r above rLow
  // against the q up to sparseHigh).
  void addClosedTerms(const Range& range, const RangeCounts& counts, int pbCls,
                      const ClassOffsets<M>& offset, LeafSums& sums) const {
    const ClassIndices<M>&sparseQ = counts.sparseQ, &trivialQ = counts.trivialQ;
    const ClassIndices<M>&lowR = counts.lowR, &highR = counts.highR;
    addLeafOffsets<M>(targets_, counts.easyQ, sparseQ, pbCls, offset, sums);
    if (range.trivialLow <= range.sparseHigh) return;
    addLeafOffsets<M>(targets_, sparseQ, trivialQ, pbCls, offset, sums);
    for (int d = 0; d < M::kClasses; ++d) {
      const std::int64_t rCount = static_cast<std::int64_t>(highR[d]) - lowR[d];
      // The k-th target takes the pairs of the q of class e with c = p_b·q·d.
      for (int k = 0; k < targets_.size(); ++k) {
        const int e = M::kQuotient[targets_[k]][M::kProduct[d][pbCls]];
        const std::int64_t qs = static_cast<std::int64_t>(trivialQ[e]) - sparseQ[e];
        sums[k] += qs * lowR[d] - rCount * static_cast<std::int64_t>(sparseQ[e]);
      }
    }
  }

  // The reads of p_b's leaves: the two ranges' ends cut the primes into at most three pieces,
  // each read once and counted once for each range that holds it.
  template <int kFixedTargets, typename Sums>
  [[gnu::always_inline]] void addReads(const Range& range, const RangeCounts& counts, int pbCls,
                                       LeafSums& sums) const {
    using End = std::pair<std::uint64_t, const ClassIndices<M>*>;
    std::array<End, 4> ends{{{range.easyLow, &counts.easyQ},
                             {range.sparseHigh, &counts.sparseQ},
                             {range.rLow, &counts.lowR},
                             {range.rHigh, &counts.highR}}};
    std::sort(ends.begin(), ends.end(),
              [](const End& a, const End& b) { return a.first < b.first; });
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
      const std::uint64_t low = ends[i].first, high = ends[i + 1].first;
      if (high <= low) continue;
      const auto inRange = [&](std::uint64_t first, std::uint64_t last) {
        return static_cast<std::int64_t>(first <= low && high <= last);
      };
      const std::int64_t weight =
          inRange(range.easyLow, range.sparseHigh) + inRange(range.rLow, range.rHigh);
      if (weight > 0)
        addLeafReads<kFixedTargets, TablePi<M>, Sums>(t_, targets_, *ends[i].second,
                                                      *ends[i + 1].second, range.xp, pbCls, weight,
                                                      TablePi<M>{t_.pi}, sums);
    }
  }

  X x_;
  const LeafTables<M>& t_;
  ClassList targets_;
};

}  // namespace

template <CountedX X, SievedModulus M>
bool easyLeaves(X x, const LeafTables<M>& t, const ClassList& targets, TaskPool& pool,
                SharedCountState& state, double phaseBegin, double phaseEnd) {
  const EasyLeaves<X, M> leaves(x, t, targets);
  const unsigned planWorkers = state.update([](CountState& s) { return s.planWorkers; });
  std::vector<std::uint32_t> starts;
  std::vector<double> weights;
  leaves.planTasks(planWorkers, starts, weights);
  // The window leaves' tasks follow the table's.
  const std::size_t tableTasks = weights.size();
  WindowLeaves<X, M> windows(x, t, targets);
  std::vector<double> windowWeights;
  windows.planTasks(planWorkers, kEasyTasksPerThread, windowWeights);
  weights.insert(weights.end(), windowWeights.begin(), windowWeights.end());
  const double counting = windows.primeCountWeight();
  const double tasksWeight = std::accumulate(weights.begin(), weights.end(), 0.0);
  const double countedAt =
      phaseBegin + (phaseEnd - phaseBegin) * counting / std::max(1e-300, counting + tasksWeight);
  pool.setPhase(phaseBegin, countedAt);
  if (!windows.countPrimesBeforeTasks(pool)) return false;
  pool.setPhase(countedAt, phaseEnd);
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

#define PRIMECHECK_EASY_LEAVES(X, M)                                             \
  template bool easyLeaves(X, const LeafTables<M>&, const ClassList&, TaskPool&, \
                           SharedCountState&, double, double);
PRIMECHECK_FOR_COUNTS(PRIMECHECK_EASY_LEAVES)
#undef PRIMECHECK_EASY_LEAVES

}  // namespace series::count
