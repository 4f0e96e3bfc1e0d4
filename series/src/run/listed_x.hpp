// Whether the X of a run's numbers are whole: those of a series-only run whose first bound is
// not whole are not, though their Q may be (X = 1/3 gives Q = 7 with A = 1).
#pragma once

#include "series/calculation_run.hpp"

namespace series {

// Reads the bounds as the run does; throws as the run would on bounds it refuses.
bool listsWholeX(const RunInputs& inputs);

}  // namespace series
