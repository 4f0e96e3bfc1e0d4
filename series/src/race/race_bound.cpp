// The race's x through the bounds' own reading (protocol/input_reading), which gives the same
// numbers and messages as the start and end boxes; only a sign is refused on top.
#include "series/race_bound.hpp"

#include <string>

#include "numbers/big_whole.hpp"
#include "protocol/input_reading.hpp"
#include "series/errors.hpp"
#include "series/shown_text.hpp"

namespace series {

std::uint64_t readRaceBound(std::string_view text, char decimalSeparator) {
  // An empty box means a default to the bounds; here it means nothing, like any other non-number.
  if (text.empty()) throw EConvertError("'' is not a valid floating point value");
  const BigWhole value = readBound(text, decimalSeparator, 0, 1);
  if (value.isNegative()) throw EConvertError("'" + shownText(text) + "' is negative");
  // The counts run to 2^64 − 1, while the bounds of a run reach further.
  if (!value.fitsWholeNumber() || value.toWholeNumber() >= kTwoTo64)
    throw EConvertError("'" + shownText(text) + "' is out of range");
  return static_cast<std::uint64_t>(value.toWholeNumber());
}

}  // namespace series
