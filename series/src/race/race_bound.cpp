// The race's x through the bounds' own reading (protocol/input_reading), which gives the same
// numbers and messages as the start and end boxes; only a sign is refused on top.
#include "series/race_bound.hpp"

#include <string>

#include "count/plan/tuning.hpp"
#include "numbers/big_whole.hpp"
#include "protocol/input_reading.hpp"
#include "series/errors.hpp"
#include "series/shown_text.hpp"

namespace series {

static_assert(static_cast<count::UInt128>(kRaceLimit) == count::kWideCountLimit,
              "the race reaches exactly as far as the count");

WholeNumber readRaceBound(std::string_view text, char decimalSeparator) {
  // An empty box means a default to the bounds; here it means nothing, like any other non-number.
  if (text.empty()) throw EConvertError("'' is not a valid floating point value");
  const BigWhole value = readBound(text, decimalSeparator, 0, 1);
  if (value.isNegative()) throw EConvertError("'" + shownText(text) + "' is negative");
  if (!value.fitsWholeNumber() || value.toWholeNumber() >= kRaceLimit)
    throw EConvertError("'" + shownText(text) + "' is out of range");
  return value.toWholeNumber();
}

}  // namespace series
