// The wheel table of φ(v, 6; c): prefix counts of the j < 5005 with c + M·j free of 5..13.
#include "count/tables/phi_wheel.hpp"

#include <numeric>

namespace series::count {

template <SievedModulus M>
PhiWheel<M>::PhiWheel() {
  for (int cls = 0; cls < M::kClasses; ++cls) {
    std::uint16_t count = 0;
    auto& prefix = prefix_[static_cast<std::size_t>(cls)];
    for (std::uint32_t j = 0; j < kWheelPeriod; ++j) {
      prefix[j] = count;
      if (std::gcd<std::uint64_t, std::uint64_t>(M::residueOf(cls) + M::kModulus * j,
                                                 kWheelPeriod) == 1)
        ++count;
    }
  }
}

template <SievedModulus M>
const PhiWheel<M>& phiWheel() {
  static const PhiWheel<M> wheel;
  return wheel;
}

#define PRIMECHECK_PHI_WHEEL(M) template const PhiWheel<M>& phiWheel();
PRIMECHECK_FOR_MODULI(PRIMECHECK_PHI_WHEEL)
#undef PRIMECHECK_PHI_WHEEL

}  // namespace series::count
