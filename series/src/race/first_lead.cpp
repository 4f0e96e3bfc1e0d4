// The first lead: the number line in chunks, a wave of chunks tallied in parallel (each its
// change and highest point of the race's difference), then scanned in order with the difference
// carried from chunk to chunk; the first chunk that can hold a lead is walked once more to find
// the prime at which it comes.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "race/first_lead_search.hpp"
#include "race/lead_tally.hpp"
#include "tasks/task_pool.hpp"

namespace series {
namespace race {
namespace {

struct Chunk {
  std::uint64_t low, high;  // closed
};

}  // namespace

LeadSearch searchFirstLead(ClassSet leading, ClassSet trailing, std::uint64_t limit,
                           unsigned threads, ProgressObserver* observer,
                           const LeadChunking& chunking) {
  if ((leading & kAllClasses) == 0 || (trailing & kAllClasses) == 0 || (leading & trailing) != 0 ||
      ((leading | trailing) & ~kAllClasses) != 0)
    throw std::invalid_argument("firstLead: the sets must be non-empty and disjoint");
  threads = tasks::threadsOrEveryCore(threads);
  const RaceWeights weights = raceWeights(leading, trailing);

  tasks::TaskPool pool(threads, observer);
  const double span = std::max(1.0, static_cast<double>(limit));
  std::int64_t difference = 0;  // at the next chunk's start
  std::uint64_t next = 0;       // the next chunk's start
  bool reachedLimit = false;
  while (!reachedLimit) {
    std::vector<Chunk> wave;
    std::vector<double> lengths;
    while (!reachedLimit && wave.size() < std::size_t{std::max(1u, chunking.perWorker)} * threads) {
      const std::uint64_t length =
          std::max<std::uint64_t>(1, std::clamp(next / 8, chunking.first, chunking.longest));
      const std::uint64_t high = limit - next < length ? limit : next + length - 1;
      wave.push_back({next, high});
      lengths.push_back(static_cast<double>(high - next) + 1);
      reachedLimit = high == limit;
      next = high + 1;
    }
    pool.setPhase(static_cast<double>(wave.front().low) / span,
                  static_cast<double>(wave.back().high) / span);
    std::vector<LeadTally> tallies(wave.size());
    if (!pool.run(lengths, [&](tasks::TaskWorker&, std::size_t i) {
          tallies[i] = tallyLead(weights, wave[i].low, wave[i].high);
        }))
      return {LeadSearch::Outcome::Stopped, 0};
    for (std::size_t i = 0; i < wave.size(); ++i) {
      if (difference + tallies[i].highest > 0)
        return {LeadSearch::Outcome::Found,
                locateLead(weights, wave[i].low, wave[i].high, difference)};
      difference += tallies[i].change;
    }
  }
  return {LeadSearch::Outcome::NotFound, 0};
}

}  // namespace race

LeadSearch firstLead(ClassSet leading, ClassSet trailing, std::uint64_t limit, unsigned threads,
                     ProgressObserver* observer) {
  return race::searchFirstLead(leading, trailing, limit, threads, observer, race::LeadChunking{});
}

}  // namespace series
