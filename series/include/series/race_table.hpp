// The race's counts as comma-separated values, one row per x: the header "x,1,5,7,11,13,17",
// then x and π(x; 18, a) for the six classes (or the classes mod another q), every number written
// in full. The command line's
// table and the window's saved numbers are the same text.
#pragma once

#include <span>
#include <string>

#include "series/residue_class.hpp"
#include "series/whole_number.hpp"

namespace series {

std::string raceTableHeader();                                             // without a line end
std::string raceTableRow(WholeNumber x, const WideResidueCounts& counts);  // without a line end

// The same mod q: the header "x," and the residues coprime to q ascending, a row x and their
// counts in that order (race_counts.hpp's RaceCounts).
std::string raceTableHeader(unsigned q);
std::string raceTableRow(WholeNumber x, std::span<const WideCount> counts);

}  // namespace series
