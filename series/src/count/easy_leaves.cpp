// The special leaves m = q prime with p_b² ≥ y that the sieve leaves out. Below p_b² the only
// numbers free of p_1 .. p_(b−1) are 1 and primes, so φ(v, b − 1; d) = [d = 1] + π(v; d) −
// π(p_(b−1); d), read from the table up to y; below p_b only 1 is left (the trivial leaves,
// counted per class of q without visiting them).
#include <algorithm>
#include <mutex>

#include "count/count_parts.hpp"
#include "count/phi_wheel.hpp"
#include "numbers/integer_sqrt.hpp"

namespace series::count {

std::optional<SignedCounts> easyLeaves(std::uint64_t x, const LeafTables& t,
                                       const ClassList& targets, TaskRunner& runner) {
  const std::uint64_t y = t.y;
  struct Range {
    std::uint64_t easyLow, easyHigh, trivialLow;  // easy q in (easyLow, easyHigh], trivial above
  };
  auto rangeOf = [&](std::uint32_t b) {
    const std::uint64_t pb = t.primes[b];
    const std::uint64_t trivialLow = std::max(pb, std::min(y, x / (pb * pb)));
    return Range{std::max(pb, sievedPrimeLeafBound(x, y, pb)), trivialLow, trivialLow};
  };
  auto leafCount = [&](std::uint32_t b) {
    const Range range = rangeOf(b);
    const auto begin = t.primes.begin(), end = t.primes.end();
    return static_cast<double>(std::upper_bound(begin, end, range.easyHigh) -
                               std::upper_bound(begin, end, range.easyLow));
  };
  // The b with p_b² ≥ y, in tasks of consecutive b with about equal numbers of leaves.
  std::uint32_t firstB = kWheelPrimeCount + 1;
  while (firstB < t.a && static_cast<std::uint64_t>(t.primes[firstB]) * t.primes[firstB] < y)
    ++firstB;
  std::vector<std::uint32_t> starts{firstB};
  std::vector<double> weights;
  if (firstB < t.a) {
    double sum = 0;
    for (std::uint32_t b = firstB; b < t.a; ++b) sum += leafCount(b);
    const double target = std::max(1e5, sum / (64.0 * std::max(1u, runner.threads())));
    double acc = 0;
    for (std::uint32_t b = firstB; b < t.a; ++b) {
      acc += leafCount(b) + 10;
      if (acc >= target || b + 1 == t.a) {
        starts.push_back(b + 1);
        weights.push_back(taskWeight(acc));
        acc = 0;
      }
    }
  }
  SignedCounts total{};
  std::mutex mutex;
  const bool finished = runner.run(weights, [&](std::size_t task) {
    SignedCounts sum{};
    for (std::uint32_t b = starts[task]; b < starts[task + 1]; ++b) {
      if (runner.stopped()) return;
      const Range range = rangeOf(b);
      const std::uint64_t pb = t.primes[b];
      const int pbCls = classOf(pb);
      std::array<std::int64_t, 6> offset;  // [d = 1] − π(p_(b−1); d)
      for (int d = 0; d < kClassCount; ++d)
        offset[d] = (d == 0 ? 1 : 0) - static_cast<std::int64_t>(t.pi.count(t.primes[b - 1], d));
      std::array<std::int64_t, 6> leaves{};  // [target class]
      const auto begin = t.primes.begin(), end = t.primes.end();
      std::size_t qi = std::upper_bound(begin, end, range.easyLow) - begin;
      const std::size_t last = std::upper_bound(begin, end, range.easyHigh) - begin;  // exclusive
      const std::uint64_t xp = x / pb;  // ⌊x/(p_b·q)⌋ = ⌊⌊x/p_b⌋/q⌋ < y + 1
      const auto xpDouble = static_cast<double>(xp);
      // Sparse leaves, q ≤ 4·√(x/p_b): v = x/(p_b·q) ≥ q/16 moves by more than the gaps
      // between primes near v often enough that one table read per leaf is the cheapest.
      // (Measured at x = 10^15 and 10^17: the runs below pay from about v < q/16 on.)
      constexpr std::uint64_t kSparseRootFactor = 4;
      const std::uint64_t sparseHigh = std::max(
          range.easyLow, std::min(range.easyHigh, kSparseRootFactor * floorSquareRoot(xp)));
      // The sparse q of class e are classPrimes[e] from firstIndex[e] to endIndex[e], exclusive.
      std::array<std::uint32_t, 6> firstIndex, endIndex;
      t.pi.countAll(range.easyLow, firstIndex);
      t.pi.countAll(sparseHigh, endIndex);
      for (const int c : targets) {
        std::int64_t sparse = 0;
        for (int e = 0; e < kClassCount; ++e) {  // −μ(q) = 1
          // The class d whose φ a leaf p_b·q with q in class e adds to class c.
          const int d = kClassQuotient[c][kClassProduct[e][pbCls]];
          sparse += offset[d] * (static_cast<std::int64_t>(endIndex[e]) - firstIndex[e]);
          const std::uint32_t* qs = t.classPrimes[e].values.data();
          const double* inverses = t.classPrimes[e].inverses.data();
          for (std::uint32_t i = firstIndex[e]; i < endIndex[e]; ++i)
            sparse += t.pi.countFrom17(divideByInverse(xp, xpDouble, qs[i], inverses[i]), d);
        }
        leaves[c] += sparse;
      }
      qi = std::upper_bound(begin + qi, begin + last, sparseHigh) - begin;
      // Clustered leaves, q > 4·√(x/p_b): v < q/16 moves slowly and runs of consecutive q share
      // π(v), up to q = x/(p_b·P) with P the largest prime ≤ v. A run is counted per class
      // of q at once, from π(q; e) at its two ends.
      std::array<std::uint32_t, 6> before, counts, upTo;
      if (qi < last) t.pi.countAll(t.primes[qi] - 1, before);
      while (qi < last) {
        const std::uint64_t v = divideSmallQuotient(xp, xpDouble, t.primes[qi]);
        t.pi.countAll(v, counts);
        std::uint64_t piV = 2;  // with the primes 2 and 3
        for (int d = 0; d < kClassCount; ++d) piV += counts[d];
        const std::uint64_t runEnd = std::min(range.easyHigh, xp / t.primes[piV]);
        t.pi.countAll(runEnd, upTo);
        std::uint64_t piRunEnd = 2;
        for (int e = 0; e < kClassCount; ++e) {
          piRunEnd += upTo[e];
          const std::int64_t inRun = static_cast<std::int64_t>(upTo[e]) - before[e];
          const int runCls = kClassProduct[e][pbCls];
          for (const int c : targets) {
            const int d = kClassQuotient[c][runCls];
            leaves[c] += inRun * (offset[d] + counts[d]);
          }
        }
        before = upTo;
        qi = piRunEnd + 1;  // primes[piRunEnd] is the last q of the run
      }
      for (const int c : targets) {
        sum[c] += leaves[c];
        // The trivial leaves: φ = [d = 1], so n = p_b·q is in class c for q in class c/p_b.
        const int e = kClassQuotient[c][pbCls];
        sum[c] += t.pi.count(y, e) - t.pi.count(range.trivialLow, e);
      }
    }
    std::lock_guard lock(mutex);
    for (int c = 0; c < kClassCount; ++c) total[c] += sum[c];
  });
  if (!finished) return std::nullopt;
  return total;
}

}  // namespace series::count
