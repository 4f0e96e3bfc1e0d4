// The engine's own prime iterator against libprimesieve's: the same primes, forwards and
// backwards, over ranges that cross 2^32 and the iterator's window edges, up to 2^43 (x^(2/3) for
// 64-bit x).
#include "sieve/segmented_prime_iterator.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <primesieve.hpp>
#include <vector>

namespace series {
namespace {

constexpr std::uint64_t k2To32 = std::uint64_t{1} << 32;

struct Walk {
  std::uint64_t start, stopHint;
  bool forwards;
  std::size_t primes;  // how many to compare
};

class SegmentedPrimeIteratorWalk : public testing::TestWithParam<Walk> {};

TEST_P(SegmentedPrimeIteratorWalk, GivesLibprimesievesPrimes) {
  const Walk walk = GetParam();
  SegmentedPrimeIterator own(walk.start, walk.stopHint);
  primesieve::iterator reference(walk.start, walk.stopHint);
  for (std::size_t i = 0; i < walk.primes; ++i) {
    const std::uint64_t expected = walk.forwards ? reference.next_prime() : reference.prev_prime();
    const std::uint64_t got = walk.forwards ? own.nextPrime() : own.prevPrime();
    ASSERT_EQ(got, expected) << "prime " << i << " from " << walk.start;
    if (expected == 0) break;  // below 2
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SegmentedPrimeIteratorWalk,
    testing::Values(Walk{0, UINT64_MAX, true, 200000},    // from 0 over several full windows
                    Walk{1000003, 1000003, true, 3000},   // a prime start; smallest windows
                    Walk{1000003, 1000003, false, 3000},  // ... and backwards from it
                    Walk{6000, 0, false, 1000},           // down to 2, then 0
                    Walk{k2To32 - 200000, k2To32 + 200000, true, 20000},   // across 2^32
                    Walk{k2To32 + 150000, k2To32 - 150000, false, 15000},  // back across 2^32
                    Walk{k2To32 + 1, k2To32 + 5, true, 500},  // a short hint: many windows
                    // Near x^(2/3) for x close to 2^64, the count's largest ranges.
                    Walk{(std::uint64_t{1} << 42) - 3000000, UINT64_MAX, true, 150000},
                    Walk{(std::uint64_t{1} << 42) + 3000000, 0, false, 150000},
                    Walk{std::uint64_t{1} << 43, 0, false, 50000}));

}  // namespace
}  // namespace series
