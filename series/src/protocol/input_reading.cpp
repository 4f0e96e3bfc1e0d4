// Input reading. In Extended the digits of whole part and fraction are built into one whole
// number (exact up to 19 digits), then scaled by one exact power of ten up to 10^27, so such
// texts are correctly rounded. Larger scales are correctly rounded powers from strtold, in steps
// that cannot overflow early. Whole values are read exactly from the digits.
#include "protocol/input_reading.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "series/errors.hpp"
#include "series/residue_class.hpp"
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

// Q stays below 10^100 past 2^64.
constexpr int kMostDigitsOfQ = 100;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

EConvertError notANumber(std::string_view text, std::size_t fault) {
  return EConvertError("'" + shownText(text, fault) + "' is not a valid floating point value");
}

EConvertError outOfRange(std::string_view text) {
  return EConvertError("'" + shownText(text) + "' is out of range");
}

// From 2^64 on, adding 1 no longer moves X in Extended.
bool isBelowTwoTo64(const BigWhole& x) { return BigWhole(-kTwoTo64) < x && x < BigWhole(kTwoTo64); }
bool isBelowTwoTo64(Extended x) { return std::fabs(x) < static_cast<Extended>(kTwoTo64); }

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

// The digits before the point of a number that is not whole, or nothing when they are more
// than maxDigits.
std::optional<BigWhole> wholePartOf(const NumberParts& parts, int maxDigits) {
  std::string digits;
  digits.append(parts.wholeDigits).append(parts.fractionDigits);
  // Not whole: its point falls within its digits, or before them.
  const long point = static_cast<long>(parts.wholeDigits.size()) + parts.exponent;
  const std::string_view whole =
      std::string_view(digits).substr(0, static_cast<std::size_t>(std::max(point, 0L)));
  const std::size_t leading = std::min(whole.find_first_not_of('0'), whole.size());
  if (static_cast<long>(whole.size() - leading) > maxDigits) return std::nullopt;
  BigWhole value;
  for (const char digit : whole.substr(leading)) {
    value = value * 10 + BigWhole(WholeNumber{digit - '0'});
  }
  return parts.negative ? -value : value;
}

// A whole value with more digits than any bound: out of range, unless Extended cannot hold it,
// which makes the text no number at all ("1E4999" as "1E5000").
[[noreturn]] void refuseTooLarge(std::string_view text, char decimalSeparator) {
  if (!tryReadNumber(text, decimalSeparator)) throw notANumber(text, std::string_view::npos);
  throw outOfRange(text);
}

}  // namespace

std::optional<NumberParts> tryParseNumber(std::string_view text, char decimalSeparator,
                                          std::size_t* faultAt) {
  const auto refuse = [&](std::size_t fault) {
    if (faultAt) *faultAt = fault;
    return std::nullopt;
  };
  NumberParts parts;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;

  if (i < n && (text[i] == '+' || text[i] == '-')) parts.negative = text[i++] == '-';

  const std::size_t wholeStart = i;
  while (i < n && isDigit(text[i])) ++i;
  parts.wholeDigits = text.substr(wholeStart, i - wholeStart);
  bool mantissaSeen = !parts.wholeDigits.empty();
  if (i < n && text[i] == decimalSeparator) {
    mantissaSeen = true;  // a lone separator is the number 0
    const std::size_t fractionStart = ++i;
    while (i < n && isDigit(text[i])) ++i;
    parts.fractionDigits = text.substr(fractionStart, i - fractionStart);
  }
  if (!mantissaSeen) return refuse(i);

  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    bool exponentNegative = false;
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
    // Taking stops at 500; a digit left over fails the end-of-text test below.
    for (; i < n && isDigit(text[i]) && parts.exponent < kExponentStop; ++i) {
      parts.exponent = parts.exponent * 10 + (text[i] - '0');
    }
    if (exponentNegative) parts.exponent = -parts.exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return refuse(i);
  return parts;
}

std::optional<Extended> tryReadNumber(std::string_view text, char decimalSeparator,
                                      std::size_t* faultAt) {
  const std::optional<NumberParts> parts = tryParseNumber(text, decimalSeparator, faultAt);
  if (!parts) return std::nullopt;
  Extended whole = 0;
  for (const char digit : parts->wholeDigits) whole = whole * 10 + (digit - '0');
  for (const char digit : parts->fractionDigits) whole = whole * 10 + (digit - '0');
  const long fractionDigits = static_cast<long>(parts->fractionDigits.size());

  // An infinite whole number (thousands of digits) stays infinite whatever the scale.
  Extended value = whole == 0 ? 0 : scaleByPowerOfTen(whole, parts->exponent - fractionDigits);
  if (!std::isfinite(value)) {
    if (faultAt) *faultAt = std::string_view::npos;  // out of range, no character at fault
    return std::nullopt;
  }
  return parts->negative ? -value : value;
}

std::optional<BigWhole> exactWholeValue(const NumberParts& parts, int maxDigits, bool* tooLarge) {
  *tooLarge = false;
  // The digits of whole part and fraction as one string of significant digits D, the value
  // being D · 10^scale.
  std::string digits;
  digits.append(parts.wholeDigits).append(parts.fractionDigits);
  const std::size_t leading = digits.find_first_not_of('0');
  if (leading == std::string::npos) return BigWhole();
  const std::size_t last = digits.find_last_not_of('0');
  const long trailingZeros = static_cast<long>(digits.size() - 1 - last);
  const long scale =
      parts.exponent - static_cast<long>(parts.fractionDigits.size()) + trailingZeros;
  if (scale < 0) return std::nullopt;  // a nonzero digit after the point
  const long significant = static_cast<long>(last - leading + 1);
  if (significant + scale > maxDigits) {
    *tooLarge = true;
    return std::nullopt;
  }
  BigWhole value;
  for (std::size_t i = leading; i <= last; ++i) {
    value = value * 10 + BigWhole(WholeNumber{digits[i] - '0'});
  }
  for (long k = 0; k < scale; ++k) value *= 10;
  return parts.negative ? -value : value;
}

Extended readNumber(std::string_view text, char decimalSeparator) {
  std::size_t fault = std::string_view::npos;
  if (auto value = tryReadNumber(text, decimalSeparator, &fault)) return *value;
  throw notANumber(text, fault);
}

Extended readBoundValue(std::string_view text, char decimalSeparator, WholeNumber emptyValue) {
  if (text.empty()) return static_cast<Extended>(emptyValue);
  const Extended value = readNumber(text, decimalSeparator);
  if (!isBelowTwoTo64(value)) throw outOfRange(text);
  return value;
}

bool isBoundInRange(const BigWhole& x, int residue) {
#if PRIMECHECK_BIG_NUMBERS
  static const BigWhole kLimit = BigWhole::powerOfTen(kMostDigitsOfQ);
  const BigWhole q = x * kSeriesStep + BigWhole(WholeNumber{residue});
  return q < kLimit && -kLimit < q;
#else
  (void)residue;
  return isBelowTwoTo64(x);
#endif
}

namespace {

// A bound's text read the same way for every mode: its parts, and its whole value when it is a
// whole number in range. A text that is no number, a whole number out of range and one too
// long to be a bound are refused here.
struct ParsedBound {
  NumberParts parts;
  std::optional<BigWhole> whole;
};
ParsedBound parseBound(std::string_view text, char decimalSeparator, int residue) {
  std::size_t fault = std::string_view::npos;
  const std::optional<NumberParts> parts = tryParseNumber(text, decimalSeparator, &fault);
  if (!parts) throw notANumber(text, fault);
  bool tooLarge = false;
  // A bound in range has fewer digits than Q's limit.
  if (auto whole = exactWholeValue(*parts, kMostDigitsOfQ, &tooLarge)) {
    if (!isBoundInRange(*whole, residue)) throw outOfRange(text);
    return {*parts, whole};
  }
  if (tooLarge) refuseTooLarge(text, decimalSeparator);
  return {*parts, std::nullopt};
}

}  // namespace

SeriesBound readSeriesBound(std::string_view text, char decimalSeparator, WholeNumber emptyValue,
                            int residue) {
  if (text.empty()) return {BigWhole(emptyValue)};
  const ParsedBound bound = parseBound(text, decimalSeparator, residue);
  if (bound.whole) return {bound.whole};
  return {std::nullopt, readBoundValue(text, decimalSeparator, emptyValue)};
}

Extended seriesBoundInExtended(const SeriesBound& bound, std::string_view text) {
  if (!bound.whole) return bound.value;
  if (!isBelowTwoTo64(*bound.whole)) throw outOfRange(text);
  return static_cast<Extended>(bound.whole->toWholeNumber());
}

BigWhole readBound(std::string_view text, char decimalSeparator, WholeNumber emptyValue,
                   int residue) {
  if (text.empty()) return BigWhole(emptyValue);
  const ParsedBound bound = parseBound(text, decimalSeparator, residue);
  if (bound.whole) return *bound.whole;
  // Judged from the text, not from a rounded value: "0.99999999999999999999999" is not whole,
  // though its Extended value is 1.
  if (const auto wholePart = wholePartOf(bound.parts, kMostDigitsOfQ);
      !wholePart || !isBoundInRange(*wholePart, residue))
    throw outOfRange(text);
  throw EConvertError("'" + shownText(text) + "' is not a whole number");
}

BigWhole readCheckBound(std::string_view text, char decimalSeparator, WholeNumber emptyValue,
                        int residue) {
  const BigWhole x = readBound(text, decimalSeparator, emptyValue, residue);
#if !PRIMECHECK_BIG_NUMBERS
  // Without the numbers past 2^64 a check ends below it: a bound whose Q reaches it is refused
  // at once, as one past the bounds' own range is, not when the run gets there.
  if (!(x * kSeriesStep + BigWhole(WholeNumber{residue}) < BigWhole(kTwoTo64)))
    throw outOfRange(text);
#endif
  return x;
}

}  // namespace series
