// Decimal text of a 128-bit integer; the standard library has no to_chars for __int128.
#include "series/whole_number.hpp"

#include <algorithm>

namespace series {

std::string wholeNumberText(WholeNumber value) {
  __extension__ typedef unsigned __int128 Magnitude;
  const bool negative = value < 0;
  // Negating in the unsigned type keeps the most negative value defined.
  Magnitude magnitude = negative ? -static_cast<Magnitude>(value) : static_cast<Magnitude>(value);
  std::string text;
  do {
    text.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) text.push_back('-');
  std::reverse(text.begin(), text.end());
  return text;
}

}  // namespace series
