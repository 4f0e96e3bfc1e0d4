// The curves' values in double precision: the counts' differences are taken exactly in 128-bit
// integers first (a count past 2^53 would lose its last digits as a double, and the difference
// with them), then rounded with the scale ln x / √x.
#include "race_curves.hpp"

#include <cmath>

namespace app {
namespace {

double scale(series::WholeNumber x) {
  const double value = static_cast<double>(x);
  return std::log(value) / std::sqrt(value);
}

// The squares modulo 18 among the six: a class a with a ≡ b² for some b coprime to 18.
bool isSquare(int classIndex) {
  const unsigned residue = series::kSeriesResidues[static_cast<std::size_t>(classIndex)];
  for (unsigned b : series::kSeriesResidues)
    if (std::uint64_t{b} * b % series::kSeriesStep == residue) return true;
  return false;
}

}  // namespace

series::WideCount primeCount(series::WholeNumber x, const series::RaceCounts& counts) {
  series::WideCount sum = (x >= 2) + (x >= 3);
  for (series::WideCount count : counts) sum += count;
  return sum;
}

double classCurve(series::WholeNumber x, const series::RaceCounts& counts, int classIndex) {
  // Counts stay below 2^124 (x < 2^127), so the signed difference holds them.
  const series::WholeNumber difference =
      6 * static_cast<series::WholeNumber>(counts[static_cast<std::size_t>(classIndex)]) -
      static_cast<series::WholeNumber>(primeCount(x, counts));
  return static_cast<double>(difference) * scale(x);
}

double squaresCurve(series::WholeNumber x, const series::RaceCounts& counts) {
  series::WholeNumber difference = 0;
  for (int i = 0; i < series::kResidueClassCount; ++i) {
    const auto count = static_cast<series::WholeNumber>(counts[static_cast<std::size_t>(i)]);
    difference += isSquare(i) ? count : -count;
  }
  return static_cast<double>(difference) * scale(x);
}

}  // namespace app
