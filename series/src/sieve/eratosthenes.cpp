#include "sieve/eratosthenes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "numbers/integer_sqrt.hpp"

namespace series {

namespace {

// Odd numbers per segment, one byte each: 32 KiB stays within a core's first-level cache.
constexpr std::uint64_t kSegmentOdds = std::uint64_t{1} << 15;

// The multiples of 3, 5, 7, 11 and 13 repeat every 15015 odd numbers: each segment starts as a
// copy of that pattern instead of crossing them off, which would be nearly half the work.
constexpr std::array<std::uint32_t, 5> kPresieved{3, 5, 7, 11, 13};
constexpr std::size_t kPatternOdds = std::size_t{3} * 5 * 7 * 11 * 13;

// The pattern over the odd numbers n = 2·i + 1, byte i for n; a segment copies it in pieces.
const std::array<std::uint8_t, kPatternOdds>& presievePattern() {
  static const auto pattern = [] {
    std::array<std::uint8_t, kPatternOdds> bytes{};
    for (const std::uint32_t p : kPresieved) {
      for (std::size_t i = p / 2; i < kPatternOdds; i += p) bytes[i] = 1;
    }
    return bytes;
  }();
  return pattern;
}

void fillFromPattern(std::uint8_t* segment, std::size_t length, std::uint64_t firstIndex) {
  const auto& pattern = presievePattern();
  std::size_t offset = static_cast<std::size_t>(firstIndex % kPatternOdds);
  for (std::size_t done = 0; done < length;) {
    const std::size_t piece = std::min(length - done, kPatternOdds - offset);
    std::memcpy(segment + done, pattern.data() + offset, piece);
    done += piece;
    offset = 0;
  }
}

// The odd primes from 17 up to bound (at most 2^16), by the plain sieve.
std::vector<std::uint32_t> basePrimes(std::uint32_t bound) {
  std::vector<std::uint8_t> composite(bound / 2 + 1, 0);
  std::vector<std::uint32_t> result;
  for (std::uint32_t n = 3; n <= bound; n += 2) {
    if (composite[n / 2]) continue;
    if (n > kPresieved.back()) result.push_back(n);
    for (std::uint64_t m = std::uint64_t{n} * n; m <= bound; m += 2 * std::uint64_t{n}) {
      composite[m / 2] = 1;
    }
  }
  return result;
}

// Appends the odd numbers of a sieved segment left unmarked. Every number is written to the
// buffer and only the unmarked ones advance it: no branch to mispredict, which the irregular
// gaps between primes would make the dearest part of the sieve.
void collectPrimes(const std::uint8_t* segment, std::size_t length, std::uint64_t firstIndex,
                   std::uint32_t* buffer, std::vector<std::uint32_t>& primes) {
  std::size_t count = 0;
  auto odd = static_cast<std::uint32_t>(2 * firstIndex + 1);
  for (std::size_t i = 0; i < length; ++i, odd += 2) {
    buffer[count] = odd;
    count += segment[i] == 0;
  }
  primes.insert(primes.end(), buffer, buffer + count);
}

}  // namespace

void generatePrimesUpTo(std::uint32_t limit, std::vector<std::uint32_t>& primes) {
  primes.clear();
  if (limit < 2) return;
  // About limit / (ln limit − 1.1) primes; the estimate spares the vector its regrowth.
  primes.reserve(static_cast<std::size_t>(limit / (std::log(double(limit) + 3) - 1.2)) + 16);
  primes.push_back(2);
  for (const std::uint32_t p : kPresieved) {
    if (p <= limit) primes.push_back(p);
  }

  const std::vector<std::uint32_t> base = basePrimes(floorSquareRoot(limit));
  // next[i]: the index (n / 2) of the next odd multiple of base[i] still to cross off.
  std::vector<std::uint64_t> next(base.size());
  for (std::size_t i = 0; i < base.size(); ++i) next[i] = std::uint64_t{base[i]} * base[i] / 2;

  const std::uint64_t lastIndex = (limit - 1) / 2;  // of the largest odd number up to limit
  const std::uint64_t firstIndex = kPresieved.back() / 2 + 1;  // 15, the first one unlisted
  std::vector<std::uint8_t> composite(kSegmentOdds);
  std::vector<std::uint32_t> buffer(kSegmentOdds);
  for (std::uint64_t low = firstIndex; low <= lastIndex; low += kSegmentOdds) {
    const std::uint64_t high = std::min(low + kSegmentOdds, lastIndex + 1);
    std::uint8_t* const segment = composite.data();
    fillFromPattern(segment, static_cast<std::size_t>(high - low), low);
    for (std::size_t i = 0; i < base.size(); ++i) {
      const std::uint64_t p = base[i];
      std::uint64_t index = next[i];
      for (; index < high; index += p) segment[index - low] = 1;
      next[i] = index;
    }
    collectPrimes(segment, static_cast<std::size_t>(high - low), low, buffer.data(), primes);
  }
}

}  // namespace series
