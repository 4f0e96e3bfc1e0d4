// Fuzzes input reading with any bytes and any one-byte separator. Checks, against readers
// written independently here: the text is accepted exactly when it matches the number grammar
// (and its value is finite), and up to 19 significant digits with a power of ten of magnitude
// at most 27 it has the correctly rounded value (glibc's strtold rounds correctly).
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/input_reading.hpp"

namespace {

struct GrammarMatch {
  std::string normalized;  // for strtold: full stop as separator, no blanks, exponent explicit
  int significantDigits = 0;
  long powerOfTen = 0;  // exponent minus fraction digits
};

bool digit(char c) { return c >= '0' && c <= '9'; }

// The grammar, spelled out differently from the reader: scan into pieces, then judge them.
std::optional<GrammarMatch> matchGrammar(std::string_view text, char separator) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::nullopt;
  std::size_t end = text.find_last_not_of(' ') + 1;
  std::string_view body = text.substr(begin, end - begin);

  GrammarMatch match;
  std::size_t i = 0;
  if (body[i] == '+' || body[i] == '-') match.normalized.push_back(body[i++]);
  std::string mantissa;
  std::size_t wholeDigits = 0;
  while (i < body.size() && digit(body[i])) mantissa.push_back(body[i++]), ++wholeDigits;
  bool separatorSeen = false;
  if (i < body.size() && body[i] == separator) {
    separatorSeen = true;
    ++i;
    while (i < body.size() && digit(body[i])) mantissa.push_back(body[i++]);
  }
  if (mantissa.empty() && !separatorSeen) return std::nullopt;
  if (mantissa.empty()) mantissa.push_back('0');  // not = "0": GCC 12 -Wrestrict misfires
  const long fractionDigits = static_cast<long>(mantissa.size()) - static_cast<long>(wholeDigits);

  long exponent = 0;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    std::string exponentDigits;
    while (i < body.size() && digit(body[i])) exponentDigits.push_back(body[i++]);
    // Digits are taken while the value read so far is below 500: every digit but the last
    // must leave it there.
    long prefix = 0;
    for (std::size_t j = 0; j + 1 < exponentDigits.size(); ++j) {
      prefix = prefix * 10 + (exponentDigits[j] - '0');
      if (prefix >= 500) return std::nullopt;
    }
    if (!exponentDigits.empty()) exponent = prefix * 10 + (exponentDigits.back() - '0');
    if (negative) exponent = -exponent;
  }
  if (i != body.size()) return std::nullopt;

  const std::size_t firstNonZero = mantissa.find_first_not_of('0');
  match.significantDigits =
      firstNonZero == std::string::npos ? 0 : static_cast<int>(mantissa.size() - firstNonZero);
  match.powerOfTen = exponent - fractionDigits;
  match.normalized += mantissa + "e" + std::to_string(match.powerOfTen);
  return match;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char separator = static_cast<char>(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::optional<series::Extended> value = series::tryReadNumber(text, separator);
  // A separator that is itself a digit, sign, blank or E makes the grammar ambiguous; the
  // reader must only not crash.
  if (digit(separator) || separator == '+' || separator == '-' || separator == ' ' ||
      separator == 'e' || separator == 'E') {
    return 0;
  }
  const std::optional<GrammarMatch> match = matchGrammar(text, separator);
  if (!match) {
    if (value) std::abort();  // accepted outside the grammar
    return 0;
  }
  errno = 0;
  const long double reference = std::strtold(match->normalized.c_str(), nullptr);
  const bool nearTheTop = std::fabs(reference) >= LDBL_MAX / 4;
  if (!value) {
    // Refused although it matches: only an overflow may do that.
    if (!nearTheTop && match->significantDigits <= 4900) std::abort();
    return 0;
  }
  if (!std::isfinite(*value)) std::abort();
  if (std::isinf(reference) && std::fabs(*value) < LDBL_MAX / 4) std::abort();
  if (match->significantDigits <= 19 && std::labs(match->powerOfTen) <= 27 && *value != reference) {
    std::abort();
  }
  return 0;
}
