/*
 * Checks BigWhole against two references: WholeNumber arithmetic on random operands whose results
 * fit 128 bits, and texts, orderings and bit widths derived by hand for larger values. Results
 * come back through toWholeNumber or bigWholeText, so those conversions are tested along with the
 * arithmetic. The generator's seed is fixed, so each run sees the same operands.
 */
#include "numbers/big_whole.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace series {
namespace {

TEST(BigWhole, AgreesWithWholeNumberWhereBothFit) {
  std::mt19937_64 random(16);
  const auto draw = [&] {
    // The signed shift leaves high in [−2^61, 2^61), so a draw lies in [−2^123, 2^123) and a ± b
    // cannot overflow the reference arithmetic.
    const auto high = static_cast<WholeNumber>(static_cast<std::int64_t>(random()) >> 2);
    return high * (WholeNumber{1} << 62) + static_cast<WholeNumber>(random() >> 2);
  };
  for (int i = 0; i < 2000; ++i) {
    const WholeNumber a = draw();
    const WholeNumber b = draw() >> 40;  // b · small stays within 128 bits
    const std::uint64_t small = random() >> 40;
    EXPECT_EQ((BigWhole(a) + BigWhole(b)).toWholeNumber(), a + b);
    EXPECT_EQ((BigWhole(a) - BigWhole(b)).toWholeNumber(), a - b);
    EXPECT_EQ((BigWhole(b) * small).toWholeNumber(), b * static_cast<WholeNumber>(small));
    EXPECT_EQ(BigWhole(a) < BigWhole(b), a < b);
    EXPECT_EQ(bigWholeText(BigWhole(a)), wholeNumberText(a));
    if (a >= 0 && small != 0) {
      // The division turns its operand into the quotient and returns the rest, hence the copy of
      // a.
      BigWhole quotient(a);
      const std::uint64_t rest = quotient.divideWithRemainder(small);
      EXPECT_EQ(quotient.toWholeNumber(), a / static_cast<WholeNumber>(small));
      EXPECT_EQ(rest, static_cast<std::uint64_t>(a % static_cast<WholeNumber>(small)));
      EXPECT_EQ(BigWhole(a).remainder(small), rest);
    }
  }
}

TEST(BigWhole, WritesEveryDigitOfLargeValues) {
  EXPECT_EQ(bigWholeText(BigWhole()), "0");
  EXPECT_EQ(bigWholeText(BigWhole::powerOfTen(99)), "1" + std::string(99, '0'));
  // 10^100 = 2^100 · 5^100 ends in 100 zero bits, so the borrow runs through the lowest 64 bits
  // and beyond.
  EXPECT_EQ(bigWholeText(BigWhole::powerOfTen(100) - BigWhole(1)), std::string(100, '9'));
  EXPECT_EQ(bigWholeText(-BigWhole::powerOfTen(38)), "-1" + std::string(38, '0'));
  // Chunks of nineteen digits keep their inner zeros.
  const BigWhole spaced = BigWhole::powerOfTen(57) + BigWhole(WholeNumber{7});
  // The 58 digits are a leading 1, two chunks of zeros, and a last chunk of eighteen zeros and the
  // 7.
  EXPECT_EQ(bigWholeText(spaced), "1" + std::string(56, '0') + "7");
  // 2^64 · 18 + 1 carries into the second limb.
  EXPECT_EQ(bigWholeText(BigWhole(kTwoTo64) * 18 + BigWhole(1)), "332041393326771929089");
}

TEST(BigWhole, ComparesAcrossSignsAndLimbs) {
  const BigWhole huge = BigWhole::powerOfTen(90);
  EXPECT_LT(-huge, BigWhole(-1));
  EXPECT_LT(BigWhole(-1), BigWhole());
  EXPECT_LT(BigWhole(kTwoTo64), huge);
  EXPECT_FALSE(huge.fitsWholeNumber());
  EXPECT_TRUE(BigWhole(-kTwoTo64).fitsWholeNumber());
  EXPECT_EQ(huge.bitWidth(), 299);  // 2^298 < 10^90 < 2^299
  EXPECT_EQ(BigWhole(kTwoTo64).bitWidth(), 65);
}

}  // namespace
}  // namespace series
