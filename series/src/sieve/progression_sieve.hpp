// A segmented sieve of Eratosthenes over an arithmetic progression first + i·step, in one of
// two kinds: SmallestFactorCells give every number its smallest prime factor up to the limit,
// CompositeFlagCells only whether it has one. Primes below the segment length are sieved
// directly in every segment (for the smallest factor in descending order, so that the
// smallest is written last; for the flags the primes 5 … 17 come from a precomputed pattern);
// larger primes wait in a ring of buckets (each hits a segment at most once) and keep the
// smaller factor on a collision. The buckets outlive a call: a searcher that sieves the blocks
// of one progression in ascending order, skipping the blocks of other workers, carries the
// large primes' next multiples over instead of computing them anew for every block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "sieve/bucket_ring.hpp"
#include "sieve/sieving_primes.hpp"

namespace series {

// The smallest prime factor up to the limit, or kNone.
struct SmallestFactorCells {
  using Cell = std::uint32_t;
  static constexpr Cell kNone = 0xFFFFFFFFu;
  static constexpr std::uint32_t kSegmentLength = 1u << 15;  // 128 KiB of cells
  static constexpr bool kPattern = false;
  static void markLarge(Cell& cell, std::uint32_t p) { cell = cell < p ? cell : p; }
  static void markSmall(Cell& cell, std::uint32_t p) { cell = p; }
};

// 1 for a number without a prime factor up to the limit, else 0.
struct CompositeFlagCells {
  using Cell = std::uint8_t;
  static constexpr Cell kNone = 1;
  static constexpr std::uint32_t kSegmentLength = 1u << 15;  // 32 KiB of cells
  static constexpr bool kPattern = true;
  static void markLarge(Cell& cell, std::uint32_t) { cell = 0; }
  static void markSmall(Cell& cell, std::uint32_t) { cell = 0; }
};

template <typename Cells>
class ProgressionSieve {
 public:
  using Cell = typename Cells::Cell;
  static constexpr std::uint32_t kSegmentLength = Cells::kSegmentLength;

  // Called per segment with the index (within the call) of its first number and its cells.
  using SegmentVisitor = std::function<void(std::uint64_t firstIndex, std::span<const Cell>)>;

  // Sieves first + i·step for i < count (step > 0, every number below 2^64) with at least
  // every prime up to limit. The carried-over state goes on when it sieves that far but not
  // beyond twice as far; a new start sieves to startLimit ≥ limit, so that a run whose numbers
  // grow keeps one state for long.
  void sieve(std::uint64_t first, std::uint64_t step, std::uint64_t count, std::uint32_t limit,
             std::uint32_t startLimit, const SegmentVisitor& visit);

  // Whether a call like this would continue the carried-over state (no new start).
  bool continues(std::uint64_t first, std::uint64_t step, std::uint32_t limit) const;
  // The limit of the state that a call to sieve() would use.
  std::uint32_t limitFor(std::uint64_t first, std::uint64_t step, std::uint32_t limit,
                         std::uint32_t startLimit) const {
    return continues(first, step, limit) ? limit_ : startLimit;
  }

 private:
  static constexpr std::uint64_t kLength = kSegmentLength;

  void start(std::uint64_t first, std::uint64_t step, std::uint32_t limit);
  void makePattern();
  void skipTo(std::uint64_t segment);
  void prepareSmallPrimes(std::uint64_t first, std::uint32_t positionInSegment);
  void sieveSegment(std::uint64_t segment, std::uint32_t low, std::uint32_t high);

  // Carried-over state: number i of the progression is base_ + i·step_.
  bool started_ = false;
  std::uint64_t base_ = 0;
  std::uint64_t step_ = 0;
  std::uint32_t limit_ = 0;
  std::uint64_t segment_ = 0;  // buckets hold the multiples from this segment on
  std::uint64_t longestSkip_ = 0;
  std::shared_ptr<const SievingPrimeTable> table_;
  std::size_t smallEnd_ = 0;  // primes below the segment length
  std::size_t largeEnd_ = 0;  // primes up to the limit
  BucketRing buckets_;
  // The cells of pattern_[i % period] for the primes in the pattern, repeated past one period
  // so that a segment copies one run.
  std::vector<Cell> pattern_;
  std::uint32_t patternPeriod_ = 1;
  std::uint32_t patternLargest_ = 0;  // the pattern holds the primes up to this one

  // Per call.
  struct SmallPrime {
    std::uint32_t prime;
    std::uint32_t next;  // next multiple, relative to the current segment
  };
  std::vector<SmallPrime> smallPrimes_;  // descending
  std::uint32_t commonPrime_ = 0;        // divides every number of the progression, or 0
  std::vector<Cell> cells_;
};

extern template class ProgressionSieve<SmallestFactorCells>;
extern template class ProgressionSieve<CompositeFlagCells>;

}  // namespace series
