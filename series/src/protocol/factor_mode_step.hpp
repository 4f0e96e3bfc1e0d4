// The factor mode step: a number that passes gets its "prime" line; a composite one gets its
// first split, and with the detailed report the whole refined factor list on one line.
#pragma once

#include <cstdint>

#include "protocol/divisor_verdict.hpp"
#include "protocol/factor_list.hpp"
#include "protocol/plain_mode_step.hpp"
#include "protocol/report_lines.hpp"
#include "search/divisor_search.hpp"

namespace series {

// One number in factor mode, the sibling of plainModeStep: verdict is q's smallest divisor; the
// list is the worker's one factor list. Returns whether q counts as prime-like.
bool factorModeStep(std::uint64_t q, DivisorVerdict verdict, FactorList& factorList,
                    DivisorSearcher& searcher, const ReportStyle& style, ReportLines& report);

}  // namespace series
