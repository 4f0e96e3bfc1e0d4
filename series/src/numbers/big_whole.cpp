// BigWhole arithmetic, limb by limb with 128-bit intermediates.
#include "numbers/big_whole.hpp"

#include <algorithm>
#include <bit>

namespace series {
namespace {

// Limbs are treated as one two's complement number, and each carry or remainder moves between
// neighbouring limbs in a 128-bit intermediate. Sums, negation and products wrap modulo 2^384 and
// ignore the sign, so subtraction is negation plus addition. Division reads the limbs as unsigned
// and needs a value ≥ 0, which is why the text conversion negates first and then peels digits off
// the magnitude.
__extension__ typedef unsigned __int128 Wide;

}  // namespace

BigWhole BigWhole::powerOfTen(int exponent) {
  BigWhole value(1);
  // 10^19 is the largest power of ten that fits a 64-bit factor, so exponent 40 takes two big
  // steps and two by ten.
  for (; exponent >= 19; exponent -= 19) value *= 10000000000000000000ull;
  for (; exponent > 0; --exponent) value *= 10;
  return value;
}

bool BigWhole::isZero() const {
  return std::all_of(limbs_.begin(), limbs_.end(), [](std::uint64_t limb) { return limb == 0; });
}

bool BigWhole::fitsWholeNumber() const {
  // Every limb above the second repeats the sign bit of the second.
  const std::uint64_t fill = static_cast<std::int64_t>(limbs_[1]) < 0 ? ~std::uint64_t{0} : 0;
  return std::all_of(limbs_.begin() + 2, limbs_.end(),
                     [fill](std::uint64_t limb) { return limb == fill; });
}

WholeNumber BigWhole::toWholeNumber() const {
  // Higher limbs are dropped unchecked, so the result equals the value only when fitsWholeNumber()
  // holds.
  return static_cast<WholeNumber>((static_cast<Wide>(limbs_[1]) << 64) | limbs_[0]);
}

int BigWhole::bitWidth() const {
  for (int i = kLimbs - 1; i >= 0; --i) {
    if (limbs_[i] != 0) return 64 * i + static_cast<int>(std::bit_width(limbs_[i]));
  }
  return 0;
}

BigWhole& BigWhole::operator+=(const BigWhole& other) {
  Wide carry = 0;
  for (int i = 0; i < kLimbs; ++i) {
    // Two limbs and a carry of at most 1 stay below 2^65. The carry out of the top limb is
    // dropped, as adding a negative value requires.
    carry += static_cast<Wide>(limbs_[i]) + other.limbs_[i];
    limbs_[i] = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  return *this;
}

BigWhole& BigWhole::operator-=(const BigWhole& other) { return *this += -other; }

BigWhole BigWhole::operator-() const {
  BigWhole negated;
  for (int i = 0; i < kLimbs; ++i) negated.limbs_[i] = ~limbs_[i];
  return negated += BigWhole(1);
}

BigWhole& BigWhole::operator*=(std::uint64_t factor) {
  // Two's complement: the low 384 bits of the product are the same for either sign.
  Wide carry = 0;
  for (int i = 0; i < kLimbs; ++i) {
    carry += static_cast<Wide>(limbs_[i]) * factor;
    limbs_[i] = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  return *this;
}

std::uint64_t BigWhole::divideWithRemainder(std::uint64_t divisor) {
  Wide rest = 0;
  for (int i = kLimbs - 1; i >= 0; --i) {
    // rest stays below divisor, so each partial quotient fits one limb; this needs the most
    // significant limb first.
    rest = (rest << 64) | limbs_[i];
    limbs_[i] = static_cast<std::uint64_t>(rest / divisor);
    rest %= divisor;
  }
  return static_cast<std::uint64_t>(rest);
}

std::uint64_t BigWhole::remainder(std::uint64_t divisor) const {
  Wide rest = 0;
  for (int i = kLimbs - 1; i >= 0; --i) rest = ((rest << 64) | limbs_[i]) % divisor;
  return static_cast<std::uint64_t>(rest);
}

std::strong_ordering operator<=>(const BigWhole& a, const BigWhole& b) {
  if (a.isNegative() != b.isNegative()) {
    return a.isNegative() ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // Same sign: two's complement words compare as unsigned, most significant first.
  for (int i = BigWhole::kLimbs - 1; i >= 0; --i) {
    if (a.limbs()[i] != b.limbs()[i]) return a.limbs()[i] <=> b.limbs()[i];
  }
  return std::strong_ordering::equal;
}

std::string bigWholeText(BigWhole value) {
  const bool negative = value.isNegative();
  if (negative) value = -value;
  // Nineteen digits at a time.
  constexpr std::uint64_t kChunk = 10000000000000000000ull;
  std::string text;
  do {
    std::uint64_t chunk = value.divideWithRemainder(kChunk);
    const bool last = value.isZero();
    // Inner chunks keep their leading zeros, the last one stops at its top digit, and i == 0 lets
    // zero print as 0. For 10^19 + 5 the first chunk gives 5 and eighteen zeros, the last a single
    // 1.
    for (int i = 0; i < 19 && (!last || chunk != 0 || i == 0); ++i) {
      text.push_back(static_cast<char>('0' + chunk % 10));
      chunk /= 10;
    }
  } while (!value.isZero());
  if (negative) text.push_back('-');
  std::reverse(text.begin(), text.end());
  return text;
}

}  // namespace series
