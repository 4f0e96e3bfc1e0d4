// The trial-division test: the divisibility test, the bound √Q + 1 and the literal candidate
// loop that defines which divisor of a number the protocol reports.
#pragma once

#include <cstdint>

namespace series {

// The divisibility test: d divides q exactly (integer remainder 0). d ≥ 2.
constexpr bool candidateDivides(std::uint64_t q, std::uint64_t d) { return q % d == 0; }

// The literal candidate loop: tries d = 2, 3, … while the previous candidate is at most
// √x + 1 (computed in Extended), skipping x itself when asked; returns the first accepted
// candidate or 0.
std::uint64_t trialDivisionSmallestCandidate(std::uint64_t x, bool skipSelf);

}  // namespace series
