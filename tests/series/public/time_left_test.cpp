// The time left and its two units, which both front ends word in their own language.
#include "series/time_left.hpp"

#include <gtest/gtest.h>

namespace series {
namespace {

TEST(TimeLeft, ExtrapolatesFromHalfAPercentOn) {
  EXPECT_FALSE(secondsLeft(0.0, 10).has_value());
  EXPECT_FALSE(secondsLeft(0.0049, 10).has_value());
  EXPECT_DOUBLE_EQ(secondsLeft(0.25, 10).value(), 30);  // a quarter in 10 s: 30 s to go
  EXPECT_DOUBLE_EQ(secondsLeft(1.0, 10).value(), 0);
  EXPECT_DOUBLE_EQ(secondsLeft(1.5, 10).value(), 0);  // fractions past 1 count as done
}

TEST(TimeLeft, TwoLargestUnitsOfTheRoundedSeconds) {
  using Scale = TwoUnits::Scale;
  const struct {
    double seconds;
    Scale scale;
    std::int64_t major, minor;
  } cases[] = {
      {-3, Scale::Seconds, 0, 0},
      {59.4, Scale::Seconds, 59, 0},
      {59.5, Scale::MinutesAndSeconds, 1, 0},
      {185, Scale::MinutesAndSeconds, 3, 5},
      {3599, Scale::MinutesAndSeconds, 59, 59},
      {3600, Scale::HoursAndMinutes, 1, 0},
      {7830, Scale::HoursAndMinutes, 2, 10},
      {86400 * 3 + 4 * 3600 + 59 * 60, Scale::DaysAndHours, 3, 4},
  };
  for (const auto& c : cases) {
    const TwoUnits units = twoUnitsOf(c.seconds);
    EXPECT_EQ(units.scale, c.scale) << c.seconds;
    EXPECT_EQ(units.major, c.major) << c.seconds;
    EXPECT_EQ(units.minor, c.minor) << c.seconds;
  }
}

}  // namespace
}  // namespace series
