/*
 * Runs plainModeStep on a number and a divisor, and checks both the primality verdict it returns
 * and the line it appends to the report.
 */
#include "protocol/plain_mode_step.hpp"

#include <gtest/gtest.h>

namespace series {
namespace {

TEST(PlainCheckStep, WritesTheDetailedLineAndCountsPrimes) {
  const ReportStyle detailed{true, '.'};
  ReportLines report;
  EXPECT_TRUE(plainModeStep(7, {0}, detailed, report));
  EXPECT_FALSE(plainModeStep(91, {7}, detailed, report));
  // The cofactor is the quotient, 91 / 7 = 13 above and 0 / 2 = 0 here.
  EXPECT_FALSE(plainModeStep(0, {2}, detailed, report));
  EXPECT_FALSE(plainModeStep(18000000000000001, {89278723}, detailed, report));
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[0], "Число 7 - простое");
  EXPECT_EQ(report[1], "Число 91 - составное с делителями - 7 и 13");
  EXPECT_EQ(report[2], "Число 0 - составное с делителями - 2 и 0");
  EXPECT_EQ(report[3], "Число 18000000000000001 - составное с делителями - 89278723 и 201615787");

  // Without the detailed style the verdicts stay the same, but nothing is appended.
  ReportLines quiet;
  EXPECT_TRUE(plainModeStep(7, {0}, ReportStyle{false, '.'}, quiet));
  EXPECT_FALSE(plainModeStep(91, {7}, ReportStyle{false, '.'}, quiet));
  EXPECT_TRUE(quiet.empty());
}

}  // namespace
}  // namespace series
