/*
 * Checks the text form of numbers against exact strings. numberText gets extended-precision
 * values, first with a full stop as separator, then with a comma, then at the edge where the last
 * kept digit is rounded. wholeNumberText gets integers, where no digit may be rounded away. The
 * tests share no state, so they can run in any order.
 */
#include "protocol/number_text.hpp"

#include <gtest/gtest.h>

#include "series/whole_number.hpp"

namespace series {
namespace {

struct NumberTextCase {
  Extended value;
  const char* text;
};

// The form changes at both ends: 0.0001 stays fixed but 0.00001 becomes 1E-5, and 999999999999999
// stays fixed but 1e15 becomes 1E15.
TEST(NumberText, WritesFifteenSignificantDigitsInFixedOrScientificForm) {
  const NumberTextCase cases[] = {
      {0, "0"},
      {-0.0L, "0"},
      {100, "100"},
      {-53, "-53"},
      {0.5L, "0.5"},
      {1.0L / 3, "0.333333333333333"},
      {1.0L / 7, "0.142857142857143"},
      {0.0001L, "0.0001"},
      {0.00001L, "1E-5"},
      {0.00000015L, "1.5E-7"},
      {999999999999999.0L, "999999999999999"},
      {1e15L, "1E15"},
      {1e16L / 3, "3.33333333333333E15"},
      {2e16L / 3, "6.66666666666667E15"},
      {1e20L, "1E20"},
      {1000.0L / 3, "333.333333333333"},
      {2000.0L / 3, "666.666666666667"},
      {100 * (2.0L / 3), "66.6666666666667"},
      {100 * (3.0L / 11), "27.2727272727273"},
      // Rounding to 15 digits carries out of the first digit and moves the form.
      {999999999999999.5L, "1E15"},
      {0.000099999999999999999L, "0.0001"},
      {-1.5e-300L, "-1.5E-300"},
      {1e4000L, "1E4000"},
      {123456789012345678.0L, "1.23456789012346E17"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numberText(c.value, '.'), c.text) << static_cast<double>(c.value);
  }
}

TEST(NumberText, UsesTheGivenDecimalSeparatorAndNothingElse) {
  EXPECT_EQ(numberText(100 * (3.0L / 11), ','), "27,2727272727273");
  EXPECT_EQ(numberText(0.00000015L, ','), "1,5E-7");
  EXPECT_EQ(numberText(1e20L, ','), "1E20");
  EXPECT_EQ(numberText(12345, ','), "12345");
}

TEST(NumberText, SixteenthDigitAloneDecidesTheRounding) {
  // 0.1234567890123449999 rounds down: the 16th digit is 4 although the tail is near 5.
  EXPECT_EQ(numberText(0.1234567890123449999L, '.'), "0.123456789012345");
  // The sixteenth digit is 5 with nothing written after it, and this tie goes up, from 345 to 346.
  EXPECT_EQ(numberText(0.1234567890123455L, '.'), "0.123456789012346");
}

TEST(WholeNumberText, WritesEveryDigit) {
  EXPECT_EQ(wholeNumberText(0), "0");
  EXPECT_EQ(wholeNumberText(-17), "-17");
  // Seventeen digits, past 2^53: a detour through double would lose the final 1.
  EXPECT_EQ(wholeNumberText(18000000000000001), "18000000000000001");
  EXPECT_EQ(wholeNumberText(kTwoTo64 - 1), "18446744073709551615");
  EXPECT_EQ(wholeNumberText(-(kTwoTo64 * 18 + 17)), "-332041393326771929105");
}

}  // namespace
}  // namespace series
