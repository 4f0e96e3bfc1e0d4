// The engine's own sieve against trial division, and against published prime counts.
#include "sieve/eratosthenes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace series {
namespace {

bool isPrimeByTrialDivision(std::uint32_t n) {
  if (n < 2) return false;
  for (std::uint32_t d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

std::vector<std::uint32_t> primesByTrialDivision(std::uint32_t limit) {
  std::vector<std::uint32_t> result;
  for (std::uint32_t n = 0; n <= limit; ++n) {
    if (isPrimeByTrialDivision(n)) result.push_back(n);
  }
  return result;
}

TEST(Eratosthenes, EverySmallLimitMatchesTrialDivision) {
  std::vector<std::uint32_t> primes{99};  // replaced, not appended to
  for (std::uint32_t limit = 0; limit <= 300; ++limit) {
    generatePrimesUpTo(limit, primes);
    EXPECT_EQ(primes, primesByTrialDivision(limit)) << "limit " << limit;
  }
}

// Limits at and around the 2^17-number segment boundaries, where a prime or a crossed-off
// multiple could fall between two segments.
TEST(Eratosthenes, SegmentBoundariesMatchTrialDivision) {
  const std::vector<std::uint32_t> expected = primesByTrialDivision(1u << 20);
  std::vector<std::uint32_t> primes;
  for (const std::uint32_t limit :
       {(1u << 17) - 1, 1u << 17, (1u << 17) + 1, (1u << 18) + 3, 999'983u, 1u << 20}) {
    generatePrimesUpTo(limit, primes);
    std::vector<std::uint32_t> prefix = expected;
    while (!prefix.empty() && prefix.back() > limit) prefix.pop_back();
    EXPECT_EQ(primes, prefix) << "limit " << limit;
  }
}

// π(x) as published (OEIS A000720 at 10^6 and 10^7, A007053 at 2^24 and 2^26).
TEST(Eratosthenes, CountsMatchPublishedValues) {
  struct Case {
    std::uint32_t limit;
    std::size_t count;
    std::uint32_t largest;
  };
  std::vector<std::uint32_t> primes;
  for (const Case& c :
       {Case{1'000'000, 78'498, 999'983}, Case{10'000'000, 664'579, 9'999'991},
        Case{1u << 24, 1'077'871, 16'777'213}, Case{1u << 26, 3'957'809, 67'108'859}}) {
    generatePrimesUpTo(c.limit, primes);
    EXPECT_EQ(primes.size(), c.count) << "limit " << c.limit;
    EXPECT_EQ(primes.back(), c.largest) << "limit " << c.limit;
    EXPECT_TRUE(isPrimeByTrialDivision(primes.back()));
  }
}

}  // namespace
}  // namespace series
