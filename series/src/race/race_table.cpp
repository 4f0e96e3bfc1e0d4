// The race table's text: decimal digits of each count, in the order of kSeriesResidues.
#include "series/race_table.hpp"

namespace series {

std::string raceTableHeader() {
  std::string header = "x";
  for (unsigned residue : kSeriesResidues) header.append(",").append(std::to_string(residue));
  return header;
}

std::string raceTableRow(std::uint64_t x, const ResidueCounts& counts) {
  std::string row = std::to_string(x);
  for (std::uint64_t count : counts) row.append(",").append(std::to_string(count));
  return row;
}

}  // namespace series
