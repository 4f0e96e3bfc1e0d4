// The driver: picks y, builds the tables up to y and adds the terms of the per-class formula
// (see residue_prime_count.hpp); tiny x are counted directly. Also the fitted cost estimate.
#include "count/residue_prime_count.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "count/count_parts.hpp"
#include "numbers/integer_sqrt.hpp"
#include "sieve/prime_iterator.hpp"

namespace series {
namespace {

using count::SignedCounts;

constexpr std::uint64_t kDirectBelow = 1000;

ResidueCounts countDirectly(std::uint64_t x) {
  ResidueCounts counts{};
  PrimeIterator it(0, x);
  for (std::uint64_t p = it.nextPrime(); p <= x; p = it.nextPrime())
    if (const int cls = count::classOf(p); cls >= 0) ++counts[cls];
  return counts;
}

// The smallest y with y³ ≥ x.
std::uint64_t ceilCbrt(std::uint64_t x) {
  auto r = static_cast<std::uint64_t>(std::cbrt(static_cast<double>(x)));
  auto cube = [](std::uint64_t v) { return static_cast<unsigned __int128>(v) * v * v; };
  while (r > 0 && cube(r - 1) >= x) --r;
  while (cube(r) < x) ++r;
  return r;
}

}  // namespace

namespace count {

// y = α·x^(1/3): a larger y moves work from the sieve of [1, x/y] to the leaves, whose cost
// grows with the number of classes asked for.
std::uint64_t chooseY(std::uint64_t x, int classCount) {
  const double digits = std::log10(static_cast<double>(x));
  // Measured on two threads. One class: at x = 10^15 the time is flat for α from 4 to 8, at
  // 10^16 from 7 to 10, at 10^17 best near 14, at 10^18 flat from 12 to 17. Six classes: flat
  // for α from 2 to 8 at 10^15 .. 10^16. A smaller y keeps the tables small.
  const double alpha =
      classCount > 1 ? std::max(1.0, 0.5 * (digits - 7))
                     : std::max({1.0, 0.5 * (digits - 7), std::min(14.0, 3.0 * (digits - 12.5))});
  const std::uint64_t low = std::max<std::uint64_t>(ceilCbrt(x), 17);  // a ≥ 7: beyond the wheel
  const auto y = static_cast<std::uint64_t>(alpha * static_cast<double>(low));
  return std::clamp(y, low, std::uint64_t{floorSquareRoot(x)});
}

}  // namespace count

std::optional<ResidueCounts> primeCountsMod18(std::uint64_t x, unsigned threads,
                                              CountObserver* observer, ClassSet classes) {
  if (x < kDirectBelow) {
    if (observer != nullptr) {
      if (observer->stopRequested()) return std::nullopt;
      observer->progress(1.0);
    }
    ResidueCounts counts = countDirectly(x);
    for (int c = 0; c < count::kClassCount; ++c)
      if (!((classes >> c) & 1u)) counts[c] = 0;
    return counts;
  }
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  count::TaskRunner runner(threads, observer);
  const count::ClassList targets(classes);
  const std::uint64_t y = count::chooseY(x, targets.size());
  const count::LeafTables tables = count::buildLeafTables(y);

  // Shares of the time measured at x = 10^17 .. 10^18, one class.
  runner.setPhase(0.0, 0.01);
  const auto s1 = count::ordinaryLeaves(x, tables, targets, runner);
  if (!s1) return std::nullopt;
  runner.setPhase(0.01, 0.48);
  const auto easy = count::easyLeaves(x, tables, targets, runner);
  if (!easy) return std::nullopt;
  runner.setPhase(0.48, 0.9);
  const auto sieved = count::sievedLeaves(x, tables, targets, runner);
  if (!sieved) return std::nullopt;
  runner.setPhase(0.9, 1.0);
  const auto p2 = count::twoPrimeProducts(x, tables, targets, runner);
  if (!p2) return std::nullopt;

  ResidueCounts counts{};
  for (const int c : targets) {
    const __int128 pi =
        (*s1)[c] + (*easy)[c] + (*sieved)[c] + tables.pi.count(y, c) - (c == 0 ? 1 : 0) - (*p2)[c];
    counts[c] = static_cast<std::uint64_t>(pi);
  }
  return counts;
}

bool primeCountsRunOnThisCpu() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  return __builtin_cpu_supports("popcnt");
#else
  return true;
#endif
}

double primeCountSeconds(std::uint64_t x) {
  // Wall times of primeCountsMod18(x, 2) for one class on the 2-core development VM (Release,
  // prime_count_driver, best of three below 10^16): 10^13 0.08 s, 10^14 0.33 s, 10^15 1.0 s,
  // 10^16 4.4 s, 10^17 19 s, 10^18 92–98 s. Fit: 0.01 s + 1.0·10^-10 s · x^(2/3), within about
  // 10% from 10^15 on and 50% below; x = 2^64 − 1 gives 11.5 minutes. One thread takes about
  // twice as long, six classes about twice as long again.
  return 0.01 + 1.0e-10 * std::pow(static_cast<double>(x), 2.0 / 3.0);
}

}  // namespace series
