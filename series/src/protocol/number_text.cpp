// Number text. The 18 leading digits come from printf's exactly rounded conversion (so g is
// the exactly rounded value); only the 16th of them decides the rounding to 15 digits.
#include "protocol/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace series {

std::string numberText(Extended value, char decimalSeparator) {
  if (value == 0) return "0";

  // "d.ddddddddddddddddde±x": 18 significant digits, |v| = 0.d1…d18 · 10^E with E = x + 1.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(value));
  std::string digits;
  const char* p = buffer;
  // The C library writes the locale's decimal point; only the digits matter here.
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  int exponent = std::atoi(p + 1) + 1;

  // Keep 15 digits, rounding up when the 16th is 5 or more.
  const bool roundUp = digits[15] >= '5';
  digits.resize(15);
  if (roundUp) {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.assign(1, '1');
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  std::string text;
  if (value < 0) text.push_back('-');
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      text.push_back('0');
      text.push_back(decimalSeparator);
      text.append(static_cast<std::size_t>(-exponent), '0');
      text += digits;
    } else {
      for (int i = 0; i < exponent; ++i) text.push_back(i < n ? digits[i] : '0');
      if (n > exponent) {
        text.push_back(decimalSeparator);
        text.append(digits, static_cast<std::size_t>(exponent));
      }
    }
  } else {
    text.push_back(digits[0]);
    if (n > 1) {
      text.push_back(decimalSeparator);
      text.append(digits, 1);
    }
    text.push_back('E');
    text += std::to_string(exponent - 1);
  }
  return text;
}

}  // namespace series
