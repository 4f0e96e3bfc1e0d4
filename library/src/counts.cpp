// Prime counts in residue classes: the engine's sublinear count, one class of the series' step
// 18 on its own (as the command line's count-only runs take it), every other case from all the
// classes mod q at once.
#include <numeric>
#include <stdexcept>
#include <string>

#include "control_observers.hpp"
#include "count/residue_prime_count.hpp"
#include "primecheck/primecheck.hpp"
#include "series/race_modulus.hpp"
#include "series/residue_class.hpp"

namespace primecheck {

namespace {

void checkCountArguments(uint128 x, unsigned q) {
  if (!isCountedModulus(q))
    throw std::invalid_argument("the modulus " + std::to_string(q) +
                                " is not one of 1, 2, 3, 4, 6, 8, 9, 12, 18, 24");
  if (x >= kCountLimit) throw std::invalid_argument("x must be below 10^22");
}

}  // namespace

std::string version() { return PRIMECHECK_VERSION; }

bool isCountedModulus(unsigned q) { return q != 0 && (18 % q == 0 || 24 % q == 0); }

std::vector<uint128> primeCounts(uint128 x, unsigned q, const Control& control) {
  checkCountArguments(x, q);
  detail::ControlObserver observer(control);
  return detail::valueOrStopped(series::primeCountsModuloWide(x, q, control.threads, &observer));
}

uint128 primeCount(uint128 x, unsigned q, unsigned a, const Control& control) {
  checkCountArguments(x, q);
  if (a >= q)
    throw std::invalid_argument("the residue " + std::to_string(a) + " is not below the modulus " +
                                std::to_string(q));
  const auto cls = series::ResidueClass::ofResidue(a);
  if (q == series::kSeriesStep && cls && x <= ~std::uint64_t{0}) {
    detail::ControlObserver observer(control);
    return detail::valueOrStopped(
        series::primeCountInClass(static_cast<std::uint64_t>(x), *cls, control.threads, &observer));
  }
  return primeCounts(x, q, control)[a];
}

}  // namespace primecheck
