/*
 * Checks trial division against fixed answers, values too large for a double and a naive divisor
 * loop; 0 means no candidate was accepted.
 */
#include "search/trial_division.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace series {
namespace {

struct CandidateCase {
  std::uint64_t x;
  std::uint64_t smallest;          // with x itself among the candidates
  std::uint64_t smallestSkipping;  // without it
};

TEST(TrialDivision, SmallestAcceptedCandidate) {
  // The two answers differ only for 2 and 3, which are their own smallest candidates; 0 counts as
  // divisible by 2.
  const CandidateCase cases[] = {
      {0, 2, 2},
      {1, 0, 0},
      {2, 2, 0},
      {3, 3, 0},
      {4, 2, 2},
      {5, 0, 0},
      {7, 0, 0},
      {25, 5, 5},
      {49, 7, 7},
      {91, 7, 7},
      {121, 11, 11},
      {1225, 5, 5},
      {997, 0, 0},
      {994009, 997, 997},  // 997²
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
  // As a double, 2^64 − 1 rounds to 2^64, which would swap both answers: 2 divides 2^64 and 5 does
  // not.
  EXPECT_FALSE(candidateDivides(18446744073709551615ull, 2));
  EXPECT_TRUE(candidateDivides(18446744073709551615ull, 5));
}

TEST(TrialDivision, AgreesWithNaiveSmallestFactor) {
  // Starts at 4 because the naive loop leaves 0 for 2 and 3, where the search returns the number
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

}  // namespace
}  // namespace series
