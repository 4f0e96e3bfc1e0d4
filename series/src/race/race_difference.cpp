// D(x) by the count mod q (π(x; q, a) for every a at once) or by walking the primes up to x.
#include "race/race_difference.hpp"

#include <vector>

#include "count/plan/count_costs.hpp"
#include "count/residue_prime_count.hpp"
#include "race/chunk_waves.hpp"
#include "race/race_tuning.hpp"

namespace series::race {

// Two routes give the same D(x): the count mod q, or a sum of chunk tallies over [0, x]. An empty
// result means stopped, so it is never confused with a difference of 0.
std::optional<std::int64_t> raceDifferenceAt(const RaceSides& sides, std::uint64_t x,
                                             unsigned threads, ProgressObserver* observer) {
  if (x == 0) return 0;
  if (isCountedModulus(sides.modulus) && x > kWalkBound && primeCountsRunOnThisCpu()) {
    const auto counts = primeCountsModulo(x, sides.modulus, threads, observer);
    if (!counts) return std::nullopt;
    std::int64_t difference = 0;
    // Residues index the counts directly, so each must be below the modulus; both searches check
    // this with raceSidesProblem before they call.
    for (unsigned a : sides.leading) difference += static_cast<std::int64_t>((*counts)[a]);
    for (unsigned a : sides.trailing) difference -= static_cast<std::int64_t>((*counts)[a]);
    return difference;
  }
  std::int64_t difference = 0;
  // The walk starts at 0, where D is 0, so the chunks' changes add up to D(x). The scan never ends
  // the walk itself, so false can only mean a stop.
  const bool walked = walkInWaves(RaceWeights(sides), 0, x, threads, observer, LeadChunking{},
                                  [&](const Chunk&, const LeadTally& tally) {
                                    difference += tally.change;
                                    return true;
                                  });
  if (!walked) return std::nullopt;
  return difference;
}

double startPhaseShare(const RaceSides& sides, std::uint64_t from, std::uint64_t limit) {
  const double walk = kWalkSecondsPerNumber * static_cast<double>(limit - from);
  const double start = isCountedModulus(sides.modulus) && from > kWalkBound
                           ? count::countSeconds(WholeNumber{from}, kResidueClassCount)
                           : kWalkSecondsPerNumber * static_cast<double>(from);
  // From 10^7 to 4·10^7 with both parts walked, the start is put at 0.03 s and the walk at 0.09 s,
  // a share of 0.25. The test avoids 0/0 when from and limit are both 0.
  return start + walk > 0 ? start / (start + walk) : 0;
}

}  // namespace series::race
