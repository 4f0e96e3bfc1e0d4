// The race's curves, as the chart draws them: for a class a, (6·π(x; 18, a) − π(x))·ln x / √x,
// under which Chebyshev's bias shows as a steady offset (Rubinstein and Sarnak's
// normalisation); and for the squares {1, 7, 13} against the non-squares {5, 11, 17},
// (π(x; 18, squares) − π(x; 18, non-squares))·ln x / √x, below 0 while the non-squares lead.
// π(x) is the six classes' sum plus the primes 2 and 3 up to x.
#pragma once

#include "series/race_counts.hpp"
#include "series/residue_class.hpp"
#include "series/whole_number.hpp"

namespace app {

series::WideCount primeCount(series::WholeNumber x, const series::RaceCounts& counts);
// x ≥ 2 (ln x / √x is 0 at x = 1).
double classCurve(series::WholeNumber x, const series::RaceCounts& counts, int classIndex);
double squaresCurve(series::WholeNumber x, const series::RaceCounts& counts);

}  // namespace app
