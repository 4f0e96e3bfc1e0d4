// One chunk of the first-lead search: the race's running difference D (primes of the leading
// classes minus those of the trailing ones) over a range of primes, as its change across the
// range and the highest value it reaches from 0 at the range's start. A lead lies in the range
// exactly when D at its start plus that highest value is above 0.
#pragma once

#include <array>
#include <cstdint>

#include "series/residue_class.hpp"

namespace series::race {

// +1 for a residue mod 18 of the leading set, −1 for the trailing set, 0 for the rest.
using RaceWeights = std::array<std::int8_t, kSeriesStep>;
RaceWeights raceWeights(ClassSet leading, ClassSet trailing);

struct LeadTally {
  std::int64_t change = 0;
  std::int64_t highest = 0;  // over every prefix, the empty one included
};

// The tally of the primes in [low, high].
LeadTally tallyLead(const RaceWeights& weights, std::uint64_t low, std::uint64_t high);

// The first prime p in [low, high] at which D, starting from `start` (≤ 0), goes above 0, or 0
// when it does not there.
std::uint64_t locateLead(const RaceWeights& weights, std::uint64_t low, std::uint64_t high,
                         std::int64_t start);

}  // namespace series::race
