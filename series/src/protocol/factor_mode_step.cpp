#include "protocol/factor_mode_step.hpp"

#include <string>

#include "protocol/report_texts.hpp"
#include "series/whole_number.hpp"

namespace series {

bool factorModeStep(std::uint64_t q, DivisorVerdict verdict, FactorList& factorList,
                    DivisorSearcher& searcher, const ReportStyle& style, ReportLines& report) {
  if (verdict.passes()) {
    if (style.detailedReport) {
      report.add({texts::kNumber, wholeNumberText(q), texts::kPrimeInFactorMode});
    }
    return true;
  }
  // The first split of a composite number equals its verdict's divisor, except that the
  // split skips the number itself (2 and 3 have no split); no second search is needed.
  const Split firstSplit =
      verdict.divisorFound == q ? Split{} : Split{verdict.divisorFound, q / verdict.divisorFound};
  factorList.resizeFor(q);
  factorList.storeFirstSplit(firstSplit);
  if (!style.detailedReport) return false;

  factorList.refine(searcher);
  const auto entries = factorList.entries();
  if (entries.empty()) return false;
  std::string line;
  line.reserve(64 + 22 * entries.size());
  line.append(texts::kNumber).append(wholeNumberText(q)).append(texts::kHasPrimeFactors);
  for (std::uint64_t entry : entries) line.append(wholeNumberText(entry)).append(texts::kFactorGap);
  report.add({line});
  return false;
}

}  // namespace series
