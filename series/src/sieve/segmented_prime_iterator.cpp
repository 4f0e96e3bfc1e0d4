#include "sieve/segmented_prime_iterator.hpp"

#include <algorithm>
#include <stdexcept>

#include "numbers/integer_sqrt.hpp"

namespace series {
namespace {

// Numbers per window: at most 2^20 (half a megabyte of odd numbers), fewer when the caller's
// range is short, so that a count over a small range sieves little beyond it.
constexpr std::uint64_t kLargestSpan = std::uint64_t{1} << 20;
constexpr std::uint64_t kSmallestSpan = std::uint64_t{1} << 10;

// low + span − 1, or 2^64 − 1 where that would wrap.
std::uint64_t windowTop(std::uint64_t low, std::uint64_t span) {
  return low > UINT64_MAX - (span - 1) ? UINT64_MAX : low + (span - 1);
}

// high − span + 1, or 0 where that would go below it.
std::uint64_t windowBottom(std::uint64_t high, std::uint64_t span) {
  return high < span - 1 ? 0 : high - (span - 1);
}

}  // namespace

SegmentedPrimeIterator::SegmentedPrimeIterator(std::uint64_t start, std::uint64_t stopHint)
    : start_(start), stopHint_(stopHint) {}

std::uint64_t SegmentedPrimeIterator::windowSpan() const {
  const std::uint64_t distance = start_ > stopHint_ ? start_ - stopHint_ : stopHint_ - start_;
  return std::clamp(distance, kSmallestSpan, kLargestSpan);
}

void SegmentedPrimeIterator::sieve(std::uint64_t low, std::uint64_t high) {
  low_ = low;
  high_ = high;
  primes_.clear();
  if (low <= 2 && high >= 2) primes_.push_back(2);
  const std::uint64_t firstOdd = low <= 3 ? 3 : (low | 1);
  if (firstOdd > high) return;
  const std::uint64_t odds = (high - firstOdd) / 2 + 1;

  const std::uint32_t root = floorSquareRoot(high);
  if (!sievingPrimes_ || sievingPrimes_->limit < root) sievingPrimes_ = sievingPrimesUpTo(root);
  const SievingPrimeList& sievingPrimes = sievingPrimes_->primes;
  composite_.assign(odds, 0);
  for (std::size_t k = 1; k < sievingPrimes.size() && sievingPrimes[k] <= root; ++k) {
    const std::uint64_t p = sievingPrimes[k];
    // The first odd multiple of p from max(p², firstOdd); 128 bits, as it may pass 2^64.
    unsigned __int128 multiple = static_cast<unsigned __int128>(p) * p;
    if (multiple < firstOdd)
      multiple = static_cast<unsigned __int128>(firstOdd / p + (firstOdd % p != 0)) * p;
    if (multiple % 2 == 0) multiple += p;
    if (multiple > high) continue;
    for (auto i = static_cast<std::uint64_t>((multiple - firstOdd) / 2); i < odds; i += p)
      composite_[i] = 1;
  }
  for (std::uint64_t i = 0; i < odds; ++i)
    if (composite_[i] == 0) primes_.push_back(firstOdd + 2 * i);
}

std::uint64_t SegmentedPrimeIterator::nextPrime() {
  const std::uint64_t span = windowSpan();
  if (!started_) {
    started_ = true;
    sieve(start_, windowTop(start_, span));
    cursor_ = 0;
  }
  while (cursor_ == primes_.size()) {
    if (high_ == UINT64_MAX) throw std::range_error("no 64-bit prime beyond 2^64 - 59");
    sieve(high_ + 1, windowTop(high_ + 1, span));
    cursor_ = 0;
  }
  return primes_[cursor_++];
}

std::uint64_t SegmentedPrimeIterator::prevPrime() {
  const std::uint64_t span = windowSpan();
  if (!started_) {
    started_ = true;
    sieve(windowBottom(start_, span), start_);
    cursor_ = primes_.size();
  }
  while (cursor_ == 0) {
    if (low_ == 0) return 0;
    sieve(windowBottom(low_ - 1, span), low_ - 1);
    cursor_ = primes_.size();
  }
  return primes_[--cursor_];
}

}  // namespace series
