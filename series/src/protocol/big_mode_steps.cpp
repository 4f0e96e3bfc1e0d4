/*
 * Turns exact answers about Q into report lines and a prime-like verdict. An absent factor, zero
 * in plain mode or an empty list in factor mode, means prime and returns true. Text is built only
 * for the detailed report, so the verdict never depends on the style.
 */
#include "protocol/big_mode_steps.hpp"

#include <string>
#include <vector>

#include "protocol/report_texts.hpp"

namespace series {

BigWhole exactQuotient(const BigWhole& q, const BigWhole& d) {
  // The fit test must come first; below 2^64 the cast then loses no bits.
  if (d.fitsWholeNumber() && d.toWholeNumber() < kTwoTo64) {
    BigWhole quotient = q;
    quotient.divideWithRemainder(static_cast<std::uint64_t>(d.toWholeNumber()));
    return quotient;
  }
  // A divisor past 2^64: binary long division over d, 2d, 4d, … up to q.
  std::vector<BigWhole> multiples;
  for (BigWhole multiple = d; !(q < multiple); multiple *= 2) multiples.push_back(multiple);
  BigWhole quotient;
  BigWhole rest = q;
  // Before each pass rest is below twice the multiple, so one subtraction is enough. For q = 11d
  // the multiples 8d, 4d, 2d, d give bits 1, 0, 1, 1, and quotient runs 1, 2, 5, 11.
  for (auto multiple = multiples.rbegin(); multiple != multiples.rend(); ++multiple) {
    quotient *= 2;
    if (!(rest < *multiple)) {
      rest -= *multiple;
      quotient += BigWhole(1);
    }
  }
  return quotient;
}

bool bigPlainModeStep(const BigWhole& q, const BigWhole& smallestFactor, const ReportStyle& style,
                      ReportLines& report) {
  if (smallestFactor.isZero()) {
    if (style.detailedReport) report.add({texts::kNumber, bigWholeText(q), texts::kPrime});
    return true;
  }
  if (style.detailedReport) {
    report.add({texts::kNumber, bigWholeText(q), texts::kCompositeWithDivisors,
                bigWholeText(smallestFactor), texts::kAnd,
                bigWholeText(exactQuotient(q, smallestFactor))});
  }
  return false;
}

bool bigFactorModeStep(const BigWhole& q, std::span<const BigWhole> primeFactors,
                       const ReportStyle& style, ReportLines& report) {
  if (primeFactors.empty()) {
    if (style.detailedReport) {
      report.add({texts::kNumber, bigWholeText(q), texts::kPrimeInFactorMode});
    }
    return true;
  }
  if (!style.detailedReport) return false;
  std::string line;
  line.append(texts::kNumber).append(bigWholeText(q)).append(texts::kHasPrimeFactors);
  // The first split leaves the cofactor in slot 1, which later passes reduce to the largest
  // prime factor; the divisors they split off follow in ascending order.
  line.append(bigWholeText(primeFactors.back())).append(texts::kFactorGap);
  // The list is not empty here, so size() - 1 cannot wrap. Ascending 5 5 7 7 prints as 7 5 5 7.
  for (const BigWhole& factor : primeFactors.first(primeFactors.size() - 1)) {
    line.append(bigWholeText(factor)).append(texts::kFactorGap);
  }
  report.add({line});
  return false;
}

}  // namespace series
