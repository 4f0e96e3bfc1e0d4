// The race's curves mod q, as the chart draws them: for a class a coprime to q,
// (φ(q)·π(x; q, a) − π(x))·ln x / √x, under which Chebyshev's bias shows as a steady offset
// (Rubinstein and Sarnak's normalisation); and the squares R against the non-squares N among
// those classes, (φ(q)/2)·(π(x; q, R)/|R| − π(x; q, N)/|N|)·ln x / √x: half the gap between the
// two sides' mean class curves, below 0 while the non-squares lead. With sides of φ(q)/2 classes
// each (mod 18: {1, 7, 13} and {5, 11, 17}) it is the plain π(x; q, R) − π(x; q, N) scaled; the
// means keep it level where the squares are fewer (mod 24 the square 1 against seven classes).
// π(x) is the classes' sum plus the primes dividing q (2 and 3 for 18): every prime up to x.
#pragma once

#include <vector>

#include "series/race_counts.hpp"
#include "series/residue_class.hpp"
#include "series/whole_number.hpp"

namespace app {

struct RaceClasses {
  explicit RaceClasses(unsigned modulus);

  unsigned modulus;
  std::vector<unsigned> residues;  // coprime to q, ascending: the counts' order
  // The residues a ≡ b² for some b coprime to q, and the others; both ascending.
  std::vector<unsigned> squares, nonSquares;

  int classCount() const { return static_cast<int>(residues.size()); }
  // The squares' curve needs both sides; for q ≥ 3 the squares are a proper subgroup, so it
  // has them.
  bool hasSquaresCurve() const { return !squares.empty() && !nonSquares.empty(); }
};

// The counts are those of the classes' residues, in their order.
series::WideCount primeCount(const RaceClasses& classes, series::WholeNumber x,
                             const series::RaceCounts& counts);
// x ≥ 2 (ln x / √x is 0 at x = 1).
double classCurve(const RaceClasses& classes, series::WholeNumber x,
                  const series::RaceCounts& counts, int classIndex);
double squaresCurve(const RaceClasses& classes, series::WholeNumber x,
                    const series::RaceCounts& counts);

}  // namespace app
