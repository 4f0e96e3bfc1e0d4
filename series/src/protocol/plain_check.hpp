// The plain check step: one number's verdict becomes its detailed line ("- простое" or
// "- составное с делителями - d и Q/d") and its contribution to the prime-like count.
#pragma once

#include <cstdint>

#include "protocol/report_lines.hpp"

namespace series {

struct ReportStyle {
  bool detailedReport = false;
  char decimalSeparator = '.';
};

// The outcome of the trial-division test for one number: the divisor found, 0 when it passes.
struct TrialDivisionVerdict {
  std::uint64_t divisorFound = 0;
  bool passes() const { return divisorFound == 0; }
};

// Writes the detailed line when asked; returns whether q counts as prime-like.
bool plainCheckStep(std::uint64_t q, TrialDivisionVerdict verdict, const ReportStyle& style,
                    ReportLines& report);

}  // namespace series
