// The choice of y, the one tuning parameter that shapes the count's terms.
#include "count/plan/tuning.hpp"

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

// y = α·x^(1/3) with α per number of digits, fitted on two threads (bench/README.md): one class
// was best near α = 14 at 10^14, 16 at 10^15 and 10^16, 20 to 30 at 10^17 and 20 at 10^18
// (7 % less processor time than 14); six classes near 6 at 10^14, 8 at 10^15 and 10 to 14 at
// 10^16. Beyond α = 20 (one class) and 14 (six) the tables up to y cost more memory than the
// time they save is worth.
template <CountedX X>
std::uint64_t yWithAlphaAtMost(X x, int classCount, double mostAlphaForOneClass) {
  const double digits = std::log10(static_cast<double>(x));
  const double alpha =
      classCount > 1 ? std::max({1.0, 0.35 * (digits - 7), std::min(14.0, 3.0 * (digits - 12))})
                     : std::max({1.0, 0.5 * (digits - 7),
                                 std::min(mostAlphaForOneClass, 4.0 * (digits - 12))});
  const std::uint64_t low = std::max<std::uint64_t>(ceilCbrt(x), kLeastY);
  const auto y = static_cast<std::uint64_t>(alpha * static_cast<double>(low));
  return std::clamp(y, low, floorRootOf(x));
}

}  // namespace

bool isCountedX(UInt128 x) { return x >= kCountDirectlyBelow && x < kWideCountLimit; }

bool isLegalY(UInt128 x, std::uint64_t y) {
  // y ≤ √x < 2^37 before its cube is taken.
  return y >= kLeastY && y <= floorRootOf(x) && static_cast<UInt128>(y) * y * y >= x;
}

template <CountedX X>
std::uint64_t chooseY(X x, int classCount) {
  return yWithAlphaAtMost(x, classCount, 20.0);
}

template <CountedX X>
std::uint64_t earlierChosenY(X x, int classCount) {
  return yWithAlphaAtMost(x, classCount, 14.0);
}

template <CountedX X>
std::uint64_t chooseZ(X x, std::uint64_t y) {
  return std::max(y, std::min(kZPerY * y, floorRootOf(x)));
}

template std::uint64_t chooseY(std::uint64_t x, int classCount);
template std::uint64_t chooseY(UInt128 x, int classCount);
template std::uint64_t earlierChosenY(std::uint64_t x, int classCount);
template std::uint64_t earlierChosenY(UInt128 x, int classCount);
template std::uint64_t chooseZ(std::uint64_t x, std::uint64_t y);
template std::uint64_t chooseZ(UInt128 x, std::uint64_t y);

}  // namespace series::count
