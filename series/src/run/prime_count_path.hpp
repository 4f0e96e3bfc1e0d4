// Count-only runs over long ranges: the prime-like count from prime counts in the residue class
// instead of a verdict for every number. For A coprime to 18 the numbers Q = 18·X + A that pass
// are the primes of the class and Q = 1, so over Qs … Qe
//   P = π(Qe; 18, A) − π(Qs − 1; 18, A) + [Qs = 1],
// which costs about Qe^(2/3) however long the range (count/residue_prime_count.hpp): in 64 bits
// below 2^64, in 128 bits past it up to 10^22.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "count/plan/tuning.hpp"
#include "series/calculation_run.hpp"
#include "series/residue_class.hpp"

namespace series {

// The prime counts reach every Q below this (10^22).
inline constexpr auto kPrimeCountsBelow = static_cast<WholeNumber>(count::kWideCountLimit);

// The Q of a run whose residue A is one of the six classes coprime to 18, with
// 1 ≤ firstQ ≤ lastQ < kPrimeCountsBelow.
struct CheckedRange {
  WholeNumber firstQ;
  WholeNumber lastQ;
  ResidueClass cls;  // of A
  WholeNumber count() const { return (lastQ - firstQ) / kSeriesStep + 1; }
};

// Whether the prime counts answer this range sooner than sieving it would (and this CPU runs
// them).
bool primeCountsAreCheaper(const CheckedRange& range);

// Where a run saves how far its counts got, and how often (RunOptions::checkpointPath and
// checkpointSeconds); no path, no file.
struct CheckpointPlace {
  std::string path;
  double seconds = 60;
  // Given P once it is counted (and saved in the file), before the file is removed: a caller
  // reports it here, and what it throws keeps the file for the next run, which finds P in it.
  // When the last save failed, P is given all the same and the save's error thrown after it.
  std::function<void(WholeNumber)> report = {};
  // Told after a stop what the file holds and how far the count got, a sentence that names it.
  std::function<void(const std::string&)> tellSaved = {};
};

// P as above, or nothing when the observer asked to stop. The observer hears the progress as a
// fraction of the range's numbers, in proportion to the estimated work done. With a checkpoint the
// run goes on from the file when there is one, saves to it as it goes and at a stop, and
// removes it once P is reported (checkpoint/range_checkpoint.hpp). With a team the prime counts are
// shared with its other processes; a shared count records no state to go on from, so the file
// keeps only the ends counted, and a count the file holds part way goes on in this process
// alone.
std::optional<WholeNumber> primeLikeCountFromPrimeCounts(const CheckedRange& range,
                                                         unsigned threads, RunObserver* observer,
                                                         const CheckpointPlace& checkpoint = {},
                                                         CountTeam* team = nullptr);

}  // namespace series
