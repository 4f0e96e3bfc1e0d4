// The wheel table of φ(v, 6; c): prefix counts of the j < 5005 with c + 18·j free of 5..13.
#include "count/tables/phi_wheel.hpp"

#include <numeric>

namespace series::count {

PhiWheel::PhiWheel() {
  for (int cls = 0; cls < kClassCount; ++cls) {
    std::uint16_t count = 0;
    for (std::uint32_t j = 0; j < kWheelPeriod; ++j) {
      prefix_[cls][j] = count;
      if (std::gcd<std::uint64_t, std::uint64_t>(residueOf(cls) + kSeriesStep * j, kWheelPeriod) ==
          1)
        ++count;
    }
  }
}

const PhiWheel& phiWheel() {
  static const PhiWheel wheel;
  return wheel;
}

}  // namespace series::count
