// The fast divisor search must give exactly the literal trial division's answer. Where the
// trial division is too slow (primes and hard composites near 2^53, 2^63, 2^64) the answers
// are checked against FLINT's n_factor and primesieve instead, two independent sources.
#include "search/fast_search.hpp"

#include <flint/ulong_extras.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <primesieve.hpp>
#include <random>
#include <span>
#include <thread>
#include <vector>

#include "search/divisor_search.hpp"
#include "search/trial_division.hpp"
#include "sieve/progression_sieve.hpp"

namespace series {
namespace {

constexpr std::uint64_t kTwoTo32 = std::uint64_t{1} << 32;
constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53;
constexpr std::uint64_t kTwoTo63 = std::uint64_t{1} << 63;
constexpr std::uint64_t kLargest = ~std::uint64_t{0};

std::uint64_t reference(std::uint64_t x, bool skipSelf) {
  return trialDivisionSmallestCandidate(x, skipSelf);
}

// The protocol's answer from FLINT's complete factorisation: the smallest prime factor of a
// composite x, 0 for a prime above 3 (x ≥ 4 here).
std::uint64_t fromFlint(std::uint64_t x) {
  n_factor_t factors;
  n_factor_init(&factors);
  n_factor(&factors, x, 0);
  if (factors.num == 1 && factors.exp[0] == 1) return 0;
  std::uint64_t smallest = x;
  for (int i = 0; i < factors.num; ++i) smallest = std::min<std::uint64_t>(smallest, factors.p[i]);
  return smallest;
}

std::vector<std::uint64_t> primesBetween(std::uint64_t low, std::uint64_t high) {
  std::vector<std::uint64_t> primes;
  primesieve::generate_primes(low, high, &primes);
  return primes;
}

// ---------------------------------------------------------------------------------------------
// One number at a time.

TEST(FastSearchOneNumber, SmallestNumbersByName) {
  FastSearcher search;
  struct Case {
    std::uint64_t x, smallest, skipping;
  };
  const Case cases[] = {{0, 2, 2}, {1, 0, 0}, {2, 2, 0}, {3, 3, 0},  {4, 2, 2},
                        {5, 0, 0}, {6, 2, 2}, {9, 3, 3}, {25, 5, 5}, {49, 7, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(search.smallestDivisor(c.x), c.smallest) << c.x;
    EXPECT_EQ(search.smallestProperDivisor(c.x), c.skipping) << c.x;
  }
}

TEST(FastSearchOneNumber, AgreesWithTrialDivisionForEveryNumberBelowTwoTo21) {
  FastSearcher search;
  for (std::uint64_t x = 0; x < (1u << 21); ++x) {
    ASSERT_EQ(search.smallestDivisor(x), reference(x, false)) << x;
    ASSERT_EQ(search.smallestProperDivisor(x), reference(x, true)) << x;
  }
}

TEST(FastSearchOneNumber, AgreesWithTrialDivisionOnRandomNumbersBelowTwoTo40) {
  FastSearcher search;
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 3000; ++i) {
    const std::uint64_t x = random() >> (24 + i % 16);  // all sizes from 2^8 to 2^40
    ASSERT_EQ(search.smallestDivisor(x), reference(x, false)) << x;
    ASSERT_EQ(search.smallestProperDivisor(x), reference(x, true)) << x;
  }
}

// Every number of a window at the sizes where the double format, signed 64-bit integers and
// the 64-bit word run out; composites with a small factor also against the trial division.
TEST(FastSearchOneNumber, AgreesWithFlintNearTwoTo53TwoTo63AndTwoTo64) {
  FastSearcher search;
  const std::uint64_t windows[] = {kTwoTo53 - 1000, kTwoTo63 - 1000, kTwoTo63 + 1000,
                                   kLargest - 2000};
  for (const std::uint64_t low : windows) {
    for (std::uint64_t x = low; x - low <= 2000; ++x) {
      const std::uint64_t expected = fromFlint(x);
      ASSERT_EQ(search.smallestDivisor(x), expected) << x;
      ASSERT_EQ(search.smallestProperDivisor(x), expected) << x;
      if (expected != 0 && expected < 100000) {
        ASSERT_EQ(reference(x, false), expected) << x;
      }
    }
  }
}

TEST(FastSearchOneNumber, ExactAboveTwoTo53WhereTheDoubleFormatMissesDivisors) {
  FastSearcher search;
  const std::uint64_t cases[] = {5 * (kTwoTo53 + 3), 5 * (kTwoTo53 + 5), 18446744073709551605ull,
                                 18446744073709551601ull};
  for (const std::uint64_t x : cases) {
    EXPECT_EQ(search.smallestDivisor(x), reference(x, false)) << x;
  }
}

TEST(FastSearchOneNumber, LargestPrimesBelowTwoTo64) {
  FastSearcher search;
  std::vector<std::uint64_t> primes;
  for (std::uint64_t x = kLargest - 400; x != 0; ++x) {
    if (n_is_prime(x)) primes.push_back(x);
  }
  ASSERT_GE(primes.size(), 5u);
  EXPECT_EQ(primes.back(), kLargest - 58);  // 2^64 − 59
  for (const std::uint64_t p : primes) {
    EXPECT_EQ(search.smallestDivisor(p), 0u) << p;
    EXPECT_EQ(search.smallestProperDivisor(p), 0u) << p;
  }
}

// Squares, cubes and balanced products make rho work longest; the answer is the smaller
// prime, which primesieve lists independently.
TEST(FastSearchOneNumber, SquaresCubesAndProductsOfTwoPrimesNearTwoTo32) {
  FastSearcher search;
  const auto nearTwoTo32 = primesBetween(kTwoTo32 - 300, kTwoTo32);
  ASSERT_GE(nearTwoTo32.size(), 4u);
  for (std::size_t i = 0; i + 1 < nearTwoTo32.size(); ++i) {
    const std::uint64_t p = nearTwoTo32[i], q = nearTwoTo32[i + 1];
    EXPECT_EQ(search.smallestDivisor(p * p), p) << p << "²";
    EXPECT_EQ(search.smallestProperDivisor(p * q), p) << p << "·" << q;
  }
  const auto nearTwoTo21 = primesBetween(2642000, 2642245);  // p³ < 2^64
  ASSERT_FALSE(nearTwoTo21.empty());
  for (const std::uint64_t p : nearTwoTo21) {
    EXPECT_EQ(search.smallestDivisor(p * p * p), p) << p << "³";
    EXPECT_EQ(search.smallestDivisor(p * p * p), reference(p * p * p, false));
  }
}

TEST(FastSearchOneNumber, CarmichaelNumbersAndStrongPseudoprimes) {
  FastSearcher search;
  // Strong pseudoprimes to the bases 2; 2, 3; 2, 3, 5; … up to 2 … 23, with their smallest
  // prime factors; the trial division confirms each (they all have a factor it reaches fast).
  struct Case {
    std::uint64_t x, smallest;
  };
  const Case pseudoprimes[] = {
      {2047, 23},
      {1373653, 829},
      {25326001, 2251},
      {3215031751, 151},
      {2152302898747, 6763},
      {3474749660383, 1303},
      {341550071728321, 10670053},
      {3825123056546413051, 149491},
      // Carmichael numbers.
      {561, 3},
      {1105, 5},
      {1729, 7},
      {41041, 7},
      {825265, 5},
      {321197185, 5},
      {5394826801, 7},
      {232250619601, 7},
      {9746347772161, 7},
  };
  for (const Case& c : pseudoprimes) {
    EXPECT_EQ(search.smallestDivisor(c.x), c.smallest) << c.x;
    EXPECT_EQ(reference(c.x, false), c.smallest) << c.x;
  }
  // Chernick's Carmichael numbers (6k + 1)(12k + 1)(18k + 1) with all three factors prime,
  // the largest ones below 2^64.
  int found = 0;
  for (std::uint64_t k = 240000; k > 0 && found < 3; --k) {
    const std::uint64_t a = 6 * k + 1, b = 12 * k + 1, c = 18 * k + 1;
    if (!n_is_prime(a) || !n_is_prime(b) || !n_is_prime(c)) continue;
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b * c;
    if (product > kLargest) continue;
    ++found;
    EXPECT_EQ(search.smallestDivisor(static_cast<std::uint64_t>(product)), a) << k;
  }
  EXPECT_EQ(found, 3);
}

// The factor list asks about a number and then about its divisors, skipping each number
// itself; the search keeps the last factorisation. Mixed questions must not mislead it.
TEST(FastSearchOneNumber, SplitsOfDivisorsAndUnrelatedNumbersInTurn) {
  FastSearcher search;
  const std::uint64_t q = 5ull * 7 * 37 * 41 * 43 * 47 * 53 * 59 * 61 * 67 * 71;
  const std::uint64_t hard = 4294967291ull * 4294967279ull;
  const std::uint64_t questions[] = {
      q / 5, 5, q / 35, 7,  hard, q / 5 / 7 / 37, 37, hard / 4294967279ull, q, 1,
      2,     3, q / 71, 71, hard};
  for (const std::uint64_t x : questions) {
    const std::uint64_t expected = x < kTwoTo53 ? reference(x, true) : fromFlint(x);
    EXPECT_EQ(search.smallestProperDivisor(x), expected) << x;
  }
}

// ---------------------------------------------------------------------------------------------
// Blocks of a progression.

void expectBlockMatchesOneByOne(std::uint64_t first, std::uint64_t step, std::size_t count) {
  FastSearcher search;
  std::vector<std::uint64_t> block(count);
  search.smallestDivisors(first, step, block);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t x = first + i * step;
    ASSERT_EQ(block[i], search.smallestDivisor(x))
        << "first " << first << ", step " << step << ", i " << i;
  }
}

TEST(FastSearchBlocks, EqualTheOneNumberSearchOnProgressions) {
  struct Progression {
    std::uint64_t first, step;
    std::size_t count;
  };
  const Progression progressions[] = {
      {1, 18, 100000},  // from Q = 1: 1 itself, the sieving primes 19, 37, 73 …
      {5, 18, 50000},
      {7, 18, 50000},
      {11, 18, 50000},
      {13, 18, 50000},
      {17, 18, 50000},
      {0, 18, 20000},  // every number even, 0 first
      {3, 18, 20000},  // every number a multiple of 3, 3 first
      {0, 1, 70000},
      {2, 1, 70000},
      {1, 2, 70000},
      {5, 30, 20000},
      {7, 7, 20000},
      {999999999989, 6, 100000},  // beyond every sieving prime
      {18 * 10000000000000ull + 1, 18, 100000},
      // Above 2^48: the sieve stops below √Q and the survivors are searched one by one.
      {18 * 50000000000000000ull + 7, 18, 20000},
      {kLargest - 18 * 5000 + 1, 18, 5000},
  };
  for (const Progression& p : progressions) expectBlockMatchesOneByOne(p.first, p.step, p.count);
}

TEST(FastSearchBlocks, AgreeWithTrialDivisionAndFlint) {
  FastSearcher search;
  std::vector<std::uint64_t> block(30000);
  search.smallestDivisors(1000000007, 18, block);
  for (std::size_t i = 0; i < block.size(); ++i) {
    ASSERT_EQ(block[i], reference(1000000007 + 18 * i, false)) << i;
  }
  block.assign(4000, 0);
  const std::uint64_t nearTop = kLargest - 18 * block.size();
  search.smallestDivisors(nearTop, 18, block);
  for (std::size_t i = 0; i < block.size(); ++i) {
    ASSERT_EQ(block[i], fromFlint(nearTop + 18 * i)) << i;
  }
}

// A thread's consecutive blocks continue one sieve: blocks that end inside a segment, start
// inside one, skip the blocks of another thread, or jump too far for the carried-over state.
TEST(FastSearchBlocks, ConsecutiveBlocksAcrossSegmentEdges) {
  FastSearcher search;
  constexpr std::uint64_t kSegment = ProgressionSieve<SmallestFactorCells>::kSegmentLength;
  const std::uint64_t first = 18 * 100000000000ull + 13;
  const std::uint64_t lengths[] = {kSegment - 5, 10,           4096, kSegment, 3 * kSegment + 1, 1,
                                   kSegment - 1, 2 * kSegment, 40000};
  // The last gap is longer than the carried-over state can skip: the sieve starts anew.
  const std::uint64_t gaps[] = {
      0, 0, kSegment + 3, 0, 2 * kSegment, 0, 5, 40 * kSegment, 1000 * kSegment};
  std::uint64_t index = 0;
  for (std::size_t b = 0; b < std::size(lengths); ++b) {
    index += gaps[b];
    std::vector<std::uint64_t> block(lengths[b]);
    const std::uint64_t blockFirst = first + 18 * index;
    search.smallestDivisors(blockFirst, 18, block);
    for (std::size_t i = 0; i < block.size(); ++i) {
      ASSERT_EQ(block[i], search.smallestDivisor(blockFirst + 18 * i))
          << "block " << b << ", i " << i;
    }
    index += lengths[b];
  }
}

// Two threads take blocks in turn, as the calculation run's detailed runs do, each with its own
// searcher, so each searcher's blocks skip the other's.
TEST(FastSearchBlocks, TwoThreadsOnInterleavedBlocks) {
  constexpr std::uint64_t kFirst = 18 * 3000000000000ull + 1;
  constexpr std::size_t kBlock = 20000, kBlocks = 24;
  std::vector<std::uint64_t> together(kBlock * kBlocks);
  const auto work = [&](std::size_t parity) {
    FastSearcher search;
    for (std::size_t b = parity; b < kBlocks; b += 2) {
      search.smallestDivisors(kFirst + 18 * b * kBlock, 18,
                              std::span(together).subspan(b * kBlock, kBlock));
    }
  };
  std::thread other(work, 1);
  work(0);
  other.join();
  std::vector<std::uint64_t> alone(together.size());
  FastSearcher search;
  search.smallestDivisors(kFirst, 18, alone);
  EXPECT_EQ(together, alone);
  for (std::size_t i = 0; i < alone.size(); i += 4999) {
    EXPECT_EQ(alone[i], reference(kFirst + 18 * i, false)) << i;
  }
}

// Counts come from a sieve of flags with a pattern for the primes 5 … 17: they must pass exactly
// the numbers whose smallest divisor is 0, also from Q = 0 and 1, for the sieving primes
// themselves, for steps that share a prime with the pattern, and above 2^48, where the numbers
// the flags leave open are tested in batches (across 2^60, where their arithmetic changes).
TEST(FastSearchBlocks, CountsAgreeWithTheSmallestDivisors) {
  struct Progression {
    std::uint64_t first, step;
    std::size_t count;
  };
  const Progression progressions[] = {
      {1, 18, 70000},
      {0, 1, 70000},
      {5, 30, 20000},
      {7, 14, 20000},
      {11, 1, 5000},
      {18 * 10000000000000ull + 5, 18, 70000},
      {18 * 50000000000000000ull + 1, 18, 20000},
      {(std::uint64_t{1} << 60) - 18 * 10000 + 7, 18, 20000},
      {(std::uint64_t{1} << 62) - 18 * 20000 + 13, 18, 20000},
      {kLargest - 18 * 20000 + 1, 18, 20000},
  };
  for (const Progression& p : progressions) {
    FastSearcher search;
    std::vector<std::uint64_t> candidates(p.count);
    search.smallestDivisors(p.first, p.step, candidates);
    const auto passing =
        static_cast<std::uint64_t>(std::count(candidates.begin(), candidates.end(), 0));
    EXPECT_EQ(search.countPrimeLike(p.first, p.step, p.count), passing) << p.first;
    // The same numbers in consecutive pieces, so that the flag sieve carries its state over.
    std::uint64_t inPieces = 0;
    for (std::size_t done = 0; done < p.count;) {
      const std::size_t piece = std::min<std::size_t>(p.count - done, 4096 + done % 9000);
      inPieces += search.countPrimeLike(p.first + p.step * done, p.step, piece);
      done += piece;
    }
    EXPECT_EQ(inPieces, passing) << p.first;
  }
}

// The number of primes Q ≡ 1 (mod 18) below 10^9, counted by primesieve.
TEST(FastSearchBlocks, CountOfPrimesInAResidueClassBelowTenTo9) {
  FastSearcher search;
  constexpr std::uint64_t kBound = 1000000000;
  std::uint64_t expected = 0;
  primesieve::iterator primes;
  for (std::uint64_t p = primes.next_prime(); p < kBound; p = primes.next_prime()) {
    expected += p % 18 == 1;
  }

  std::uint64_t counted = 0;
  std::vector<std::uint64_t> block(1 << 16);
  for (std::uint64_t first = 1; first < kBound; first += 18 * block.size()) {
    const std::size_t length = std::min<std::uint64_t>(block.size(), (kBound - first + 17) / 18);
    const std::span<std::uint64_t> part(block.data(), length);
    search.smallestDivisors(first, 18, part);
    counted += static_cast<std::uint64_t>(std::count(part.begin(), part.end(), 0));
  }
  counted -= 1;  // Q = 1 passes the test but is no prime
  EXPECT_EQ(counted, expected);

  FastSearcher counter;
  std::uint64_t countedByFlags = 0;
  for (std::uint64_t first = 1; first < kBound; first += 18 * (1 << 20)) {
    countedByFlags += counter.countPrimeLike(
        first, 18, std::min<std::uint64_t>(1 << 20, (kBound - first + 17) / 18));
  }
  EXPECT_EQ(countedByFlags - 1, expected);
}

}  // namespace
}  // namespace series
