// racePoints: evenly spaced in log x with both ends exact, whole numbers listed once, and the
// arguments it refuses.
#include "series/race_points.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace series {
namespace {

using Points = std::vector<WholeNumber>;

TEST(RacePoints, PowersOfTenAndShortRanges) {
  struct Case {
    WholeNumber from, to;
    std::size_t count;
    Points expected;
  };
  const std::vector<Case> cases = {
      {1, 1000000, 7, {1, 10, 100, 1000, 10000, 100000, 1000000}},
      {10, 1000, 2, {10, 1000}},
      {7, 7, 1, {7}},
      {7, 7, 5, {7}},
      // 10 points between 5 and 7 round to the three numbers there, each once.
      {5, 7, 10, {5, 6, 7}},
      // √(2^64 − 1) is 2^32 less a fraction of 2^-32.
      {1,
       std::numeric_limits<std::uint64_t>::max(),
       3,
       {1, 4294967296ull, std::numeric_limits<std::uint64_t>::max()}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(racePoints(c.from, c.to, c.count), c.expected)
        << wholeNumberText(c.from) << " .. " << wholeNumberText(c.to) << ", " << c.count
        << " points";
}

TEST(RacePoints, HundredPointsToTenToTheSixteenAreEvenInLogX) {
  const Points points = racePoints(10, 10000000000000000ull, 100);
  ASSERT_EQ(points.size(), 100u);
  EXPECT_EQ(points.front(), 10u);
  EXPECT_EQ(points.back(), 10000000000000000ull);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // 10^(1 + 15·i/99), within the rounding to a whole number.
    const double expected = std::pow(10.0, 1.0 + 15.0 * static_cast<double>(i) / 99.0);
    EXPECT_NEAR(static_cast<double>(points[i]), expected, 0.5 + expected * 1e-12) << "i = " << i;
  }
}

// Past 2^64 long double holds x to about 19 digits, and exp(log) loses a few of its last bits:
// each point within 10^-17 of its value, the ends exact, the 128-bit points still ascending.
TEST(RacePoints, PointsPastTwoTo64StayEvenInLogX) {
  const WholeNumber to = WholeNumber{10000000000} * 100000000000;  // 10^21
  const Points points = racePoints(10, to, 41);
  ASSERT_EQ(points.size(), 41u);
  EXPECT_EQ(points.front(), 10);
  EXPECT_EQ(points.back(), to);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const long double expected = std::pow(10.0L, 1.0L + 20.0L * static_cast<long double>(i) / 40);
    const long double got = static_cast<long double>(points[i]);
    EXPECT_LE(std::fabs(got - expected), 0.5L + expected * 1e-17L) << "i = " << i;
    if (i > 0) {
      EXPECT_LT(points[i - 1], points[i]);
    }
  }
}

TEST(RacePoints, ManyPointsOnAShortRangeStayAscendingWithoutRepeats) {
  const Points points = racePoints(10, 100, 100);
  EXPECT_EQ(points.front(), 10u);
  EXPECT_EQ(points.back(), 100u);
  // Spacing below one near 10, above one near 100: 10 … 40 all appear, some later ones not.
  for (std::size_t i = 1; i < points.size(); ++i) EXPECT_LT(points[i - 1], points[i]);
  for (WholeNumber x = 10; x <= 40; ++x) EXPECT_EQ(points[static_cast<std::size_t>(x - 10)], x);
  EXPECT_LT(points.size(), 91u);
}

TEST(RacePoints, RefusesBadArguments) {
  EXPECT_THROW(racePoints(0, 10, 5), std::invalid_argument);
  EXPECT_THROW(racePoints(11, 10, 5), std::invalid_argument);
  EXPECT_THROW(racePoints(1, 10, 0), std::invalid_argument);
  EXPECT_THROW(racePoints(1, 10, 1), std::invalid_argument);
}

}  // namespace
}  // namespace series
