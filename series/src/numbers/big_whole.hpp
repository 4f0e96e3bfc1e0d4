// BigWhole: a signed whole number of fixed width (384 bits, two's complement) for the series
// past 2^64. It holds X, Q = 18·X + A and the count N of every range whose Q stays below
// 10^100 (about 2^333), with room for the products met while reading a bound. Fixed limbs, no
// allocation: the sieve and the series listing form millions of them.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "series/whole_number.hpp"

namespace series {

class BigWhole {
 public:
  static constexpr int kLimbs = 6;
  using Limbs = std::array<std::uint64_t, kLimbs>;  // least significant first

  constexpr BigWhole() = default;
  explicit constexpr BigWhole(WholeNumber value) {
    __extension__ typedef unsigned __int128 Wide;
    const auto bits = static_cast<Wide>(value);
    limbs_[0] = static_cast<std::uint64_t>(bits);
    limbs_[1] = static_cast<std::uint64_t>(bits >> 64);
    const std::uint64_t fill = value < 0 ? ~std::uint64_t{0} : 0;
    for (int i = 2; i < kLimbs; ++i) limbs_[i] = fill;
  }
  static constexpr BigWhole fromLimbs(const Limbs& limbs) {
    BigWhole value;
    value.limbs_ = limbs;
    return value;
  }
  // 10^exponent, exponent ≤ 115.
  static BigWhole powerOfTen(int exponent);

  const Limbs& limbs() const { return limbs_; }
  bool isNegative() const { return static_cast<std::int64_t>(limbs_[kLimbs - 1]) < 0; }
  bool isZero() const;
  // Whether the value lies in the range of WholeNumber, and the value there.
  bool fitsWholeNumber() const;
  WholeNumber toWholeNumber() const;
  // The number of significant bits of a value ≥ 0 (0 for 0).
  int bitWidth() const;

  BigWhole& operator+=(const BigWhole& other);
  BigWhole& operator-=(const BigWhole& other);
  BigWhole operator-() const;
  // Multiplies by a factor; the product must fit.
  BigWhole& operator*=(std::uint64_t factor);
  // For a value ≥ 0: divides by divisor ≥ 1 and returns the remainder.
  std::uint64_t divideWithRemainder(std::uint64_t divisor);
  // For a value ≥ 0: the remainder modulo divisor ≥ 1.
  std::uint64_t remainder(std::uint64_t divisor) const;

  friend BigWhole operator+(BigWhole a, const BigWhole& b) { return a += b; }
  friend BigWhole operator-(BigWhole a, const BigWhole& b) { return a -= b; }
  friend BigWhole operator*(BigWhole a, std::uint64_t factor) { return a *= factor; }
  friend bool operator==(const BigWhole&, const BigWhole&) = default;
  friend std::strong_ordering operator<=>(const BigWhole& a, const BigWhole& b);

 private:
  Limbs limbs_{};
};

// All decimal digits, a hyphen-minus in front when negative, as wholeNumberText.
std::string bigWholeText(BigWhole value);

}  // namespace series
