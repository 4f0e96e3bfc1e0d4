// Estimated times of the two ways a count-only run can find its prime-like count: sieving every
// number of the range, or prime counts in the residue class at the range's two ends. Fitted to
// measurements of both on two cores; only their ratio steers anything.
#pragma once

#include "series/whole_number.hpp"

namespace series {

// Seconds to sieve count numbers of the series ending at lastQ: on the 64-bit engine below
// 2^64, on the big-number path past it.
double rangeSieveSeconds(WholeNumber lastQ, WholeNumber count);

// Seconds for π(lastQ; 18, A) and π(firstQ − 1; 18, A): a range's count from prime counts.
double rangeCountSeconds(WholeNumber firstQ, WholeNumber lastQ);

}  // namespace series
