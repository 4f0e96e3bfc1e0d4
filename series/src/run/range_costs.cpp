// The sieve's cost per number grows with Q: to 2^48 the sieve runs to √Q (more sieving primes,
// more memory traffic); above it to a fixed limit, and Baillie-PSW settles the survivors; past
// 2^64 the big-number path sieves by small primes and proves each survivor with PARI.
#include "run/range_costs.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "count/plan/count_costs.hpp"

namespace series {
namespace {

struct CostPoint {
  double log10Q;
  double nanosecondsPerNumber;
};

// Count-only runs on two cores of the development machine (bench/compare.py and the soak runs).
constexpr std::array<CostPoint, 10> kSieveCosts{{
    {9.3, 0.8},    // X near 10^8: 1.3·10^9 numbers a second
    {14.25, 7.7},  // X near 10^13
    {14.45, 12},   // 2^48: the last full sieve
    {14.46, 40},   // beyond it the survivors need a primality test
    {16.25, 43},   // X near 10^15: 2.3·10^7 numbers a second
    {18.0, 37},
    {19.27, 50},    // 2^64
    {19.28, 2400},  // past it, 10^6 numbers from X = 1.1·10^18 in 2.4 s
    {22.0, 2700},   // 10^6 numbers from X = 5.6·10^20 in 2.7 s
    {25.25, 5e4},   // 10^5 numbers from X = 10^24: 20 000 a second
}};
constexpr double kSieveStartSeconds = 0.005;

double interpolatedCost(double log10Q) {
  if (log10Q <= kSieveCosts.front().log10Q) return kSieveCosts.front().nanosecondsPerNumber;
  for (std::size_t i = 1; i < kSieveCosts.size(); ++i) {
    const CostPoint& low = kSieveCosts[i - 1];
    const CostPoint& high = kSieveCosts[i];
    if (log10Q <= high.log10Q) {
      const double t = (log10Q - low.log10Q) / (high.log10Q - low.log10Q);
      return std::exp(std::log(low.nanosecondsPerNumber) * (1 - t) +
                      std::log(high.nanosecondsPerNumber) * t);
    }
  }
  return kSieveCosts.back().nanosecondsPerNumber;
}

}  // namespace

double rangeSieveSeconds(WholeNumber lastQ, WholeNumber count) {
  const double log10Q = std::log10(static_cast<double>(lastQ < 2 ? 2 : lastQ));
  return kSieveStartSeconds + static_cast<double>(count) * interpolatedCost(log10Q) * 1e-9;
}

double rangeCountSeconds(WholeNumber firstQ, WholeNumber lastQ) {
  const double below = firstQ > 1 ? count::countSeconds(firstQ - 1, 1) : 0;
  return count::countSeconds(lastQ, 1) + below;
}

}  // namespace series
