// The plain mode step: one number's verdict becomes its detailed line ("- простое" or
// "- составное с делителями - d и Q/d") and its contribution to the prime-like count.
#pragma once

#include <cstdint>

#include "protocol/divisor_verdict.hpp"
#include "protocol/report_lines.hpp"

namespace series {

struct ReportStyle {
  bool detailedReport = false;
  char decimalSeparator = '.';
};

// Writes the detailed line when asked; returns whether q counts as prime-like.
bool plainModeStep(std::uint64_t q, DivisorVerdict verdict, const ReportStyle& style,
                   ReportLines& report);

}  // namespace series
