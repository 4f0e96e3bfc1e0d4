// The one statement of what a count costs, which the docs refer to. One class: 0.01 s +
// 0.75·10^-10 s · x^(2/3) on two threads, within about 10% from 10^15 on and 50% below
// (x = 2^64 − 1 gives 8.7 minutes). Several classes: every leaf costs one φ per class, but the
// classes' reads are summed together, so all of them (six mod 18) cost about 1.1 times one with
// the wide reads (AVX-512 VPOPCNTDQ) and 1.6 times without; fewer classes in between.
#include "count/plan/count_costs.hpp"

#include <cmath>

#include "count/tables/class_count_sums.hpp"

namespace series::count {

double countSeconds(WholeNumber x, int classCount) {
  const double oneClass = 0.01 + 0.75e-10 * std::pow(static_cast<double>(x), 2.0 / 3.0);
  if (classCount <= 1) return oneClass;
  const double sixClasses = wideReadsAvailable() ? 1.1 : 1.6;
  return oneClass * (1.0 + (sixClasses - 1.0) * (classCount - 1) / 5.0);
}

}  // namespace series::count
