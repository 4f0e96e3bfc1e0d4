// The running difference over a range's primes, one table look-up per prime by its residue mod q
// (a multiplication, not a division), and a branch-free maximum and minimum.
#include "race/lead_tally.hpp"

#include <algorithm>

#include "race/prime_range.hpp"

namespace series::race {

RaceWeights::RaceWeights(const RaceSides& sides)
    : q_(sides.modulus), m_(~std::uint64_t{0} / sides.modulus), weights_(sides.modulus, 0) {
  for (unsigned a : sides.leading) weights_[a] = 1;
  for (unsigned a : sides.trailing) weights_[a] = -1;
}

RaceSides raceSidesMod18(ClassSet leading, ClassSet trailing) {
  RaceSides sides;
  sides.modulus = kSeriesStep;
  for (int i = 0; i < kResidueClassCount; ++i) {
    const ResidueClass cls = ResidueClass::atIndex(i);
    if (leading & classSetOf(cls)) sides.leading.push_back(cls.residue());
    if (trailing & classSetOf(cls)) sides.trailing.push_back(cls.residue());
  }
  return sides;
}

LeadTally tallyLead(const RaceWeights& weights, std::uint64_t low, std::uint64_t high) {
  std::int64_t running = 0;
  std::int64_t highest = 0;
  std::int64_t lowest = 0;
  forEachPrimeIn(low, high, [&](std::uint64_t p) {
    running += weights.of(p);
    highest = std::max(highest, running);
    lowest = std::min(lowest, running);
  });
  return {running, highest, lowest};
}

std::uint64_t locateLead(const RaceWeights& weights, std::uint64_t low, std::uint64_t high,
                         std::int64_t start) {
  std::uint64_t lead = 0;
  std::int64_t running = start;
  // The walk cannot end early from inside; the range is one chunk, so it ends soon anyway.
  forEachPrimeIn(low, high, [&](std::uint64_t p) {
    running += weights.of(p);
    if (running > 0 && lead == 0) lead = p;
  });
  return lead;
}

}  // namespace series::race
