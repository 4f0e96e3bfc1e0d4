// Arithmetic of the six residue classes mod 18 by class index (series/residue_class.hpp):
// products, inverses and quotients of classes, for the count's tables of six.
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>

#include "numbers/integer_sqrt.hpp"
#include "series/residue_class.hpp"

namespace series::count {

inline constexpr int kClassCount = kResidueClassCount;

// The types of x a count is built for: 64 bits, the fast path for every x below 2^64, and 128
// bits beyond. Only the quantities that grow with x take its type; the tables up to y and the
// sieve of [1, x/z] stay 64-bit.
using UInt128 = unsigned __int128;
template <typename X>
concept CountedX = std::same_as<X, std::uint64_t> || std::same_as<X, UInt128>;

// ⌊√x⌋ for either type of x.
inline std::uint64_t floorRootOf(std::uint64_t x) { return floorSquareRoot(x); }
inline std::uint64_t floorRootOf(UInt128 x) { return floorSquareRootWide(x); }

// The class index of n, −1 for n sharing a factor with 18.
inline constexpr int classOf(std::uint64_t n) { return ResidueClass::indexOfNumber(n); }

// The residue of the class of index cls.
inline constexpr std::uint64_t residueOf(int cls) { return kSeriesResidues[cls]; }

// kClassProduct[i][j]: index of the class of residueOf(i) · residueOf(j).
inline constexpr std::array<std::array<int, kClassCount>, kClassCount> kClassProduct = [] {
  std::array<std::array<int, kClassCount>, kClassCount> t{};
  for (int i = 0; i < kClassCount; ++i)
    for (int j = 0; j < kClassCount; ++j) t[i][j] = classOf(residueOf(i) * residueOf(j));
  return t;
}();

// kClassInverse[i]: index of the class c with c · residueOf(i) ≡ 1 (mod 18).
inline constexpr std::array<int, kClassCount> kClassInverse = [] {
  std::array<int, kClassCount> t{};
  for (int i = 0; i < kClassCount; ++i) t[i] = classOf(kInverseModStep[residueOf(i)]);
  return t;
}();

// kClassQuotient[c][n]: index of the class d with d · residueOf(n) ≡ residueOf(c) (mod 18),
// the class whose φ a leaf n adds to class c.
inline constexpr std::array<std::array<int, kClassCount>, kClassCount> kClassQuotient = [] {
  std::array<std::array<int, kClassCount>, kClassCount> t{};
  for (int c = 0; c < kClassCount; ++c)
    for (int n = 0; n < kClassCount; ++n) t[c][n] = kClassProduct[c][kClassInverse[n]];
  return t;
}();

// The classes a count is asked for, as indices in ascending order. Every leaf costs one φ per
// class in the list, so a count of one class does a sixth of the leaf work of all six.
class ClassList {
 public:
  explicit ClassList(ClassSet set) {
    for (int c = 0; c < kClassCount; ++c)
      if ((set >> c) & 1u) classes_[size_++] = c;
  }
  const int* begin() const { return classes_.data(); }
  const int* end() const { return classes_.data() + size_; }
  int size() const { return size_; }
  int operator[](int k) const { return classes_[static_cast<std::size_t>(k)]; }

 private:
  std::array<int, 6> classes_{};
  int size_ = 0;
};

// Per-class sums of signed leaves, which can exceed 2^63.
using SignedCounts = std::array<__int128, kClassCount>;
inline void addCounts(SignedCounts& total, const SignedCounts& part) {
  for (int c = 0; c < kClassCount; ++c) total[c] += part[c];
}

// ⌊n/d⌋ for quotients below 2^50 through a double division (faster than the integer one, and
// n may have 128 bits): the double's relative error of about 2^-52 moves the quotient by less
// than 1, so one correction step suffices. nAsDouble is n converted once by the caller.
template <CountedX N>
inline std::uint64_t divideSmallQuotient(N n, double nAsDouble, std::uint64_t d) {
  auto v = static_cast<std::uint64_t>(nAsDouble / static_cast<double>(d));
  const UInt128 product = static_cast<UInt128>(v) * d;
  if (product > n) {
    --v;
  } else if (product + d <= n) {
    ++v;
  }
  return v;
}

// ⌊n/d⌋ for n < 2^53 given as a double (exact), with no correction step: if n/d is not an
// integer, the next integer is at least 1/d above it, while the division's rounding error is at
// most n/d · 2^-53 < 1/d; rounding is monotonic, so the rounded quotient stays in [⌊n/d⌋,
// ⌊n/d⌋ + 1) and truncation gives ⌊n/d⌋.
inline std::uint64_t divideBelowTwoTo53(double n, std::uint64_t d) {
  // Through signed conversions: the quotient and d stay far below 2^63, and the unsigned ones
  // cost a test of the top bit each.
  return static_cast<std::uint64_t>(
      static_cast<std::int64_t>(n / static_cast<double>(static_cast<std::int64_t>(d))));
}
inline constexpr std::uint64_t kExactDoubleDivisionBelow = std::uint64_t{1} << 53;

// 1/d rounded up by two units in the last place: above 1/d by at least 2^-53/d, by at most
// 6·2^-53/d. With it n·(1/d) never falls below the quotient, so below 2^50 the product needs no
// correction (divideBelowTwoTo50); divideByInverse takes it as well.
inline double upperInverseOf(std::uint64_t d) {
  const double inverse = 1.0 / static_cast<double>(d);
  return std::nextafter(std::nextafter(inverse, 1.0), 1.0);
}

// ⌊n/d⌋ for n < 2^50 given as a double, from d's upper inverse: the exact product n·inverse
// lies in [n/d, n/d·(1 + 6·2^-53)], so its rounding is at least ⌊n/d⌋ (rounding is monotonic)
// and below ⌊n/d⌋ + 1, which is at least 1/d above n/d, while the errors add up to at most
// 2^-53·(7n/d + 1) < 1/d for 8n < 2^53.
inline std::uint64_t divideBelowTwoTo50(double n, double upperInverse) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(n * upperInverse));
}
inline constexpr std::uint64_t kExactInverseDivisionBelow = std::uint64_t{1} << 50;

// The same with 1/d given in place of d (1/d rounded or upperInverseOf(d)): a multiplication in
// place of the division. Needs n + d < 2^63, so that the remainder fits a signed 64-bit word.
inline std::uint64_t divideByInverse(std::uint64_t n, double nAsDouble, std::uint64_t d,
                                     double inverseOfD) {
  auto v = static_cast<std::uint64_t>(static_cast<std::int64_t>(nAsDouble * inverseOfD));
  const auto remainder = static_cast<std::int64_t>(n - v * d);
  if (remainder < 0) {
    --v;
  } else if (remainder >= static_cast<std::int64_t>(d)) {
    ++v;
  }
  return v;
}

}  // namespace series::count
