// The race's x through the bounds' own reading (protocol/input_reading), which gives the same
// numbers and messages as the start and end boxes; only a sign is refused on top.
#include "series/race_bound.hpp"

#include <string>

#include "protocol/input_reading.hpp"
#include "series/errors.hpp"
#include "series/shown_text.hpp"

namespace series {

std::uint64_t readRaceBound(std::string_view text, char decimalSeparator) {
  // An empty box means a default to the bounds; here it means nothing, like any other non-number.
  if (text.empty()) throw EConvertError("'' is not a valid floating point value");
  const WholeNumber value = readBound(text, decimalSeparator, 0);
  if (value < 0) throw EConvertError("'" + shownText(text) + "' is negative");
  return static_cast<std::uint64_t>(value);
}

}  // namespace series
