// The race's counts as comma-separated values, one row per x: the header "x,1,5,7,11,13,17",
// then x and π(x; 18, a) for the six classes, every number written in full. The command line's
// table and the window's saved numbers are the same text.
#pragma once

#include <string>

#include "series/residue_class.hpp"
#include "series/whole_number.hpp"

namespace series {

std::string raceTableHeader();                                             // without a line end
std::string raceTableRow(WholeNumber x, const WideResidueCounts& counts);  // without a line end

}  // namespace series
