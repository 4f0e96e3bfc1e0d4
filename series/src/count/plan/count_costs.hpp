// The estimated time of a count, which steers what the count is used for (a run's count-only
// path against its sieve) and tells the race's progress. Fitted to the count's wall times on two
// threads (bench/README.md); only ratios matter.
#pragma once

#include "series/whole_number.hpp"

namespace series::count {

// Seconds for π(x; 18, a) of classCount classes at once (1 to 6) on two threads, for x up to
// 10^22 (past 2^64 the 128-bit count, taken to cost the same at the same x).
double countSeconds(WholeNumber x, int classCount);

}  // namespace series::count
