/*
 * Follows a number through its factoring: smallestDivisorSplit finds the first divisor and
 * cofactor, then a FactorList sized for the number stores that split and refines it in passes down
 * to primes. The calls go in the order resizeFor, storeFirstSplit, refine, entries. One searcher
 * serves a whole table of numbers, while each number gets a fresh list.
 */
#include "protocol/factor_list.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "series/errors.hpp"

namespace series {
namespace {

using Factors = std::vector<std::uint64_t>;

struct FactorCase {
  std::uint64_t q;
  Split firstSplit;
  int passes;
  Factors printed;
};

// In each row passes is one less than the number of printed factors. For 875 the splits are 5 ·
// 175, 5 · 35 and 5 · 7, which end as 7 5 5 5 after 3 passes.
TEST(FactorList, RefinementPassesGiveLargestPrimeFirstThenAscending) {
  const FactorCase cases[] = {
      {25, {5, 5}, 1, {5, 5}},
      {91, {7, 13}, 1, {13, 7}},
      {125, {5, 25}, 2, {5, 5, 5}},
      {385, {5, 77}, 2, {11, 5, 7}},
      {875, {5, 175}, 3, {7, 5, 5, 5}},
      {1225, {5, 245}, 3, {7, 5, 5, 7}},
      {64, {2, 32}, 5, {2, 2, 2, 2, 2, 2}},
      // Quotients by 5 and 7 lie above 2^53: exact division still finds them.
      {97366779677177605, {5, 19473355935435521}, 10, {71, 5, 7, 37, 41, 43, 47, 53, 59, 61, 67}},
  };
  const auto searcher = trialDivisionSearch().makeSearcher();
  for (const auto& c : cases) {
    const Split split = smallestDivisorSplit(c.q, *searcher);
    EXPECT_EQ(split.divisor, c.firstSplit.divisor) << c.q;
    EXPECT_EQ(split.cofactor, c.firstSplit.cofactor) << c.q;
    FactorList list;
    list.resizeFor(c.q);
    list.storeFirstSplit(split);
    EXPECT_EQ(list.refine(*searcher), c.passes) << c.q;
    const auto entries = list.entries();
    EXPECT_EQ(Factors(entries.begin(), entries.end()), c.printed) << c.q;
  }
}

// 2^63 has 63 prime factors, more than any other 64-bit value, so it needs the most room from
// resizeFor.
TEST(FactorList, PowerOfTwoFillsEverySlot) {
  const std::uint64_t q = std::uint64_t{1} << 63;
  const auto searcher = trialDivisionSearch().makeSearcher();
  FactorList list;
  list.resizeFor(q);
  list.storeFirstSplit(smallestDivisorSplit(q, *searcher));
  list.refine(*searcher);
  EXPECT_EQ(Factors(list.entries().begin(), list.entries().end()), Factors(63, 2));
}

TEST(FactorList, LogarithmOfZeroIsADivisionByZero) {
  FactorList list;
  EXPECT_THROW(list.resizeFor(0), EZeroDivide);
}

// A divisor of 0 means that there is no split. A cofactor of 0 does not say so by itself: 0 splits
// as 2 · 0.
TEST(SmallestDivisorSplit, SkipsTheNumberItself) {
  const auto searcher = trialDivisionSearch().makeSearcher();
  EXPECT_EQ(smallestDivisorSplit(2, *searcher).divisor, 0u);
  EXPECT_EQ(smallestDivisorSplit(3, *searcher).divisor, 0u);
  EXPECT_EQ(smallestDivisorSplit(13, *searcher).cofactor, 0u);
  const Split zero = smallestDivisorSplit(0, *searcher);
  EXPECT_EQ(zero.divisor, 2u);
  EXPECT_EQ(zero.cofactor, 0u);
}

}  // namespace
}  // namespace series
