/*
 * Turns a trial-division verdict into the pass or fail result its caller counts, and words the
 * report line only when detail is wanted.
 */
#include "protocol/plain_check.hpp"

#include "protocol/report_texts.hpp"
#include "series/whole_number.hpp"

namespace series {

bool plainCheckStep(std::uint64_t q, TrialDivisionVerdict verdict, const ReportStyle& style,
                    ReportLines& report) {
  if (verdict.passes()) {
    if (style.detailedReport) report.add({texts::kNumber, wholeNumberText(q), texts::kPrime});
    return true;
  }
  if (style.detailedReport) {
    const std::uint64_t d = verdict.divisorFound;
    // d is nonzero here, since passes() holds exactly when divisorFound is 0.
    report.add({texts::kNumber, wholeNumberText(q), texts::kCompositeWithDivisors,
                wholeNumberText(d), texts::kAnd, wholeNumberText(q / d)});
  }
  return false;
}

}  // namespace series
