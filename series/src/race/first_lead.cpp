// The first lead: the difference at the start from race_difference (zero at 0), then the walk in
// waves of chunks (chunk_waves.hpp) scanned in order with the difference carried from chunk to
// chunk; the first chunk that can hold a lead is walked once more to find the prime at which it
// comes.
#include <stdexcept>

#include "race/chunk_waves.hpp"
#include "race/first_lead_search.hpp"
#include "race/phase_observer.hpp"
#include "race/race_difference.hpp"

namespace series {
namespace race {

LeadSearch searchFirstLead(const RaceSides& sides, std::uint64_t from, std::uint64_t limit,
                           unsigned threads, ProgressObserver* observer,
                           const LeadChunking& chunking) {
  if (const std::string problem = raceSidesProblem(sides); !problem.empty())
    throw std::invalid_argument("firstLead: " + problem);
  if (from > limit) throw std::invalid_argument("firstLead: the start is beyond the limit");
  const RaceWeights weights(sides);
  PhaseObserver phase(observer);
  const double startShare = startPhaseShare(sides, from, limit);
  phase.setPhase(0, startShare);
  const std::optional<std::int64_t> atStart = raceDifferenceAt(sides, from, threads, &phase);
  if (!atStart) return {LeadSearch::Outcome::Stopped, 0, 0};
  LeadSearch search{LeadSearch::Outcome::NotFound, 0, *atStart};
  if (*atStart > 0) {
    search.outcome = LeadSearch::Outcome::Found;
    search.x = from;
    return search;
  }
  std::int64_t difference = *atStart;  // at the next chunk's start
  phase.setPhase(startShare, 1);
  const auto scan = [&](const Chunk& chunk, const LeadTally& tally) {
    if (difference + tally.highest > 0) {
      search.outcome = LeadSearch::Outcome::Found;
      search.x = locateLead(weights, chunk.low, chunk.high, difference);
      return false;
    }
    difference += tally.change;
    return true;
  };
  const bool walked =
      from == limit || walkInWaves(weights, from + 1, limit, threads, &phase, chunking, scan);
  if (!walked) search.outcome = LeadSearch::Outcome::Stopped;
  return search;
}

}  // namespace race

LeadSearch firstLead(const RaceSides& sides, std::uint64_t from, std::uint64_t limit,
                     unsigned threads, ProgressObserver* observer) {
  return race::searchFirstLead(sides, from, limit, threads, observer, race::LeadChunking{});
}

LeadSearch firstLead(ClassSet leading, ClassSet trailing, std::uint64_t limit, unsigned threads,
                     ProgressObserver* observer) {
  if ((leading & kAllClasses) == 0 || (trailing & kAllClasses) == 0 || (leading & trailing) != 0 ||
      ((leading | trailing) & ~kAllClasses) != 0)
    throw std::invalid_argument("firstLead: the sets must be non-empty and disjoint");
  return firstLead(race::raceSidesMod18(leading, trailing), 0, limit, threads, observer);
}

}  // namespace series
