// The progress a run tells its observer, handled numbers of the total N. The observer takes
// 128-bit counts; a range past them (N up to 10^100 / 18) is told at a scale that fits, which
// keeps the done fraction.
#pragma once

#include "numbers/big_whole.hpp"
#include "series/calculation_run.hpp"

namespace series {

void tellProgress(RunObserver* observer, const BigWhole& handled, const BigWhole& total);

}  // namespace series
