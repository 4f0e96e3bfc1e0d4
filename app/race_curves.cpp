// The curves' values in double precision: the counts' differences are exact integers, only the
// scale ln x / √x is rounded.
#include "race_curves.hpp"

#include <cmath>

namespace app {
namespace {

double scale(std::uint64_t x) {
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

std::uint64_t primeCount(std::uint64_t x, const series::ResidueCounts& counts) {
  std::uint64_t sum = (x >= 2) + (x >= 3);
  for (std::uint64_t count : counts) sum += count;
  return sum;
}

double classCurve(std::uint64_t x, const series::ResidueCounts& counts, int classIndex) {
  const double difference =
      6.0 * static_cast<double>(counts[static_cast<std::size_t>(classIndex)]) -
      static_cast<double>(primeCount(x, counts));
  return difference * scale(x);
}

double squaresCurve(std::uint64_t x, const series::ResidueCounts& counts) {
  double difference = 0;
  for (int i = 0; i < series::kResidueClassCount; ++i) {
    const double count = static_cast<double>(counts[static_cast<std::size_t>(i)]);
    difference += isSquare(i) ? count : -count;
  }
  return difference * scale(x);
}

}  // namespace app
