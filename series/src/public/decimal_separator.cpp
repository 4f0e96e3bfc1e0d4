#include "series/decimal_separator.hpp"

namespace series {

bool isUsableDecimalSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  // Visible ASCII only: the blank, control characters and non-ASCII bytes are out.
  if (code <= 0x20 || code >= 0x7F) return false;
  if (c >= '0' && c <= '9') return false;
  return c != '+' && c != '-' && c != 'E' && c != 'e';
}

char decimalSeparatorFromLocale(std::string_view localePoint) {
  if (localePoint.size() == 1 && isUsableDecimalSeparator(localePoint[0])) return localePoint[0];
  return '.';
}

}  // namespace series
