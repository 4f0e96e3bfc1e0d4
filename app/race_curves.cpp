// The curves' values in double precision: the counts' differences are taken exactly in 128-bit
// integers first (a count past 2^53 would lose its last digits as a double, and the difference
// with them), then rounded with the scale ln x / √x.
#include "race_curves.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "series/race_modulus.hpp"

namespace app {
namespace {

double scale(series::WholeNumber x) {
  const double value = static_cast<double>(x);
  return std::log(value) / std::sqrt(value);
}

bool isSquare(unsigned residue, unsigned modulus, const std::vector<unsigned>& coprime) {
  return std::any_of(coprime.begin(), coprime.end(),
                     [&](unsigned b) { return std::uint64_t{b} * b % modulus == residue; });
}

bool isPrime(unsigned n) {
  if (n < 2) return false;
  for (unsigned d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

}  // namespace

RaceClasses::RaceClasses(unsigned modulus)
    : modulus(modulus), residues(series::residuesCoprimeTo(modulus)) {
  for (unsigned a : residues) (isSquare(a, modulus, residues) ? squares : nonSquares).push_back(a);
}

series::WideCount primeCount(const RaceClasses& classes, series::WholeNumber x,
                             const series::RaceCounts& counts) {
  series::WideCount sum = 0;
  // The primes dividing q lie in no class coprime to q; they are the q's small divisors.
  for (unsigned p = 2; p <= classes.modulus && p <= x; ++p)
    if (classes.modulus % p == 0 && isPrime(p)) ++sum;
  for (series::WideCount count : counts) sum += count;
  return sum;
}

double classCurve(const RaceClasses& classes, series::WholeNumber x,
                  const series::RaceCounts& counts, int classIndex) {
  // Counts stay below 2^124 (x < 2^127) and φ(q) ≤ 8, so the signed difference holds them.
  const auto phi = static_cast<series::WholeNumber>(classes.residues.size());
  const series::WholeNumber difference =
      phi * static_cast<series::WholeNumber>(counts[static_cast<std::size_t>(classIndex)]) -
      static_cast<series::WholeNumber>(primeCount(classes, x, counts));
  return static_cast<double>(difference) * scale(x);
}

double squaresCurve(const RaceClasses& classes, series::WholeNumber x,
                    const series::RaceCounts& counts) {
  // |N|·π(x; q, R) − |R|·π(x; q, N), both weights divided by their gcd g, is exact; then times
  // φ(q)·g / (2·|R|·|N|), which is 1 when the sides are of a size.
  if (!classes.hasSquaresCurve()) return 0;
  const auto squareCount = static_cast<unsigned>(classes.squares.size());
  const auto nonSquareCount = static_cast<unsigned>(classes.nonSquares.size());
  const unsigned g = std::gcd(squareCount, nonSquareCount);
  series::WholeNumber difference = 0;
  for (int i = 0; i < classes.classCount(); ++i) {
    const unsigned residue = classes.residues[static_cast<std::size_t>(i)];
    const auto count = static_cast<series::WholeNumber>(counts[static_cast<std::size_t>(i)]);
    difference += std::binary_search(classes.squares.begin(), classes.squares.end(), residue)
                      ? count * (nonSquareCount / g)
                      : -count * (squareCount / g);
  }
  const double weight = static_cast<double>(classes.residues.size() * g) /
                        static_cast<double>(2 * squareCount * nonSquareCount);
  return static_cast<double>(difference) * weight * scale(x);
}

}  // namespace app
