// The partial state of one term of the count (count_parts.hpp), enough to resume it: a term run
// as independent tasks keeps which tasks ended and what they gave; the sieved leaves, whose
// segments build on each other, keep the prefix merged in segment order. A task stopped midway
// is never recorded, so a resumed term runs it again from its start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "count/residue_classes.hpp"

namespace series::count {

// Throws when a saved term was planned otherwise than the running one (another number of tasks,
// of sieving primes): its records would name other tasks.
inline void requireSamePlan(const char* term, std::uint64_t saved, std::uint64_t planned) {
  if (saved != planned)
    throw std::invalid_argument(std::string("the saved count does not fit this one: ") + term +
                                " planned as " + std::to_string(saved) + ", now as " +
                                std::to_string(planned));
}

// A term whose tasks' results add up (the ordinary and the easy leaves).
struct SummedTermState {
  std::vector<bool> finished;  // per task; empty before the term starts
  SignedCounts sum{};          // of the finished tasks

  void begin(const char* term, std::size_t tasks) {
    if (finished.empty()) {
      finished.assign(tasks, false);
      sum = {};
    } else {
      requireSamePlan(term, finished.size(), tasks);
    }
  }
  void record(std::size_t task, const SignedCounts& result) {
    finished[task] = true;
    addCounts(sum, result);
  }
};

// A term whose tasks' results are combined only once all have ended, in task order (the
// two-prime products): each is kept as it ends.
template <typename Result>
struct KeptResultsState {
  std::vector<std::optional<Result>> results;  // per task; empty before the term starts

  void begin(const char* term, std::size_t tasks) {
    if (results.empty())
      results.assign(tasks, std::nullopt);
    else
      requireSamePlan(term, results.size(), tasks);
  }
  void record(std::size_t task, const Result& result) { results[task] = result; }
};

// One chunk of the two-prime products (two_prime_products.cpp), counted relative to its own
// start: the primes q and p in it per class, and the sums over its p of the q and p counted
// before each, per class of p·q.
struct ProductChunkCounts {
  std::array<std::uint64_t, kClassCount> qCount{}, pCount{};
  std::array<UInt128, kClassCount> upper{}, lower{};
};

// The sieved leaves: the segments before nextSegment are merged, their leaves summed in total
// and their counts in base, which the leaves of the segments after them build on. Results of
// later segments that ended out of order are not kept: they are quick to redo.
struct MergedTermState {
  std::uint64_t segments = 0;     // of the term; 0 before it starts
  std::uint64_t nextSegment = 0;  // the first segment not merged
  SignedCounts total{};
  // [b][d]: φ(low, b − 1; d) for the low of nextSegment, b up to the last sieved b.
  std::vector<std::array<std::uint64_t, kClassCount>> base;

  void begin(const char* term, std::uint64_t segmentCount, std::size_t sievedPrimes) {
    if (segments == 0) {
      segments = segmentCount;
      nextSegment = 0;
      total = {};
      base.assign(sievedPrimes, {});
    } else {
      requireSamePlan(term, segments, segmentCount);
      requireSamePlan(term, base.size(), sievedPrimes);
      if (nextSegment > segments)
        throw std::invalid_argument(std::string("the saved count is damaged: ") + term +
                                    " merged past their last segment");
    }
  }
};

}  // namespace series::count
