// The first lead in a prime race: the least x at which the primes of one side of residues modulo
// q outnumber those of the other, found by an exact walk over the primes in order, from 0 or from
// a start x0 whose difference comes from the sublinear counts (race_modulus.hpp).
#pragma once

#include <cstdint>

#include "series/progress_observer.hpp"
#include "series/race_modulus.hpp"
#include "series/residue_class.hpp"

namespace series {

struct LeadSearch {
  enum class Outcome {
    Found,     // x holds the first lead
    NotFound,  // no lead up to the limit
    Stopped,   // the observer asked to stop
  };
  Outcome outcome = Outcome::NotFound;
  // The least x ≥ from with Σ_{a leading} π(x; q, a) > Σ_{a trailing} π(x; q, a): a prime of the
  // leading side, or from itself when the leading side leads there already.
  std::uint64_t x = 0;
  // That difference at from (0 from 0): which side led where the search began.
  std::int64_t differenceAtFrom = 0;
};

// Searches from ≤ x ≤ limit (below 2^64); threads = 0 takes one per core. Sides that are no race
// (raceSidesProblem), or from > limit, throw std::invalid_argument.
LeadSearch firstLead(const RaceSides& sides, std::uint64_t from, std::uint64_t limit,
                     unsigned threads = 0, ProgressObserver* observer = nullptr);

// The same for sets of the series' classes mod 18, from 0; the sets must be non-empty and
// disjoint (std::invalid_argument otherwise).
LeadSearch firstLead(ClassSet leading, ClassSet trailing, std::uint64_t limit, unsigned threads = 0,
                     ProgressObserver* observer = nullptr);

}  // namespace series
