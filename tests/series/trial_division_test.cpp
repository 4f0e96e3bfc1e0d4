/*
 * Tests the search for a number's smallest divisor with a table of known answers, with values
 * close to 2^64 and with a plain loop as reference. The last test hands already found divisors to
 * the reporting step, so it doesn't depend on the search.
 */
#include "series/trial_division.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "series/plain_check.hpp"

namespace series {
namespace {

struct CandidateCase {
  std::uint64_t x;
  // 0 means that no divisor is reported: 5, 7 and 997 give 0 even here, while 2 and 3 give
  // themselves.
  std::uint64_t smallest;          // with x itself among the candidates
  std::uint64_t smallestSkipping;  // without it
};

TEST(TrialDivision, SmallestAcceptedCandidate) {
  const CandidateCase cases[] = {
      {0, 2, 2},     {1, 0, 0},     {2, 2, 0},    {3, 3, 0},     {4, 2, 2},
      {5, 0, 0},     {7, 0, 0},     {25, 5, 5},   {49, 7, 7},    {91, 7, 7},
      {121, 11, 11}, {1225, 5, 5},  {997, 0, 0},  {994009, 997, 997},  // 997²
      {1000003ull * 1000033ull, 1000003, 1000003},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trialDivisionSmallestCandidate(c.x, false), c.smallest) << c.x;
    EXPECT_EQ(trialDivisionSmallestCandidate(c.x, true), c.smallestSkipping) << c.x;
  }
}

TEST(TrialDivision, DivisibilityIsExactAboveTwoTo53) {
  // Quotients above 2^53 no longer fit a double; the test must still see the divisor 5.
  EXPECT_EQ(trialDivisionSmallestCandidate(5 * ((std::uint64_t{1} << 53) + 3), false), 5u);
  EXPECT_EQ(trialDivisionSmallestCandidate(5 * ((std::uint64_t{1} << 53) + 5), false), 5u);
  EXPECT_EQ(trialDivisionSmallestCandidate(18446744073709551605ull, false), 5u);
  EXPECT_EQ(trialDivisionSmallestCandidate(18446744073709551601ull, false), 53u);
  // 2^64 - 1 is odd and a multiple of 5; rounded to a double it becomes 2^64, which would reverse
  // both answers.
  EXPECT_FALSE(candidateDivides(18446744073709551615ull, 2));
  EXPECT_TRUE(candidateDivides(18446744073709551615ull, 5));
}

TEST(TrialDivision, AgreesWithNaiveSmallestFactor) {
  // Starts at 4 because the loop below leaves 0 for 2 and 3, where the search returns the number
  // itself.
  for (std::uint64_t x = 4; x < 200000; ++x) {
    std::uint64_t naive = 0;
    for (std::uint64_t d = 2; d * d <= x; ++d) {
      if (x % d == 0) {
        naive = d;
        break;
      }
    }
    ASSERT_EQ(trialDivisionSmallestCandidate(x, false), naive) << x;
  }
}

TEST(PlainCheckStep, WritesTheDetailedLineAndCountsPrimes) {
  const ReportStyle detailed{true, '.'};
  ReportLines report;
  EXPECT_TRUE(plainCheckStep(7, {0}, detailed, report));
  EXPECT_FALSE(plainCheckStep(91, {7}, detailed, report));
  EXPECT_FALSE(plainCheckStep(0, {2}, detailed, report));
  // This odd number lies above 2^53, so a double would turn its last digit into 0.
  EXPECT_FALSE(plainCheckStep(18000000000000001, {89278723}, detailed, report));
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[0], "Число 7 - простое");
  EXPECT_EQ(report[1], "Число 91 - составное с делителями - 7 и 13");
  EXPECT_EQ(report[2], "Число 0 - составное с делителями - 2 и 0");
  EXPECT_EQ(report[3], "Число 18000000000000001 - составное с делителями - 89278723 и 201615787");

  ReportLines quiet;
  // Without the detailed style the verdict is still returned, but no line is added.
  EXPECT_TRUE(plainCheckStep(7, {0}, ReportStyle{false, '.'}, quiet));
  EXPECT_FALSE(plainCheckStep(91, {7}, ReportStyle{false, '.'}, quiet));
  EXPECT_TRUE(quiet.empty());
}

}  // namespace
}  // namespace series
