// Placeholder until the number-theoretic search lands: answers by trial division.
#include "series/divisor_search.hpp"

namespace series {

const DivisorSearch& fastSearch() { return trialDivisionSearch(); }

}  // namespace series
