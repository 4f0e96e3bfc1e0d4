/*
 * Maps a divisor verdict to a pass or fail result, adding a report line on the way only if the
 * style is detailed.
 */
#include "protocol/plain_mode_step.hpp"

#include "protocol/report_texts.hpp"
#include "series/whole_number.hpp"

namespace series {

bool plainModeStep(std::uint64_t q, DivisorVerdict verdict, const ReportStyle& style,
                   ReportLines& report) {
  if (verdict.passes()) {
    if (style.detailedReport) report.add({texts::kNumber, wholeNumberText(q), texts::kPrime});
    return true;
  }
  if (style.detailedReport) {
    const std::uint64_t d = verdict.divisorFound;
    // The divisor precedes the cofactor; ProtocolReader splits them at kAnd in that order.
    report.add({texts::kNumber, wholeNumberText(q), texts::kCompositeWithDivisors,
                wholeNumberText(d), texts::kAnd, wholeNumberText(q / d)});
  }
  return false;
}

}  // namespace series
