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
  const DivisorSearch& search = trialDivisionSearch();
  for (const auto& c : cases) {
    const Split split = smallestDivisorSplit(c.q, search);
    EXPECT_EQ(split.divisor, c.firstSplit.divisor) << c.q;
    EXPECT_EQ(split.cofactor, c.firstSplit.cofactor) << c.q;
    FactorList list;
    list.resizeFor(c.q);
    list.storeFirstSplit(split);
    EXPECT_EQ(list.refine(search), c.passes) << c.q;
    const auto entries = list.entries();
    EXPECT_EQ(Factors(entries.begin(), entries.end()), c.printed) << c.q;
  }
}

TEST(FactorList, PowerOfTwoFillsEverySlot) {
  const std::uint64_t q = std::uint64_t{1} << 63;
  FactorList list;
  list.resizeFor(q);
  list.storeFirstSplit(smallestDivisorSplit(q, trialDivisionSearch()));
  list.refine(trialDivisionSearch());
  EXPECT_EQ(Factors(list.entries().begin(), list.entries().end()), Factors(63, 2));
}

TEST(FactorList, LogarithmOfZeroIsADivisionByZero) {
  FactorList list;
  EXPECT_THROW(list.resizeFor(0), EZeroDivide);
}

TEST(SmallestDivisorSplit, SkipsTheNumberItself) {
  EXPECT_EQ(smallestDivisorSplit(2, trialDivisionSearch()).divisor, 0u);
  EXPECT_EQ(smallestDivisorSplit(3, trialDivisionSearch()).divisor, 0u);
  EXPECT_EQ(smallestDivisorSplit(13, trialDivisionSearch()).cofactor, 0u);
  const Split zero = smallestDivisorSplit(0, trialDivisionSearch());
  EXPECT_EQ(zero.divisor, 2u);
  EXPECT_EQ(zero.cofactor, 0u);
}

TEST(FactorModeHandling, LinesAndCount) {
  const DivisorSearch& search = trialDivisionSearch();
  const ReportStyle detailed{true, '.'};
  FactorList list;
  ReportLines report;
  EXPECT_FALSE(factorModeHandling(25, {5}, list, search, detailed, report));
  EXPECT_TRUE(factorModeHandling(5, {0}, list, search, detailed, report));
  EXPECT_TRUE(factorModeHandling(1, {0}, list, search, detailed, report));
  // 2 is composite by its own divisor, but has no split: no line, no count.
  EXPECT_FALSE(factorModeHandling(2, {2}, list, search, detailed, report));
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0], "Число 25 имеет простые делители: 5  5  ");
  EXPECT_EQ(report[1], "Число 5 - простое ");
  EXPECT_EQ(report[2], "Число 1 - простое ");

  ReportLines quiet;
  EXPECT_TRUE(factorModeHandling(5, {0}, list, search, ReportStyle{false, '.'}, quiet));
  EXPECT_FALSE(factorModeHandling(1225, {5}, list, search, ReportStyle{false, '.'}, quiet));
  EXPECT_TRUE(quiet.empty());
}

TEST(FactorModeHandling, ZeroEndsWithDivisionByZeroWithOrWithoutDetails) {
  FactorList list;
  ReportLines report;
  for (bool detailed : {true, false}) {
    EXPECT_THROW(
        factorModeHandling(0, {2}, list, trialDivisionSearch(), ReportStyle{detailed, '.'}, report),
        EZeroDivide);
  }
  EXPECT_TRUE(report.empty());
}

}  // namespace
}  // namespace series
