// The race table's text: decimal digits of each count, in the order of kSeriesResidues.
#include "series/race_table.hpp"

#include "series/race_modulus.hpp"

namespace series {

std::string raceTableHeader() {
  std::string header = "x";
  for (unsigned residue : kSeriesResidues) header.append(",").append(std::to_string(residue));
  return header;
}

std::string raceTableRow(WholeNumber x, const WideResidueCounts& counts) {
  return raceTableRow(x, std::span<const WideCount>(counts));
}

std::string raceTableHeader(unsigned q) {
  std::string header = "x";
  for (unsigned residue : residuesCoprimeTo(q)) header.append(",").append(std::to_string(residue));
  return header;
}

std::string raceTableRow(WholeNumber x, std::span<const WideCount> counts) {
  std::string row = wholeNumberText(x);
  // A count is below x < 2^127, so it keeps its value as a WholeNumber.
  for (WideCount count : counts)
    row.append(",").append(wholeNumberText(static_cast<WholeNumber>(count)));
  return row;
}

}  // namespace series
