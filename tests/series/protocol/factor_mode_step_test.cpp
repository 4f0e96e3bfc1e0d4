/*
 * Checks what one step of the factor mode returns and reports for a number whose smallest divisor
 * is passed in, 0 standing for none. The step returns true for numbers without a divisor, 1
 * included, and adds lines to the report only when details are on. Successive numbers share one
 * FactorList, so a step must not depend on what the previous one left there.
 */
#include "protocol/factor_mode_step.hpp"

#include <gtest/gtest.h>

#include "series/errors.hpp"

namespace series {
namespace {

TEST(FactorModeStep, LinesAndCount) {
  const auto searcher = trialDivisionSearch().makeSearcher();
  const ReportStyle detailed{true, '.'};
  FactorList list;
  ReportLines report;
  EXPECT_FALSE(factorModeStep(25, {5}, list, *searcher, detailed, report));
  EXPECT_TRUE(factorModeStep(5, {0}, list, *searcher, detailed, report));
  EXPECT_TRUE(factorModeStep(1, {0}, list, *searcher, detailed, report));
  // 2 is composite by its own divisor, but has no split: no line, no count.
  EXPECT_FALSE(factorModeStep(2, {2}, list, *searcher, detailed, report));
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0], "Число 25 имеет простые делители: 5  5  ");
  EXPECT_EQ(report[1], "Число 5 - простое ");
  EXPECT_EQ(report[2], "Число 1 - простое ");

  ReportLines quiet;
  EXPECT_TRUE(factorModeStep(5, {0}, list, *searcher, ReportStyle{false, '.'}, quiet));
  EXPECT_FALSE(factorModeStep(1225, {5}, list, *searcher, ReportStyle{false, '.'}, quiet));
  EXPECT_TRUE(quiet.empty());
}

// The quiet run must throw too, so the work that fails on 0 cannot be skipped when no line is
// wanted. FactorList::resizeFor(0) raises the same error.
TEST(FactorModeStep, ZeroEndsWithDivisionByZeroWithOrWithoutDetails) {
  const auto searcher = trialDivisionSearch().makeSearcher();
  FactorList list;
  ReportLines report;
  for (bool detailed : {true, false}) {
    EXPECT_THROW(factorModeStep(0, {2}, list, *searcher, ReportStyle{detailed, '.'}, report),
                 EZeroDivide);
  }
  EXPECT_TRUE(report.empty());
}

}  // namespace
}  // namespace series
