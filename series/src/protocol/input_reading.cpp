// Input reading. The digits of whole part and fraction are built into one whole number in
// Extended (exact up to 19 digits), then scaled by one exact power of ten up to 10^27, so such
// texts are correctly rounded. Larger scales are correctly rounded powers from strtold, in steps
// that cannot overflow early.
#include "protocol/input_reading.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "series/errors.hpp"
#include "series/shown_text.hpp"

namespace series {
namespace {

constexpr int kLargestExactPower = 27;  // 5^27 < 2^64, so 10^27 fits the significand

constexpr std::array<Extended, kLargestExactPower + 1> kExactPowersOfTen = [] {
  std::array<Extended, kLargestExactPower + 1> powers{};
  Extended power = 1;
  for (Extended& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

constexpr int kExponentStop = 500;
constexpr int kScaleStep = 4000;  // 10^4000 is finite in Extended

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 10^k rounded correctly. Beyond the exact table, strtold rounds correctly with glibc and with
// mingw-w64 alike, where powl on mingw-w64 can miss by a unit in the last place.
Extended powerOfTen(int k) {
  if (k <= kLargestExactPower) return kExactPowersOfTen[k];
  char text[16];
  std::snprintf(text, sizeof text, "1e%d", k);
  return std::strtold(text, nullptr);
}

// value · 10^k for a whole, nonzero value.
Extended scaleByPowerOfTen(Extended value, long k) {
  if (k >= 0) {
    // k < 5000 here; a power beyond the range only means the result overflows too.
    return k > kScaleStep
               ? value * powerOfTen(kScaleStep) * powerOfTen(static_cast<int>(k - kScaleStep))
               : value * powerOfTen(static_cast<int>(k));
  }
  // Long fractions can ask for 10^5000 and more: divide in steps so that a large whole part
  // is not lost to an infinite divisor.
  for (; k < -kScaleStep; k += kScaleStep) value /= powerOfTen(kScaleStep);
  return value / powerOfTen(static_cast<int>(-k));
}

}  // namespace

std::optional<Extended> tryReadNumber(std::string_view text, char decimalSeparator,
                                      std::size_t* faultAt) {
  std::size_t fault = std::string_view::npos;  // stays so for a value out of range
  const auto refuse = [&] {
    if (faultAt) *faultAt = fault;
    return std::nullopt;
  };
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  Extended whole = 0;
  bool mantissaSeen = false;
  long fractionDigits = 0;
  for (; i < n && isDigit(text[i]); ++i) {
    whole = whole * 10 + (text[i] - '0');
    mantissaSeen = true;
  }
  if (i < n && text[i] == decimalSeparator) {
    mantissaSeen = true;  // a lone separator is the number 0
    for (++i; i < n && isDigit(text[i]); ++i) {
      whole = whole * 10 + (text[i] - '0');
      ++fractionDigits;
    }
  }
  if (!mantissaSeen) {
    fault = i;
    return refuse();
  }

  long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    bool exponentNegative = false;
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
    // Taking stops at 500; a digit left over fails the end-of-text test below.
    for (; i < n && isDigit(text[i]) && exponent < kExponentStop; ++i) {
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponentNegative) exponent = -exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) {
    fault = i;
    return refuse();
  }

  // An infinite whole number (thousands of digits) stays infinite whatever the scale.
  Extended value = whole == 0 ? 0 : scaleByPowerOfTen(whole, exponent - fractionDigits);
  if (!std::isfinite(value)) return refuse();
  return negative ? -value : value;
}

Extended readNumber(std::string_view text, char decimalSeparator) {
  std::size_t fault = std::string_view::npos;
  if (auto value = tryReadNumber(text, decimalSeparator, &fault)) return *value;
  throw EConvertError("'" + shownText(text, fault) + "' is not a valid floating point value");
}

Extended readBoundValue(std::string_view text, char decimalSeparator, WholeNumber emptyValue) {
  if (text.empty()) return static_cast<Extended>(emptyValue);
  const Extended value = readNumber(text, decimalSeparator);
  // From 2^64 on, adding 1 no longer moves X.
  if (std::fabs(value) >= static_cast<Extended>(kTwoTo64)) {
    throw EConvertError("'" + shownText(text) + "' is out of range");
  }
  return value;
}

WholeNumber readBound(std::string_view text, char decimalSeparator, WholeNumber emptyValue) {
  const Extended value = readBoundValue(text, decimalSeparator, emptyValue);
  if (value != std::trunc(value)) {
    throw EConvertError("'" + shownText(text) + "' is not a whole number");
  }
  return static_cast<WholeNumber>(value);
}

}  // namespace series
