// The window's primes come from the engine's prime iterator (libprimesieve where the build has
// it), which finds the primes of a range faster than crossing off in the class arrays would.
#include "count/tables/class_pi_window.hpp"

#include <algorithm>

#include "sieve/prime_iterator.hpp"

namespace series::count {

template <SievedModulus M>
void ClassPiWindow<M>::fill(std::uint64_t low, std::uint64_t high) {
  low_ = low;
  high_ = std::max(low, high);
  // One group more than the window spans, for the reads at its last numbers.
  groups_.assign((high_ - low_) / kGroupNumbers + 2, ClassPiGroup<M>{});
  if (high_ > low_) {
    PrimeIterator primes(std::max<std::uint64_t>(low_, 5), high_);
    for (std::uint64_t p = primes.nextPrime(); p < high_; p = primes.nextPrime()) {
      const int cls = M::classOf(p);
      markPrime<M>(groups_, (p - low_ - M::residueOf(cls)) / M::kModulus, cls);
    }
  }
  totals_ = sumBefore<M>(groups_);
}

#define PRIMECHECK_CLASS_PI_WINDOW(M) template class ClassPiWindow<M>;
PRIMECHECK_FOR_MODULI(PRIMECHECK_CLASS_PI_WINDOW)
#undef PRIMECHECK_CLASS_PI_WINDOW

}  // namespace series::count
