// The running difference over a range's primes, one table look-up per prime by its residue mod
// 18 (a multiplication, not a division), and a branch-free maximum.
#include "race/lead_tally.hpp"

#include <algorithm>

#include "race/prime_range.hpp"

namespace series::race {

RaceWeights raceWeights(ClassSet leading, ClassSet trailing) {
  RaceWeights weights{};
  for (int i = 0; i < kResidueClassCount; ++i) {
    const ResidueClass cls = ResidueClass::atIndex(i);
    if (leading & classSetOf(cls)) weights[cls.residue()] = 1;
    if (trailing & classSetOf(cls)) weights[cls.residue()] = -1;
  }
  return weights;
}

LeadTally tallyLead(const RaceWeights& weights, std::uint64_t low, std::uint64_t high) {
  LeadTally tally;
  std::int64_t running = 0;
  std::int64_t highest = 0;
  forEachPrimeIn(low, high, [&](std::uint64_t p) {
    running += weights[p % kSeriesStep];
    highest = std::max(highest, running);
  });
  tally.change = running;
  tally.highest = highest;
  return tally;
}

std::uint64_t locateLead(const RaceWeights& weights, std::uint64_t low, std::uint64_t high,
                         std::int64_t start) {
  std::uint64_t lead = 0;
  std::int64_t running = start;
  // The walk cannot end early from inside; the range is one chunk, so it ends soon anyway.
  forEachPrimeIn(low, high, [&](std::uint64_t p) {
    running += weights[p % kSeriesStep];
    if (running > 0 && lead == 0) lead = p;
  });
  return lead;
}

}  // namespace series::race
