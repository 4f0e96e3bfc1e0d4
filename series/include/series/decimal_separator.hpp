// The decimal separator's rule, the same in every front end: a character that can never be read
// as part of a number, so that number text stays readable and input reading unambiguous.
#pragma once

#include <string_view>

namespace series {

// False for the digits, '+', '-', 'E', 'e', the blank, every control character and every byte
// outside ASCII; true for the other visible ASCII characters.
bool isUsableDecimalSeparator(char c);

// The separator to use for a locale whose decimal point is localePoint, as the system spells it:
// that point when it is one usable character, otherwise the full stop.
char decimalSeparatorFromLocale(std::string_view localePoint);

}  // namespace series
