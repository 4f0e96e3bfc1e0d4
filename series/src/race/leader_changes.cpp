// The leader changes: the difference at the start (race_difference), then the walk in waves of
// chunks (chunk_waves.hpp). A chunk in which the difference keeps one sign throughout, as its
// tally shows, holds no change and adds nothing to the measures beyond its sign's run; any other
// chunk is walked once more, prime by prime. Far from the origin the difference of a race stays
// away from 0 for long stretches, so few chunks are walked twice.
#include "series/leader_changes.hpp"

#include <cmath>
#include <stdexcept>

#include "race/chunk_waves.hpp"
#include "race/phase_observer.hpp"
#include "race/prime_range.hpp"
#include "race/race_difference.hpp"

namespace series {
namespace {

int signOf(std::int64_t difference) { return (difference > 0) - (difference < 0); }

// The runs of one sign of the difference over [start, end]: each run is measured when it ends.
class SignRuns {
 public:
  SignRuns(std::uint64_t start, int sign, LeaderChanges& totals)
      : start_(start), sign_(sign), totals_(totals) {}

  // The difference has this sign from x on.
  void signFrom(std::uint64_t x, int sign) {
    if (sign == sign_) return;
    add(x - start_,
        std::log(static_cast<long double>(x)) - std::log(static_cast<long double>(start_)));
    start_ = x, sign_ = sign;
  }
  // Closes the last run at end, the last integer of the range.
  void finish(std::uint64_t end) {
    add(end - start_ + 1,
        std::log(static_cast<long double>(end)) - std::log(static_cast<long double>(start_)));
  }

 private:
  void add(std::uint64_t integers, long double logMeasure) {
    if (sign_ > 0) {
      totals_.leadingIntegers += integers, totals_.leadingLog += logMeasure;
    } else if (sign_ < 0) {
      totals_.trailingIntegers += integers, totals_.trailingLog += logMeasure;
    } else {
      totals_.levelIntegers += integers, totals_.levelLog += logMeasure;
    }
  }

  std::uint64_t start_;
  int sign_;
  LeaderChanges& totals_;
};

}  // namespace

LeaderChanges leaderChanges(const RaceSides& sides, std::uint64_t from, std::uint64_t to,
                            const LeaderChangeSink& sink, unsigned threads,
                            ProgressObserver* observer, const RaceStartSink& startSink) {
  if (const std::string problem = raceSidesProblem(sides); !problem.empty())
    throw std::invalid_argument("leaderChanges: " + problem);
  if (from > to) throw std::invalid_argument("leaderChanges: the start is beyond the end");
  LeaderChanges result;
  race::PhaseObserver phase(observer);
  const double startShare = race::startPhaseShare(sides, from, to);
  phase.setPhase(0, startShare);
  const std::optional<std::int64_t> atStart = race::raceDifferenceAt(sides, from, threads, &phase);
  if (!atStart) {
    result.stopped = true;
    return result;
  }
  result.differenceAtFrom = *atStart;
  if (startSink) startSink(*atStart);
  std::int64_t difference = *atStart;  // at the next chunk's start
  RaceLeader leader = signOf(difference);
  // The measures start at 2, below which there is no prime to lead with.
  const std::uint64_t measuredFrom = std::max<std::uint64_t>(from, 2);
  SignRuns runs(measuredFrom, signOf(difference), result);
  if (to < measuredFrom) return result;

  const race::RaceWeights weights(sides);
  const auto scan = [&](const race::Chunk& chunk, const race::LeadTally& tally) {
    if (difference + tally.lowest <= 0 && difference + tally.highest >= 0) {
      race::forEachPrimeIn(chunk.low, chunk.high, [&](std::uint64_t p) {
        const int weight = weights.of(p);
        if (weight == 0) return;
        difference += weight;
        const int sign = signOf(difference);
        runs.signFrom(std::max(p, measuredFrom), sign);
        if (sign != 0 && sign != leader) {
          leader = sign;
          sink(p, leader);
        }
      });
    } else {
      difference += tally.change;
    }
    return true;
  };
  phase.setPhase(startShare, 1);
  if (from < to &&
      !race::walkInWaves(weights, from + 1, to, threads, &phase, race::LeadChunking{}, scan)) {
    result.stopped = true;
    return result;
  }
  runs.finish(to);
  return result;
}

}  // namespace series
