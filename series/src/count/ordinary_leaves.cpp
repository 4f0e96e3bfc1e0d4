// S1, the ordinary leaves: each squarefree n ≤ y free of 2 .. 13 adds μ(n)·φ(x/n, 6; c/n) to
// class c, read from the wheel table; split into ranges of n for the threads.
#include <algorithm>
#include <mutex>

#include "count/count_parts.hpp"
#include "count/phi_wheel.hpp"

namespace series::count {

// Cuts the indices of muLpf into equal ranges, sums each range's leaves into a local array and
// adds that to the shared total under a lock, once per task. If the runner stops early the partial
// total is dropped and nullopt returned.
std::optional<SignedCounts> ordinaryLeaves(std::uint64_t x, const LeafTables& tables,
                                           const ClassList& targets, TaskRunner& runner) {
  const PhiWheel& wheel = phiWheel();
  const std::int64_t last = static_cast<std::int64_t>(tables.muLpf.size()) - 1;
  const std::int64_t perTask = 1 << 18;
  // Rounds up: 262145 entries make two tasks, the second with one index.
  const std::size_t tasks = static_cast<std::size_t>(last / perTask + 1);
  SignedCounts total{};
  std::mutex mutex;
  const bool finished =
      runner.run(std::vector<double>(tasks, taskWeight(perTask)), [&](std::size_t task) {
        SignedCounts sum{};
        const std::int64_t begin = static_cast<std::int64_t>(task) * perTask;
        const std::int64_t end = std::min(last + 1, begin + perTask);
        for (std::int64_t i = begin; i < end; ++i) {
          const std::int32_t muLpf = tables.muLpf[i];
          // Zero marks a repeated prime factor; a small magnitude means the least prime factor is
          // one of the wheel's, as for 35, whose entry is 3. n = 1 holds a + 1 and passes, adding
          // φ(x) itself.
          if (muLpf == 0 || std::abs(muLpf) <= static_cast<std::int32_t>(kWheelPrimeCount))
            continue;
          const std::uint64_t n = coprimeAt(i);
          const std::uint64_t v = x / n;
          const int nCls = classOf(n);
          for (const int c : targets) {
            // A cofactor in class c/n puts its product with n in class c. The cast makes the value
            // signed before it is negated.
            const auto phi = static_cast<__int128>(wheel(v, kClassQuotient[c][nCls]));
            sum[c] += muLpf > 0 ? phi : -phi;
          }
        }
        std::lock_guard lock(mutex);
        for (int c = 0; c < kClassCount; ++c) total[c] += sum[c];
      });
  if (!finished) return std::nullopt;
  return total;
}

}  // namespace series::count
