// Input reading: the texts of the start and end boxes to numbers. Grammar: blanks, an optional
// sign, digits with an optional fraction after the decimal separator, an optional exponent
// (E or e, sign, digits; taking stops once it reaches 500), blanks. Tabs are not blanks.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "numbers/extended.hpp"
#include "series/whole_number.hpp"

namespace series {

// The value of text, or nothing when it is not a number (or overflows the Extended range).
// Up to 19 significant digits with a power of ten of magnitude ≤ 27 give the correctly
// rounded value. When refused, *faultAt (if given) is the offset of the first character that
// does not fit the grammar (the text's size when it ended too soon), or npos when its value is
// out of range.
std::optional<Extended> tryReadNumber(std::string_view text, char decimalSeparator,
                                      std::size_t* faultAt = nullptr);

// As tryReadNumber; throws EConvertError "'<text>' is not a valid floating point value", the
// text as shownText shows it.
Extended readNumber(std::string_view text, char decimalSeparator);

// A bound of the series: an empty text gives emptyValue; otherwise the text must be a number
// (EConvertError as readNumber) of magnitude below 2^64 ("'<text>' is out of range").
Extended readBoundValue(std::string_view text, char decimalSeparator, WholeNumber emptyValue);

// As readBoundValue, and a whole number ("'<text>' is not a whole number").
WholeNumber readBound(std::string_view text, char decimalSeparator, WholeNumber emptyValue);

}  // namespace series
