// φ(v, 6; c): the numbers n ≤ v, n ≡ c (mod 18), free of 5, 7, 11 and 13, from one period of
// n = c + 18·j in j mod 5005 (18 is invertible mod 5005 = 5·7·11·13).
#pragma once

#include <array>
#include <cstdint>

#include "count/tables/residue_classes.hpp"

namespace series::count {

inline constexpr unsigned kWheelPrimeCount = 6;  // k: the primes 2, 3, 5, 7, 11, 13
inline constexpr std::uint32_t kWheelPeriod = 5 * 7 * 11 * 13;
inline constexpr std::uint32_t kWheelCoprime = 4 * 6 * 10 * 12;  // φ(5005)

class PhiWheel {
 public:
  PhiWheel();
  // φ(v, 6; residueOf(cls)) for any v of 64 or 128 bits.
  template <CountedX V>
  V operator()(V v, int cls) const {
    const V c = residueOf(cls);
    if (v < c) return 0;
    const V terms = (v - c) / kSeriesStep + 1;  // j = 0 .. terms − 1
    return terms / kWheelPeriod * kWheelCoprime +
           prefix_[cls][static_cast<std::size_t>(terms % kWheelPeriod)];
  }

 private:
  std::array<std::array<std::uint16_t, kWheelPeriod>, kClassCount> prefix_;  // counts of j < t
};

const PhiWheel& phiWheel();

}  // namespace series::count
