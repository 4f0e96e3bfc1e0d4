// Index arithmetic: number i of the state's progression lies in segment i / kSegmentLength at
// offset i % kSegmentLength. A prime p > limit/… waits at most ⌈limit / length⌉ + 1 segments
// ahead, which bounds the ring; a skip may move entries at most as far again, else it is
// cheaper and simpler to start anew.
#include "progression_sieve.hpp"

#include <algorithm>
#include <bit>
#include <numeric>
#include <utility>

#include "factorization.hpp"

namespace series {
namespace {

constexpr std::uint64_t kLength = ProgressionSieve::kSegmentLength;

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

// p⁻¹ mod 18 for p prime to 6, by p mod 18.
constexpr std::uint8_t kInverseMod18[18] = {0, 1, 0, 0, 0, 11, 0, 13, 0, 0, 0, 5, 0, 7, 0, 0, 0, 17};

// The smallest i ≥ 0 with p | first + i·step, for p not dividing step. The series' step 18
// avoids the modular inverse: i = (r + k·p)/18 for the one k < 18 that makes it whole.
std::uint64_t firstMultipleIndex(std::uint64_t first, std::uint64_t step, std::uint32_t p) {
  const std::uint64_t remainder = first % p;
  const std::uint64_t gap = remainder == 0 ? 0 : p - remainder;  // first + gap ≡ 0 (mod p)
  if (step == 18 && p > 3) {
    const std::uint64_t k = (18 - gap % 18) * kInverseMod18[p % 18] % 18;
    return (gap + k * p) / 18;
  }
  return gap * inverseModulo(step, p) % p;
}

}  // namespace

bool ProgressionSieve::continues(std::uint64_t first, std::uint64_t step,
                                 std::uint32_t limit) const {
  if (!started_ || step != step_ || first < base_ || (first - base_) % step != 0) return false;
  if (limit_ < limit || limit_ / 2 > limit) return false;
  const std::uint64_t segment = (first - base_) / step / kLength;
  return segment >= segment_ && segment - segment_ <= longestSkip_;
}

void ProgressionSieve::start(std::uint64_t first, std::uint64_t step, std::uint32_t limit) {
  started_ = true;
  base_ = first;
  step_ = step;
  limit_ = limit;
  segment_ = 0;
  table_ = sievingPrimesUpTo(limit);
  const auto& primes = table_->primes;
  smallEnd_ = static_cast<std::size_t>(
      std::lower_bound(primes.begin(), primes.end(), std::min<std::uint64_t>(limit + 1ull, kLength)) -
      primes.begin());
  largeEnd_ = static_cast<std::size_t>(
      std::upper_bound(primes.begin(), primes.end(), limit) - primes.begin());

  const std::uint64_t reach = limit / kLength + 2;  // segments ahead that an entry may wait
  buckets_.reset(std::bit_ceil(2 * reach));
  longestSkip_ = buckets_.slots() - reach;
  for (std::size_t j = smallEnd_; j < largeEnd_; ++j) {
    const std::uint32_t p = primes[j];
    if (p <= step && step % p == 0) continue;
    const std::uint64_t index = firstMultipleIndex(first, step, p);
    buckets_.push(index / kLength, {p, static_cast<std::uint32_t>(index % kLength)});
  }
}

void ProgressionSieve::skipTo(std::uint64_t segment) {
  const std::uint64_t target = segment * kLength;
  for (; segment_ < segment; ++segment_) {
    const std::uint64_t segmentStart = segment_ * kLength;
    buckets_.take(segment_, [&](const BucketEntry* entry, const BucketEntry* end) {
      for (; entry != end; ++entry) {
        const std::uint64_t p = entry->prime;
        std::uint64_t index = segmentStart + entry->offset;
        const std::uint64_t gap = target - index;
        index += gap <= p ? p : (gap + p - 1) / p * p;
        buckets_.push(index / kLength, {entry->prime, static_cast<std::uint32_t>(index % kLength)});
      }
    });
  }
}

void ProgressionSieve::prepareSmallPrimes(std::uint64_t first, std::uint32_t positionInSegment) {
  smallPrimes_.clear();
  const auto& primes = table_->primes;
  for (std::size_t j = smallEnd_; j-- > 0;) {
    const std::uint32_t p = primes[j];
    if (p <= step_ && step_ % p == 0) continue;
    smallPrimes_.push_back(
        {p, positionInSegment + static_cast<std::uint32_t>(firstMultipleIndex(first, step_, p))});
  }
  commonPrime_ = 0;
  if (const std::uint64_t common = std::gcd(first, step_); common > 1) {
    const std::uint64_t p = smallestPrimeFactor(common);
    if (p <= limit_) commonPrime_ = static_cast<std::uint32_t>(p);
  }
}

void ProgressionSieve::sieveSegment(std::uint64_t segment, std::uint32_t low,
                                    std::uint32_t high) {
  std::uint32_t* factors = factors_.data();
  std::fill(factors + low, factors + high, kNoFactor);

  // Large primes first, keeping the smaller on a collision; the small ones below overwrite.
  const auto mark = [factors](std::uint32_t offset, std::uint32_t prime) {
    factors[offset] = std::min(factors[offset], prime);
  };
  if (high == kLength) {
    // The segment ends inside this call: its bucket is used up and every prime moves on.
    const std::uint64_t segmentStart = segment * kLength;
    buckets_.take(segment, [&](const BucketEntry* entry, const BucketEntry* end) {
      for (; entry != end; ++entry) {
        if (entry->offset >= low) mark(entry->offset, entry->prime);
        const std::uint64_t next = segmentStart + entry->offset + entry->prime;
        buckets_.push(next / kLength, {entry->prime, static_cast<std::uint32_t>(next % kLength)});
      }
    });
    segment_ = segment + 1;
  } else {
    // The next call on this thread may start inside this segment: read the bucket, keep it.
    buckets_.read(segment, [&](const BucketEntry* entry, const BucketEntry* end) {
      for (; entry != end; ++entry) {
        if (entry->offset >= low && entry->offset < high) mark(entry->offset, entry->prime);
      }
    });
  }

  for (SmallPrime& small : smallPrimes_) {
    std::uint32_t t = small.next;
    for (; t < high; t += small.prime) factors[t] = small.prime;
    small.next = t - static_cast<std::uint32_t>(kLength);
  }

  if (commonPrime_ != 0) {
    for (std::uint32_t t = low; t < high; ++t) factors[t] = std::min(factors[t], commonPrime_);
  }
}

void ProgressionSieve::sieve(std::uint64_t first, std::uint64_t step, std::uint64_t count,
                             std::uint32_t limit, std::uint32_t startLimit,
                             const SegmentVisitor& visit) {
  if (count == 0) return;
  if (!continues(first, step, limit)) start(first, step, startLimit);
  factors_.resize(kLength);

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
    visit(segmentStart + low - firstIndex,
          std::span<const std::uint32_t>(factors_.data() + low, high - low));
  }
}

}  // namespace series
