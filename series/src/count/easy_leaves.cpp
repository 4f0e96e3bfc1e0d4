// The special leaves m = q prime with p_b² ≥ y and v = x/(p_b·q) < p_b², which the sieve leaves
// out. Below p_b² the only numbers free of p_1 .. p_(b−1) are 1 and primes, so φ(v, b − 1; d) =
// [d = 1] + π(v; d) − π(p_(b−1); d), read from the table up to y for v ≤ y and from windows
// beyond it (window_leaves.hpp); below p_b only 1 is left (the trivial leaves, counted per class
// of q without visiting them).
#include <algorithm>

#include "count/count_parts.hpp"
#include "count/phi_wheel.hpp"
#include "count/prime_leaf_sums.hpp"
#include "count/recorded_tasks.hpp"
#include "count/tuning.hpp"
#include "count/window_leaves.hpp"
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

  // The b with p_b² ≥ y, in tasks of consecutive b with about equal numbers of leaves: task i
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
    ClassOffsets offset;  // [d = 1] − π(p_(b−1); d)
    for (int d = 0; d < kClassCount; ++d)
      offset[d] = (d == 0 ? 1 : 0) - static_cast<std::int64_t>(t_.pi.count(t_.primes[b - 1], d));
    const auto xp = static_cast<std::uint64_t>(x_ / pb);  // ⌊x/(p_b·q)⌋ = ⌊⌊x/p_b⌋/q⌋ < y + 1
    const std::uint64_t sparseHigh =
        std::max(range.easyLow, std::min(range.easyHigh, kSparseRootFactor * floorSquareRoot(xp)));
    LeafSums leaves{};
    // The sparse leaves: v = x/(p_b·q) ≥ q/16 moves by more than the gaps between primes near v
    // often enough that one table read per leaf is the cheapest.
    if (targets_.size() == 1)
      addPrimeLeaves<1>(t_, targets_, range.easyLow, sparseHigh, xp, pbCls, offset, TablePi{t_.pi},
                        leaves);
    else
      addPrimeLeaves<0>(t_, targets_, range.easyLow, sparseHigh, xp, pbCls, offset, TablePi{t_.pi},
                        leaves);
    addClusteredLeaves(sparseHigh, range.easyHigh, xp, pbCls, offset, leaves);
    for (const int c : targets_) {
      sum[c] += leaves[c];
      // The trivial leaves: φ = [d = 1], so n = p_b·q is in class c for q in class c/p_b.
      const int e = kClassQuotient[c][pbCls];
      sum[c] += t_.pi.count(t_.y, e) - t_.pi.count(range.trivialLow, e);
    }
  }

 private:
  struct Range {
    std::uint64_t easyLow, easyHigh, trivialLow;  // easy q in (easyLow, easyHigh], trivial above
  };

  Range rangeOf(std::uint32_t b) const {
    const std::uint64_t pb = t_.primes[b];
    const std::uint64_t trivialLow =
        std::max(pb, static_cast<std::uint64_t>(std::min<X>(t_.y, x_ / (pb * pb))));
    return Range{std::max(pb, tableLeafBound(x_, t_.y, pb)), trivialLow, trivialLow};
  }

  double leafCount(std::uint32_t b) const {
    const Range range = rangeOf(b);
    const auto begin = t_.primes.begin(), end = t_.primes.end();
    return static_cast<double>(std::upper_bound(begin, end, range.easyHigh) -
                               std::upper_bound(begin, end, range.easyLow));
  }

  // The clustered leaves, q in (qLow, qHigh]: v < q/16 moves slowly and runs of consecutive q
  // share π(v), up to q = x/(p_b·P) with P the largest prime ≤ v. A run is counted per class
  // of q at once, from π(q; e) at its two ends.
  [[gnu::always_inline]] void addClusteredLeaves(std::uint64_t qLow, std::uint64_t qHigh,
                                                 std::uint64_t xp, int pbCls,
                                                 const ClassOffsets& offset,
                                                 LeafSums& leaves) const {
    const auto begin = t_.primes.begin();
    std::size_t qi = std::upper_bound(begin, t_.primes.end(), qLow) - begin;
    const std::size_t last = std::upper_bound(begin, t_.primes.end(), qHigh) - begin;  // exclusive
    if (qi >= last) return;
    const auto xpDouble = static_cast<double>(xp);
    LeafSums sums{};  // in registers rather than through the caller's array
    ClassIndices before, counts, upTo;
    t_.pi.countAll(t_.primes[qi] - 1, before);
    while (qi < last) {
      const std::uint64_t v = divideSmallQuotient(xp, xpDouble, t_.primes[qi]);
      t_.pi.countAll(v, counts);
      std::uint64_t piV = 2;  // with the primes 2 and 3
      for (int d = 0; d < kClassCount; ++d) piV += counts[d];
      const std::uint64_t runEnd = std::min(qHigh, xp / t_.primes[piV]);
      t_.pi.countAll(runEnd, upTo);
      std::uint64_t piRunEnd = 2;
      for (int e = 0; e < kClassCount; ++e) {
        piRunEnd += upTo[e];
        const std::int64_t inRun = static_cast<std::int64_t>(upTo[e]) - before[e];
        const int runCls = kClassProduct[e][pbCls];
        for (const int c : targets_) {
          const int d = kClassQuotient[c][runCls];
          sums[c] += inRun * (offset[d] + counts[d]);
        }
      }
      before = upTo;
      qi = piRunEnd + 1;  // primes[piRunEnd] is the last q of the run
    }
    for (const int c : targets_) leaves[c] += sums[c];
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
