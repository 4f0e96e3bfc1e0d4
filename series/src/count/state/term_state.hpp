// The partial state of one term of the count (count_parts.hpp), enough to resume it: a term run
// as independent tasks keeps which tasks ended and what they gave; the sieved leaves, whose
// segments build on each other, keep the prefix merged in segment order. A task stopped midway
// is never recorded, so a resumed term runs it again from its start. The states of a count's
// slices, each run by another process (work_slice.hpp), are of the same kinds and add up:
// absorb() takes in the next slice's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "count/tables/residue_classes.hpp"

namespace series::count {

// The slices of a count must not overlap.
inline std::string twiceText(const char* term) {
  return std::string("two shares of the count ran the same task of the ") + term;
}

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
  void absorb(const char* term, const SummedTermState& other) {
    requireSamePlan(term, finished.size(), other.finished.size());
    for (std::size_t i = 0; i < finished.size(); ++i) {
      if (finished[i] && other.finished[i]) throw std::invalid_argument(twiceText(term));
      finished[i] = finished[i] || other.finished[i];
    }
    addCounts(sum, other.sum);
  }
  bool operator==(const SummedTermState&) const = default;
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
  void absorb(const char* term, const KeptResultsState& other) {
    requireSamePlan(term, results.size(), other.results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (!other.results[i]) continue;
      if (results[i]) throw std::invalid_argument(twiceText(term));
      results[i] = other.results[i];
    }
  }
  bool operator==(const KeptResultsState&) const = default;
};

// One chunk of the two-prime products (two_prime_products.cpp), counted relative to its own
// start: the primes q and p in it per class, and the sums over its p of the q and p counted
// before each, per class of p·q.
struct ProductChunkCounts {
  std::array<std::uint64_t, kMostClasses> qCount{}, pCount{};
  std::array<UInt128, kMostClasses> upper{}, lower{};
  bool operator==(const ProductChunkCounts&) const = default;
};

// The sieved leaves: the segments from firstSegment to nextSegment are merged, their leaves
// summed in total and their counts in base, which the leaves of the segments after them build
// on. Results of later segments that ended out of order are not kept: they are quick to redo.
// A whole count starts at segment 0; a slice of one at the start of its range of segments, and
// counts from there as if nothing came before: signs keeps what the counts before it add to its
// leaves, which absorb() adds when it follows the ranges before it.
struct MergedTermState {
  using ClassSigns = std::array<std::int64_t, kMostClasses>;

  std::uint64_t segments = 0;      // of the term; 0 before it starts
  std::uint64_t firstSegment = 0;  // the first merged here
  std::uint64_t nextSegment = 0;   // the first segment not merged
  SignedCounts total{};
  // [b][d]: φ(low, b − 1; d) − φ(first low, b − 1; d) for the low of nextSegment and the low of
  // firstSegment, b up to the last sieved b; released once every segment of a whole count is
  // merged.
  std::vector<std::array<std::uint64_t, kMostClasses>> base;
  // [b][n]: Σ −μ(m) over the merged leaves m·p_b in class n; empty when firstSegment is 0.
  std::vector<ClassSigns> signs;

  bool complete() const { return segments != 0 && nextSegment == segments; }
  bool operator==(const MergedTermState&) const = default;
  // Called once segment nextSegment is merged. A range that follows others keeps its base
  // for absorb().
  void nextMerged() {
    if (++nextSegment == segments && firstSegment == 0) base = {};
  }

  void begin(const char* term, std::uint64_t segmentCount, std::size_t sievedPrimes,
             std::uint64_t first = 0) {
    if (segments == 0) {
      segments = segmentCount;
      firstSegment = nextSegment = first;
      total = {};
      base.assign(sievedPrimes, {});
      signs.clear();
    } else {
      requireSamePlan(term, segments, segmentCount);
      if (!complete()) requireSamePlan(term, base.size(), sievedPrimes);
      if (nextSegment > segments || firstSegment > nextSegment)
        throw std::invalid_argument(std::string("the saved count is damaged: ") + term +
                                    " merged past their last segment");
    }
  }

  // Adds a merged segment's leaves, relative to its own start, its signs and its counts.
  void merge(const SignedCounts& leaves, const std::vector<ClassSigns>& segmentSigns,
             const std::vector<std::array<std::uint64_t, kMostClasses>>& counts,
             const ClassList& targets, const QuotientTable& quotient) {
    for (int c = 0; c < kMostClasses; ++c) total[c] += leaves[c];
    addFromBase(segmentSigns, targets, quotient);
    if (firstSegment > 0) {
      if (signs.size() < segmentSigns.size()) signs.resize(segmentSigns.size());
      for (std::size_t b = 0; b < segmentSigns.size(); ++b)
        for (int n = 0; n < kMostClasses; ++n) signs[b][n] += segmentSigns[b][n];
    }
    for (std::size_t b = 0; b < counts.size(); ++b)
      for (int d = 0; d < kMostClasses; ++d) base[b][d] += counts[b][d];
    nextMerged();
  }

  // Takes in the range of segments that follows, counted from its own start. Its base may stop
  // short of this one's: the later the segments, the fewer primes sieve them.
  void absorb(const char* term, const MergedTermState& next, const ClassList& targets,
              const QuotientTable& quotient) {
    requireSamePlan(term, segments, next.segments);
    if (next.base.size() > base.size() || next.signs.size() > base.size())
      throw std::invalid_argument(std::string("a share of the count's ") + term +
                                  " was sieved by more primes than the count has");
    if (next.firstSegment != nextSegment || next.nextSegment < next.firstSegment)
      throw std::invalid_argument(std::string("the shares of the count's ") + term +
                                  " do not follow each other");
    if (next.firstSegment == next.nextSegment) return;
    for (int c = 0; c < kMostClasses; ++c) total[c] += next.total[c];
    addFromBase(next.signs, targets, quotient);
    for (std::size_t b = 0; b < next.base.size(); ++b)
      for (int d = 0; d < kMostClasses; ++d) base[b][d] += next.base[b][d];
    nextSegment = next.nextSegment;
  }

 private:
  // The leaves counted after this state's base: each adds φ up to the base's low, in the class
  // that quotient gives.
  void addFromBase(const std::vector<ClassSigns>& leafSigns, const ClassList& targets,
                   const QuotientTable& quotient) {
    for (std::size_t b = 0; b < leafSigns.size(); ++b)
      for (int n = 0; n < kMostClasses; ++n) {
        if (leafSigns[b][n] == 0) continue;
        for (const int c : targets)
          total[c] += static_cast<__int128>(leafSigns[b][n]) *
                      static_cast<__int128>(base[b][quotient[c][n]]);
      }
  }
};

}  // namespace series::count
