// The walk of a race over [from, limit] in chunks: a wave of chunks is tallied in parallel (each
// chunk's change and extremes of the difference, lead_tally.hpp), then handed to the caller's scan
// in order, which carries the difference from chunk to chunk and walks a chunk once more where it
// needs the primes themselves. A chunk spans an eighth of what lies below it within the
// chunking's bounds (race_tuning.hpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "race/lead_tally.hpp"
#include "race/race_tuning.hpp"
#include "tasks/task_pool.hpp"

namespace series::race {

struct Chunk {
  std::uint64_t low, high;  // closed
};

// Calls scan(chunk, tally) for the chunks of [from, limit] in order until it returns false
// (the walk ends there). False when the observer asked to stop.
template <typename Scan>
bool walkInWaves(const RaceWeights& weights, std::uint64_t from, std::uint64_t limit,
                 unsigned threads, ProgressObserver* observer, const LeadChunking& chunking,
                 const Scan& scan) {
  if (from > limit) return true;
  threads = tasks::threadsOrEveryCore(threads);
  tasks::TaskPool pool(threads, observer);
  const double span = std::max(1.0, static_cast<double>(limit - from));
  std::uint64_t next = from;  // the next chunk's start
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
    pool.setPhase(static_cast<double>(wave.front().low - from) / span,
                  static_cast<double>(wave.back().high - from) / span);
    std::vector<LeadTally> tallies(wave.size());
    if (!pool.run(lengths, [&](tasks::TaskWorker&, std::size_t i) {
          tallies[i] = tallyLead(weights, wave[i].low, wave[i].high);
        }))
      return false;
    for (std::size_t i = 0; i < wave.size(); ++i)
      if (!scan(wave[i], tallies[i])) return true;
  }
  return true;
}

}  // namespace series::race
