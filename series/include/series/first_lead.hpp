// The first lead in a prime race: the least x at which the primes of one set of classes modulo
// 18 outnumber those of another, found by an exact walk over the primes in order up to a limit.
#pragma once

#include <cstdint>

#include "series/progress_observer.hpp"
#include "series/residue_class.hpp"

namespace series {

struct LeadSearch {
  enum class Outcome {
    Found,     // x holds the first lead
    NotFound,  // no lead up to the limit
    Stopped,   // the observer asked to stop
  };
  Outcome outcome = Outcome::NotFound;
  // The least x with Σ_{a in leading} π(x; 18, a) > Σ_{a in trailing} π(x; 18, a): always a
  // prime of a leading class.
  std::uint64_t x = 0;
};

// Searches x ≤ limit; threads = 0 takes one per core. The sets must be non-empty and disjoint
// (std::invalid_argument otherwise).
LeadSearch firstLead(ClassSet leading, ClassSet trailing, std::uint64_t limit, unsigned threads = 0,
                     ProgressObserver* observer = nullptr);

}  // namespace series
