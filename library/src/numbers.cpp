// Single numbers below 10^100. Below 2^64 the engine's own tests answer at once (Baillie-PSW has
// no exception there; rho splits composites). Past 2^64 a number coprime to 6 is the series' Q
// = A + 18·X for one X, and a run of that one X judges it as the protocol does: a prime with a
// certificate, a composite with its smallest divisor or its proven factors. The factors 2 and 3
// are taken out first, in decimal digits.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "numbers/baillie_psw.hpp"
#include "numbers/factorization.hpp"
#include "primecheck/primecheck.hpp"
#include "runs.hpp"

namespace primecheck {

std::string decimalText(uint128 value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

namespace {

constexpr std::size_t kMostDigits = 100;  // n < 10^100

// n's digits without leading zeros ("0" for zero); std::invalid_argument for other text.
std::string wholeDigits(std::string_view n) {
  if (n.empty() || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw std::invalid_argument("'" + std::string(n) + "' is not a whole number ≥ 0");
  const auto first = n.find_first_not_of('0');
  if (first == std::string_view::npos) return "0";
  std::string digits(n.substr(first));
  if (digits.size() > kMostDigits)
    throw std::invalid_argument("'" + std::string(n) + "' is not below 10^100");
  return digits;
}

bool fitsIn64(const std::string& digits, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc{} && end == digits.data() + digits.size();
}

// digits / divisor, the remainder in remainder.
std::string dividedBy(const std::string& digits, unsigned divisor, unsigned& remainder) {
  std::string quotient;
  remainder = 0;
  for (const char digit : digits) {
    const unsigned part = remainder * 10 + static_cast<unsigned>(digit - '0');
    quotient.push_back(static_cast<char>('0' + part / divisor));
    remainder = part % divisor;
  }
  const auto first = quotient.find_first_not_of('0');
  return first == std::string::npos ? "0" : quotient.substr(first);
}

unsigned remainderOf(const std::string& digits, unsigned divisor) {
  unsigned remainder = 0;
  dividedBy(digits, divisor, remainder);
  return remainder;
}

// The one record of a run over the Q = digits, which is past 2^64 and coprime to 6.
SeriesRecord judgedBySeries(const std::string& digits, SeriesMode mode, const Control& control) {
  unsigned residue = 0;
  const std::string x = dividedBy(digits, 18, residue);
  SeriesRecord judged;
  detail::runRecords(
      SeriesRun{x, x, static_cast<int>(residue)}, mode,
      [&](const SeriesRecord& record) { judged = record; }, control);
  if (judged.q != digits) throw std::logic_error("the run judged " + judged.q + ", not " + digits);
  return judged;
}

// Adds "5^2*7" to factors.
void addFactorText(const std::string& text, std::map<std::string, unsigned>& factors) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('*', at), text.size());
    const std::string_view factor(text.data() + at, end - at);
    const std::size_t power = factor.find('^');
    unsigned exponent = 1;
    if (power != std::string_view::npos)
      std::from_chars(factor.data() + power + 1, factor.data() + factor.size(), exponent);
    factors[std::string(factor.substr(0, power))] += exponent;
    at = end + 1;
  }
}

bool lessAsNumbers(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

bool isPrime(std::string_view n, const Control& control) {
  const std::string digits = wholeDigits(n);
  std::uint64_t small = 0;
  if (fitsIn64(digits, small)) return series::isPrime(small);
  if (remainderOf(digits, 6) % 2 == 0 || remainderOf(digits, 3) == 0) return false;
  return judgedBySeries(digits, SeriesMode::Plain, control).verdict == "prime";
}

std::string smallestDivisor(std::string_view n, const Control& control) {
  const std::string digits = wholeDigits(n);
  std::uint64_t small = 0;
  if (fitsIn64(digits, small)) {
    if (small < 2) throw std::invalid_argument("'" + std::string(n) + "' has no divisor above 1");
    return std::to_string(series::smallestPrimeFactor(small));
  }
  if (remainderOf(digits, 2) == 0) return "2";
  if (remainderOf(digits, 3) == 0) return "3";
  const SeriesRecord judged = judgedBySeries(digits, SeriesMode::Plain, control);
  return judged.verdict == "prime" ? digits : judged.divisor;
}

std::vector<std::pair<std::string, unsigned>> factor(std::string_view n, const Control& control) {
  std::string digits = wholeDigits(n);
  if (digits == "0") throw std::invalid_argument("0 has no factorisation into primes");
  std::map<std::string, unsigned> factors;
  for (const unsigned prime : {2u, 3u}) {
    for (unsigned remainder = 0;;) {
      std::string quotient = dividedBy(digits, prime, remainder);
      if (remainder != 0 || digits == "0") break;
      ++factors[std::to_string(prime)];
      digits = std::move(quotient);
    }
  }
  std::uint64_t small = 0;
  if (fitsIn64(digits, small)) {
    series::PrimeFactors found;
    if (small > 1) series::factorize(small, found);
    for (int i = 0; i < found.count; ++i) ++factors[std::to_string(found.primes[i])];
  } else {
    const SeriesRecord judged = judgedBySeries(digits, SeriesMode::Factors, control);
    if (judged.verdict == "prime")
      ++factors[digits];
    else
      addFactorText(judged.factors, factors);
  }
  std::vector<std::pair<std::string, unsigned>> ascending(factors.begin(), factors.end());
  std::sort(ascending.begin(), ascending.end(),
            [](const auto& a, const auto& b) { return lessAsNumbers(a.first, b.first); });
  return ascending;
}

}  // namespace primecheck
