// The choice of y, the one tuning parameter that shapes the count's terms.
#include "count/tuning.hpp"

#include <algorithm>
#include <cmath>

#include "numbers/integer_sqrt.hpp"

namespace series::count {
namespace {

// The smallest y with y³ ≥ x, for x below 2^120 (so that the cubes fit 128 bits).
template <CountedX X>
std::uint64_t ceilCbrt(X x) {
  auto r = static_cast<std::uint64_t>(std::cbrt(static_cast<double>(x)));
  auto cube = [](std::uint64_t v) { return static_cast<UInt128>(v) * v * v; };
  while (r > 0 && cube(r - 1) >= x) --r;
  while (cube(r) < x) ++r;
  return r;
}

}  // namespace

template <CountedX X>
std::uint64_t chooseY(X x, int classCount) {
  // α per number of digits, fitted on two threads (bench/README.md): one class is flat for α
  // from 4 to 8 at 10^15 and best near 14 at 10^17; six classes want the smaller y (α = 3.15
  // at 10^16 was 15 % faster than 4.5, and 3.85 at 10^18 4 % faster than 5.5).
  const double digits = std::log10(static_cast<double>(x));
  const double alpha =
      classCount > 1 ? std::max(1.0, 0.35 * (digits - 7))
                     : std::max({1.0, 0.5 * (digits - 7), std::min(14.0, 3.0 * (digits - 12.5))});
  const std::uint64_t low = std::max<std::uint64_t>(ceilCbrt(x), 17);  // a ≥ 7: beyond the wheel
  const auto y = static_cast<std::uint64_t>(alpha * static_cast<double>(low));
  return std::clamp(y, low, floorRootOf(x));
}

template std::uint64_t chooseY(std::uint64_t x, int classCount);
template std::uint64_t chooseY(UInt128 x, int classCount);

}  // namespace series::count
