// A detailed run's number records, for the library's calls on single numbers as for series().
#pragma once

#include "primecheck/primecheck.hpp"

namespace primecheck::detail {

void runRecords(const SeriesRun& run, SeriesMode mode,
                const std::function<void(const SeriesRecord&)>& record, const Control& control);

}  // namespace primecheck::detail
