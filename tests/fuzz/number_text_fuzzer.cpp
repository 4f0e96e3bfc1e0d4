// Fuzzes number text with any finite Extended value (its ten bytes as given). Checks: at most
// 15 significant digits; the text reads back within half a unit of its 15th digit; scientific
// form exactly outside 0.0001 ≤ |v| < 10^15; no trailing zero after the separator.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "protocol/input_reading.hpp"
#include "protocol/number_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  // Arithmetic only makes canonical encodings: the explicit integer bit (bit 63) is set
  // exactly when the biased exponent is not 0. Pseudo-denormals and unnormals are skipped.
  const bool integerBit = data[7] & 0x80;
  const bool exponentZero = data[8] == 0 && (data[9] & 0x7F) == 0;
  if (integerBit == exponentZero) return 0;
  long double value = 0;
  std::memcpy(&value, data, 10);
  if (!std::isfinite(value)) return 0;

  const std::string text = series::numberText(value, '.');
  const std::size_t exponentAt = text.find('E');
  const std::string mantissa = text.substr(0, exponentAt);

  std::string digits;
  for (char c : mantissa) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero != std::string::npos && digits.size() - firstNonZero > 15) std::abort();
  if (mantissa.find('.') != std::string::npos && mantissa.back() == '0') std::abort();
  if (mantissa.find('.') != std::string::npos && mantissa.back() == '.') std::abort();
  if (text.find('+') != std::string::npos) std::abort();

  const auto readBack = series::tryReadNumber(text, '.');
  if (!readBack) std::abort();
  if (value == 0) {
    if (text != "0") std::abort();
    return 0;
  }
  // Half a unit of the 15th digit of |value|, with room for the reader's own rounding.
  const long double magnitude = std::fabs(value);
  const int e = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  const long double unit = std::pow(10.0L, static_cast<long double>(e - 15));
  if (std::fabs(*readBack - value) > 0.5L * unit * (1 + 1e-3L) + magnitude * 1e-17L +
                                         2 * std::numeric_limits<long double>::denorm_min()) {
    std::abort();
  }

  const long double shown = std::fabs(*readBack);
  const bool fixed = shown >= std::strtold("1e-4", nullptr) && shown < 1e15L;
  if (fixed == (exponentAt != std::string::npos)) std::abort();
  return 0;
}
