// Index arithmetic: number i of the state's progression lies in segment i / kSegmentLength at
// offset i % kSegmentLength. A large prime waits at most ⌈limit / length⌉ + 1 segments
// ahead, which bounds the ring; a skip may move entries at most as far again, else it is
// cheaper and simpler to start anew.
#include "sieve/progression_sieve.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <utility>

#include "numbers/factorization.hpp"
#include "series/residue_class.hpp"

namespace series {
namespace {

// s⁻¹ mod p for s prime to p (extended Euclid).
std::uint64_t inverseModulo(std::uint64_t s, std::uint64_t p) {
  std::int64_t oldR = static_cast<std::int64_t>(s % p), r = static_cast<std::int64_t>(p);
  std::int64_t oldT = 1, t = 0;
  while (r != 0) {
    const std::int64_t q = oldR / r;
    oldR = std::exchange(r, oldR - q * r);
    oldT = std::exchange(t, oldT - q * t);
  }
  return static_cast<std::uint64_t>(oldT < 0 ? oldT + static_cast<std::int64_t>(p) : oldT);
}

// first mod p. A 64-bit division costs several times a division in the double format, whose
// quotient is off by at most one for p ≥ 2^12 (first itself is rounded by at most 2^11), so
// that one is corrected afterwards. A new sieve computes this for every sieving prime.
[[gnu::always_inline]] inline std::uint64_t remainderOf(std::uint64_t first, std::uint32_t p) {
  if (p < (1u << 12)) return first % p;
  const auto quotient =
      static_cast<std::int64_t>(static_cast<double>(first) / static_cast<double>(p));
  auto remainder = static_cast<std::int64_t>(first - static_cast<std::uint64_t>(quotient) * p);
  while (remainder < 0) remainder += p;
  while (remainder >= static_cast<std::int64_t>(p)) remainder -= p;
  return static_cast<std::uint64_t>(remainder);
}

// The smallest i ≥ 0 with p | first + i·step, for p not dividing step. The series' step 18
// avoids the modular inverse: i = (r + k·p)/18 for the one k < 18 that makes it whole.
[[gnu::always_inline]] inline std::uint64_t firstMultipleIndex(std::uint64_t first,
                                                               std::uint64_t step,
                                                               std::uint32_t p) {
  const std::uint64_t remainder = remainderOf(first, p);
  const std::uint64_t gap = remainder == 0 ? 0 : p - remainder;  // first + gap ≡ 0 (mod p)
  if (step == kSeriesStep && p > 3) {
    const std::uint64_t k =
        (kSeriesStep - gap % kSeriesStep) * kInverseModStep[p % kSeriesStep] % kSeriesStep;
    return (gap + k * p) / kSeriesStep;
  }
  return gap * inverseModulo(step, p) % p;
}

}  // namespace

template <typename Cells>
bool ProgressionSieve<Cells>::continues(std::uint64_t first, std::uint64_t step,
                                        std::uint32_t limit) const {
  if (!started_ || step != step_ || first < base_ || (first - base_) % step != 0) return false;
  if (limit_ < limit || limit_ / 2 > limit) return false;
  const std::uint64_t segment = (first - base_) / step / kLength;
  return segment >= segment_ && segment - segment_ <= longestSkip_;
}

template <typename Cells>
void ProgressionSieve<Cells>::start(std::uint64_t first, std::uint64_t step, std::uint32_t limit) {
  started_ = true;
  base_ = first;
  step_ = step;
  limit_ = limit;
  segment_ = 0;
  table_ = sievingPrimesUpTo(limit);
  const auto& primes = table_->primes;
  smallEnd_ =
      static_cast<std::size_t>(std::lower_bound(primes.begin(), primes.end(),
                                                std::min<std::uint64_t>(limit + 1ull, kLength)) -
                               primes.begin());
  largeEnd_ = static_cast<std::size_t>(std::upper_bound(primes.begin(), primes.end(), limit) -
                                       primes.begin());
  if constexpr (Cells::kPattern) makePattern();

  const std::uint64_t reach = limit / kLength + 2;  // segments ahead that an entry may wait
  buckets_.reset(std::bit_ceil(2 * reach), largeEnd_ - smallEnd_);
  longestSkip_ = buckets_.slots() - reach;
  for (std::size_t j = smallEnd_; j < largeEnd_; ++j) {
    const std::uint32_t p = primes[j];
    if (p <= step && step % p == 0) continue;
    const std::uint64_t index = firstMultipleIndex(first, step, p);
    buckets_.push(index / kLength, {p, static_cast<std::uint32_t>(index % kLength)});
  }
}

template <typename Cells>
void ProgressionSieve<Cells>::makePattern() {
  constexpr std::array<std::uint32_t, 5> kPatternPrimes = {5, 7, 11, 13, 17};
  std::vector<std::uint32_t> used;
  patternPeriod_ = 1;
  patternLargest_ = 0;
  for (const std::uint32_t p : kPatternPrimes) {
    if (p > limit_ || step_ % p == 0) continue;
    used.push_back(p);
    patternPeriod_ *= p;
    patternLargest_ = p;
  }
  pattern_.assign(patternPeriod_ + kLength, Cells::kNone);
  for (const std::uint32_t p : used) {
    for (std::uint64_t i = firstMultipleIndex(base_, step_, p); i < pattern_.size(); i += p) {
      Cells::markSmall(pattern_[i], p);
    }
  }
}

template <typename Cells>
void ProgressionSieve<Cells>::skipTo(std::uint64_t segment) {
  const std::uint64_t target = segment * kLength;
  for (; segment_ < segment; ++segment_) {
    const std::uint64_t segmentStart = segment_ * kLength;
    buckets_.take(segment_, [&](const BucketEntry* entry, const BucketEntry* end) {
      for (; entry != end; ++entry) {
        const std::uint32_t p = entry->prime;
        std::uint64_t index = segmentStart + entry->offset;
        const std::uint64_t gap = target - index;
        // The first multiple at or after target; a prime below the skip needs the remainder.
        if (gap <= p) {
          index += p;
        } else {
          const std::uint64_t behind = remainderOf(gap, p);
          index = target + (behind == 0 ? 0 : p - behind);
        }
        buckets_.push(index / kLength, {entry->prime, static_cast<std::uint32_t>(index % kLength)});
      }
    });
  }
}

template <typename Cells>
void ProgressionSieve<Cells>::prepareSmallPrimes(std::uint64_t first,
                                                 std::uint32_t positionInSegment) {
  smallPrimes_.clear();
  const auto& primes = table_->primes;
  for (std::size_t j = smallEnd_; j-- > 0;) {
    const std::uint32_t p = primes[j];
    if (p <= patternLargest_) break;  // the pattern has them, and all below
    if (p <= step_ && step_ % p == 0) continue;
    smallPrimes_.push_back(
        {p, positionInSegment + static_cast<std::uint32_t>(firstMultipleIndex(first, step_, p))});
  }
  if (patternLargest_ != 0) {
    // Below the pattern's primes only 2 and 3 remain, which divide the series' step.
    for (const std::uint32_t p : {3u, 2u}) {
      if (p > limit_ || step_ % p == 0) continue;
      smallPrimes_.push_back(
          {p, positionInSegment + static_cast<std::uint32_t>(firstMultipleIndex(first, step_, p))});
    }
  }
  commonPrime_ = 0;
  if (const std::uint64_t common = std::gcd(first, step_); common > 1) {
    const std::uint64_t p = smallestPrimeFactor(common);
    if (p <= limit_) commonPrime_ = static_cast<std::uint32_t>(p);
  }
}

template <typename Cells>
void ProgressionSieve<Cells>::sieveSegment(std::uint64_t segment, std::uint32_t low,
                                           std::uint32_t high) {
  Cell* cells = cells_.data();
  const std::uint64_t segmentStart = segment * kLength;
  if constexpr (Cells::kPattern) {
    const std::uint64_t phase = (segmentStart + low) % patternPeriod_;
    std::copy_n(pattern_.data() + phase, high - low, cells + low);
  } else {
    std::fill(cells + low, cells + high, Cells::kNone);
  }

  // Large primes first, keeping the smaller on a collision; the small ones below overwrite.
  if (high == kLength) {
    // The segment ends inside this call: its bucket is used up and every prime moves on.
    buckets_.take(segment, [&](const BucketEntry* entry, const BucketEntry* end) {
      for (; entry != end; ++entry) {
        const BucketEntry e = *entry;
        if (e.offset >= low) Cells::markLarge(cells[e.offset], e.prime);
        const std::uint64_t next = segmentStart + e.offset + e.prime;
        buckets_.push(next / kLength, {e.prime, static_cast<std::uint32_t>(next % kLength)});
      }
    });
    segment_ = segment + 1;
  } else {
    // The next call on this thread may start inside this segment: read the bucket, keep it.
    buckets_.read(segment, [&](const BucketEntry* entry, const BucketEntry* end) {
      for (; entry != end; ++entry) {
        const BucketEntry e = *entry;
        if (e.offset >= low && e.offset < high) Cells::markLarge(cells[e.offset], e.prime);
      }
    });
  }

  for (SmallPrime& small : smallPrimes_) {
    // Locals: a store through a byte pointer could alias the table, which would be reloaded.
    const std::uint32_t p = small.prime;
    std::uint32_t t = small.next;
    for (; t < high; t += p) Cells::markSmall(cells[t], p);
    small.next = t - static_cast<std::uint32_t>(kLength);
  }

  if (commonPrime_ != 0) {
    for (std::uint32_t t = low; t < high; ++t) Cells::markLarge(cells[t], commonPrime_);
  }
}

template <typename Cells>
void ProgressionSieve<Cells>::sieve(std::uint64_t first, std::uint64_t step, std::uint64_t count,
                                    std::uint32_t limit, std::uint32_t startLimit,
                                    const SegmentVisitor& visit) {
  if (count == 0) return;
  if (!continues(first, step, limit)) start(first, step, startLimit);
  cells_.resize(kLength);

  const std::uint64_t firstIndex = (first - base_) / step_;
  const std::uint64_t endIndex = firstIndex + count;
  const std::uint64_t firstSegment = firstIndex / kLength;
  if (firstSegment > segment_) skipTo(firstSegment);
  prepareSmallPrimes(first, static_cast<std::uint32_t>(firstIndex % kLength));

  for (std::uint64_t segment = firstSegment; segment * kLength < endIndex; ++segment) {
    const std::uint64_t segmentStart = segment * kLength;
    const auto low = static_cast<std::uint32_t>(std::max(firstIndex, segmentStart) - segmentStart);
    const auto high =
        static_cast<std::uint32_t>(std::min(endIndex, segmentStart + kLength) - segmentStart);
    sieveSegment(segment, low, high);
    visit(segmentStart + low - firstIndex, std::span<const Cell>(cells_.data() + low, high - low));
  }
}

template class ProgressionSieve<SmallestFactorCells>;
template class ProgressionSieve<CompositeFlagCells>;

}  // namespace series
