// Estimated times of the two ways a count-only run can find its prime-like count: sieving every
// number of the range, or prime counts in the residue class at the range's two ends. Fitted to
// measurements of both on two cores; only their ratio steers anything.
#pragma once

#include <cstdint>

namespace series {

// Seconds to sieve count numbers of the series ending at lastQ.
double rangeSieveSeconds(std::uint64_t lastQ, std::uint64_t count);

// Seconds for one π(x; 18, a) of one class on two threads (primeCountInClass).
double classCountSeconds(std::uint64_t x);

// Seconds for π(lastQ; 18, A) and π(firstQ − 1; 18, A): a range's count from prime counts.
double rangeCountSeconds(std::uint64_t firstQ, std::uint64_t lastQ);

}  // namespace series
