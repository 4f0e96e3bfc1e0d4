// Input reading: the texts of the start and end boxes to numbers. Grammar: blanks, an optional
// sign, digits with an optional fraction after the decimal separator, an optional exponent
// (E or e, sign, digits; taking stops once it reaches 500), blanks. Tabs are not blanks.
// A text whose value is a whole number ("1e30", "2.5e1", forty digits) is read exactly as a
// bound; any other text is read in Extended.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "numbers/big_whole.hpp"
#include "numbers/extended.hpp"
#include "series/whole_number.hpp"

namespace series {

// A number text taken apart by the grammar.
struct NumberParts {
  bool negative = false;
  std::string_view wholeDigits;     // the digits before the separator, maybe none
  std::string_view fractionDigits;  // the digits after it, maybe none
  long exponent = 0;
};

// The parts of text, or nothing when it is not a number; *faultAt (if given) is then the
// offset of the first character that does not fit the grammar (the text's size when it ended
// too soon).
std::optional<NumberParts> tryParseNumber(std::string_view text, char decimalSeparator,
                                          std::size_t* faultAt = nullptr);

// The exact value of a number whose value is whole and has at most maxDigits digits; nothing
// when it is not whole; *tooLarge set (and nothing) when it is whole but longer.
std::optional<BigWhole> exactWholeValue(const NumberParts& parts, int maxDigits, bool* tooLarge);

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

// A bound of the series read in Extended: an empty text gives emptyValue; otherwise the text must
// be a number (EConvertError as readNumber) of magnitude below 2^64 ("'<text>' is out of range").
Extended readBoundValue(std::string_view text, char decimalSeparator, WholeNumber emptyValue);

// Whether a whole X lies in the range of bounds: its Q = 18·X + residue of magnitude below
// 10^100 where the engine checks numbers past 2^64, else |X| < 2^64.
bool isBoundInRange(const BigWhole& x, int residue);

// A bound as the series takes it: exact when the text's value is whole (or the text is empty,
// giving emptyValue), within isBoundInRange ("'<text>' is out of range"); otherwise its
// Extended value by readBoundValue.
struct SeriesBound {
  std::optional<BigWhole> whole;
  Extended value = 0;  // when not whole
};
SeriesBound readSeriesBound(std::string_view text, char decimalSeparator, WholeNumber emptyValue,
                            int residue);

// A series bound in Extended, for a series whose other bound is not whole and so walks X in
// Extended: a whole bound must then have magnitude below 2^64 ("'<text>' is out of range", text
// being the bound's own).
Extended seriesBoundInExtended(const SeriesBound& bound, std::string_view text);

// A bound of the check modes: as readSeriesBound, and a whole number as its text says
// ("'<text>' is not a whole number" when it is within the range of bounds, else out of range).
// In either, a text past the range whose value Extended cannot hold is no number ("'<text>' is
// not a valid floating point value"), like a text whose exponent has a digit left over.
BigWhole readBound(std::string_view text, char decimalSeparator, WholeNumber emptyValue,
                   int residue);

// A bound as a check takes it: readBound, and where the engine checks no number past 2^64, a
// bound whose Q reaches 2^64 is out of range too.
BigWhole readCheckBound(std::string_view text, char decimalSeparator, WholeNumber emptyValue,
                        int residue);

}  // namespace series
