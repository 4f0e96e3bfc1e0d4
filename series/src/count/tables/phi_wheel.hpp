// φ(v, 6; c): the numbers n ≤ v, n ≡ c (mod M), free of 5, 7, 11 and 13, from one period of
// n = c + M·j in j mod 5005 (M is invertible mod 5005 = 5·7·11·13).
#pragma once

#include <array>
#include <cstdint>

#include "count/tables/residue_classes.hpp"

namespace series::count {

inline constexpr unsigned kWheelPrimeCount = 6;  // k: the primes 2, 3, 5, 7, 11, 13
inline constexpr std::uint32_t kWheelPeriod = 5 * 7 * 11 * 13;
inline constexpr std::uint32_t kWheelCoprime = 4 * 6 * 10 * 12;  // φ(5005)

template <SievedModulus M>
class PhiWheel {
 public:
  PhiWheel();
  // φ(v, 6; residueOf(cls)) for any v of 64 or 128 bits.
  template <CountedX V>
  V operator()(V v, int cls) const {
    const V c = M::residueOf(cls);
    if (v < c) return 0;
    const V terms = (v - c) / M::kModulus + 1;  // j = 0 .. terms − 1
    return terms / kWheelPeriod * kWheelCoprime +
           prefix_[static_cast<std::size_t>(cls)][static_cast<std::size_t>(terms % kWheelPeriod)];
  }

 private:
  // [class][t]: the j < t with c + M·j free of 5 .. 13.
  std::array<std::array<std::uint16_t, kWheelPeriod>, M::kClasses> prefix_;
};

// The one table of each modulus, built on first use.
template <SievedModulus M>
const PhiWheel<M>& phiWheel();

}  // namespace series::count
