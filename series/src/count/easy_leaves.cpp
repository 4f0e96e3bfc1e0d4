// The special leaves m = q prime with p_b² ≥ y that the sieve leaves out. Below p_b² the only
// numbers free of p_1 .. p_(b−1) are 1 and primes, so φ(v, b − 1; d) = [d = 1] + π(v; d) −
// π(p_(b−1); d), read from the table up to y; below p_b only 1 is left (the trivial leaves,
// counted per class of q without visiting them).
#include <algorithm>
#include <mutex>

#include "count/count_parts.hpp"
#include "count/phi_wheel.hpp"

namespace series::count {

std::optional<SignedCounts> easyLeaves(std::uint64_t x, const LeafTables& t, TaskRunner& runner) {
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
      // Consecutive q with the same π(v) share φ; such a run is counted per class of q at
      // once. Runs are looked for only where v moves slowly (a hint: single leaves are exact).
      constexpr std::uint64_t kRunHint = 256;
      std::array<std::array<std::int64_t, 6>, 6> byClass{};  // [class of p_b·q][d]
      const auto begin = t.primes.begin(), end = t.primes.end();
      std::size_t qi = std::upper_bound(begin, end, range.easyLow) - begin;
      const std::size_t last = std::upper_bound(begin, end, range.easyHigh) - begin;  // exclusive
      const std::uint64_t xp = x / pb;  // ⌊x/(p_b·q)⌋ = ⌊⌊x/p_b⌋/q⌋ < y + 1
      const auto xpDouble = static_cast<double>(xp);
      std::uint64_t v = qi < last ? divideSmallQuotient(xp, xpDouble, t.primes[qi]) : 0;
      std::array<std::uint32_t, 6> counts;
      while (qi < last) {
        const std::uint64_t q = t.primes[qi];
        t.pi.countAll(v, counts);
        const std::uint64_t vNext =
            qi + 1 < last ? divideSmallQuotient(xp, xpDouble, t.primes[qi + 1]) : 0;
        if (v - vNext < kRunHint && qi + 1 < last) {
          std::uint64_t piV = 2;  // with the primes 2 and 3
          for (int d = 0; d < kClassCount; ++d) piV += counts[d];
          if (vNext >= t.primes[piV]) {
            const std::uint64_t qRunEnd = std::min(range.easyHigh, x / (pb * t.primes[piV]));
            std::array<std::uint32_t, 6> before, upTo;
            t.pi.countAll(q - 1, before);
            t.pi.countAll(qRunEnd, upTo);
            std::uint64_t piRunEnd = 2;
            for (int e = 0; e < kClassCount; ++e) {
              piRunEnd += upTo[e];
              const std::int64_t inRun = static_cast<std::int64_t>(upTo[e]) - before[e];
              for (int d = 0; d < kClassCount; ++d)
                byClass[kClassProduct[e][pbCls]][d] += inRun * (offset[d] + counts[d]);
            }
            qi = piRunEnd + 1;  // primes[piRunEnd] is the last q of the run
            if (qi < last) v = divideSmallQuotient(xp, xpDouble, t.primes[qi]);
            continue;
          }
        }
        std::array<std::int64_t, 6>& target = byClass[kClassProduct[classOf(q)][pbCls]];
        for (int d = 0; d < kClassCount; ++d) target[d] += offset[d] + counts[d];  // −μ(q) = 1
        ++qi;
        v = vNext;
      }
      for (int n = 0; n < kClassCount; ++n)
        for (int d = 0; d < kClassCount; ++d) sum[kClassProduct[d][n]] += byClass[n][d];
      for (int e = 0; e < kClassCount; ++e)  // trivial: φ = [d = 1], so class of n = p_b·q
        sum[kClassProduct[pbCls][e]] += t.pi.count(y, e) - t.pi.count(range.trivialLow, e);
    }
    std::lock_guard lock(mutex);
    for (int c = 0; c < kClassCount; ++c) total[c] += sum[c];
  });
  if (!finished) return std::nullopt;
  return total;
}

}  // namespace series::count
