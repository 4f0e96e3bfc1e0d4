// Arithmetic of the residue classes a count sieves by: the classes mod M coprime to M, for a
// modulus M that is a multiple of 6 (so that its classes hold every number coprime to 6, the
// sieve's wheel) and coprime to 5·7·11·13 (the rest of the wheel, a pattern that repeats in
// every class). The series' classes mod 18 are one such modulus; 6, 12 and 24 are the others
// with at most kMostClasses classes, and they serve every modulus q with lcm(q, 6) among them
// (3, 4, 8, 12, 24: the classic prime races). The modulus is a type, so that the loops that
// read a class's sieve or table divide by a constant and keep their arrays in registers; a
// count given the modulus as a value picks its type (withSievedModulus).
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "numbers/integer_sqrt.hpp"
#include "series/residue_class.hpp"

namespace series::count {

// The most classes of a modulus the count sieves by, and the size of the per-class arrays that
// outlive one modulus (a count's state, its sums).
inline constexpr int kMostClasses = 8;

// The types of x a count is built for: 64 bits, the fast path for every x below 2^64, and 128
// bits beyond. Only the quantities that grow with x take its type; the tables up to y and the
// sieve of [1, x/z] stay 64-bit.
using UInt128 = unsigned __int128;
template <typename X>
concept CountedX = std::same_as<X, std::uint64_t> || std::same_as<X, UInt128>;

// ⌊√x⌋ for either type of x.
inline std::uint64_t floorRootOf(std::uint64_t x) { return floorSquareRoot(x); }
inline std::uint64_t floorRootOf(UInt128 x) { return floorSquareRootWide(x); }

// The classes of residues coprime to m.
constexpr int unitCountOf(std::uint64_t m) {
  int units = 0;
  for (std::uint64_t r = 1; r < m; ++r) units += std::gcd(r, m) == 1 ? 1 : 0;
  return units;
}
// Whether the count can sieve by the modulus m: a multiple of 6, coprime to 5005, with at most
// kMostClasses classes.
constexpr bool isSievedModulus(std::uint64_t m) {
  return m >= 6 && m % 6 == 0 && std::gcd(m, std::uint64_t{5005}) == 1 &&
         unitCountOf(m) <= kMostClasses;
}

template <std::uint64_t kValue>
struct ClassModulus {
  static_assert(isSievedModulus(kValue));
  static constexpr std::uint64_t kModulus = kValue;
  static constexpr int kClasses = unitCountOf(kValue);
  using Table = std::array<std::array<int, kClasses>, kClasses>;

  // The residues of the classes, ascending: class index i is the class of kResidues[i].
  static constexpr std::array<std::uint64_t, kClasses> kResidues = [] {
    std::array<std::uint64_t, kClasses> residues{};
    int i = 0;
    for (std::uint64_t r = 1; r < kValue; ++r)
      if (std::gcd(r, kValue) == 1) residues[static_cast<std::size_t>(i++)] = r;
    return residues;
  }();
  static constexpr std::array<int, kValue> kIndexOfResidue = [] {
    std::array<int, kValue> index{};
    index.fill(-1);
    for (int i = 0; i < kClasses; ++i) index[kResidues[static_cast<std::size_t>(i)]] = i;
    return index;
  }();

  // The class index of n, −1 for n sharing a factor with the modulus.
  static constexpr int classOf(std::uint64_t n) { return kIndexOfResidue[n % kValue]; }
  // The residue of the class of index cls.
  static constexpr std::uint64_t residueOf(int cls) {
    return kResidues[static_cast<std::size_t>(cls)];
  }

  // kProduct[i][j]: index of the class of residueOf(i) · residueOf(j).
  static constexpr Table kProduct = [] {
    Table t{};
    for (int i = 0; i < kClasses; ++i)
      for (int j = 0; j < kClasses; ++j) t[i][j] = classOf(residueOf(i) * residueOf(j));
    return t;
  }();
  // kInverse[i]: index of the class c with c · residueOf(i) ≡ 1.
  static constexpr std::array<int, kClasses> kInverse = [] {
    std::array<int, kClasses> t{};
    for (int i = 0; i < kClasses; ++i)
      for (int j = 0; j < kClasses; ++j)
        if (kProduct[i][j] == 0) t[i] = j;
    return t;
  }();
  // kQuotient[c][n]: index of the class d with d · residueOf(n) ≡ residueOf(c), the class
  // whose φ a leaf n adds to class c.
  static constexpr Table kQuotient = [] {
    Table t{};
    for (int c = 0; c < kClasses; ++c)
      for (int n = 0; n < kClasses; ++n) t[c][n] = kProduct[c][kInverse[n]];
    return t;
  }();
};

// The series' classes: the six classes mod 18, in the order of kSeriesResidues.
using Mod18 = ClassModulus<kSeriesStep>;
static_assert(Mod18::kClasses == kResidueClassCount && Mod18::residueOf(5) == 17);

template <typename M>
concept SievedModulus = std::same_as<M, ClassModulus<M::kModulus>>;

// The moduli the count sieves by, the one list of them: PRIMECHECK_SIEVED_MODULI(G, F) calls
// G(F, m) for each modulus m. Everything below that is compiled or dispatched per modulus, and the
// tests' list of moduli, is made from it, so a new modulus is one entry here.
#define PRIMECHECK_SIEVED_MODULI(G, F) G(F, 6) G(F, 12) G(F, 18) G(F, 24)

#define PRIMECHECK_SIEVED_MODULUS_ENTRY(F, m) m,
inline constexpr std::uint64_t kSievedModuli[] = {
    PRIMECHECK_SIEVED_MODULI(PRIMECHECK_SIEVED_MODULUS_ENTRY, )};
#undef PRIMECHECK_SIEVED_MODULUS_ENTRY

namespace detail {
template <typename Body, std::size_t... I>
bool withSievedModulusAt(std::uint64_t m, const Body& body, std::index_sequence<I...>) {
  return ((m == kSievedModuli[I] && (body(ClassModulus<kSievedModuli[I]>{}), true)) || ...);
}
}  // namespace detail

// Runs body(ClassModulus<m>{}) for the sieved modulus m given as a value; false (body not run)
// for any other m.
template <typename Body>
bool withSievedModulus(std::uint64_t m, const Body& body) {
  return detail::withSievedModulusAt(m, body, std::make_index_sequence<std::size(kSievedModuli)>{});
}

// For what is compiled once per modulus: PRIMECHECK_FOR_MODULI(F) calls F(ClassModulus<m>) for
// each sieved modulus m.
#define PRIMECHECK_MODULUS_TYPE(F, m) F(ClassModulus<m>)
#define PRIMECHECK_FOR_MODULI(F) PRIMECHECK_SIEVED_MODULI(PRIMECHECK_MODULUS_TYPE, F)

// The counts each term is compiled for: every sieved modulus below 2^64, and in 128 bits the
// classes mod 18 and mod 24, from which the counts mod every q dividing 18 or 24 are made.
// PRIMECHECK_FOR_COUNTS(F) calls F(X, M) for each.
#define PRIMECHECK_64_BIT_COUNT(F, m) F(std::uint64_t, ClassModulus<m>)
#define PRIMECHECK_FOR_COUNTS(F)                       \
  PRIMECHECK_SIEVED_MODULI(PRIMECHECK_64_BIT_COUNT, F) \
  F(UInt128, ClassModulus<18>)                         \
  F(UInt128, ClassModulus<24>)

// kQuotient of a modulus in arrays of kMostClasses, for the code that outlives the modulus's
// type: a count's state, which merges its parts by it.
using QuotientTable = std::array<std::array<std::uint8_t, kMostClasses>, kMostClasses>;
template <SievedModulus M>
inline constexpr QuotientTable kQuotientTableOf = [] {
  QuotientTable t{};
  for (int c = 0; c < M::kClasses; ++c)
    for (int n = 0; n < M::kClasses; ++n) t[c][n] = static_cast<std::uint8_t>(M::kQuotient[c][n]);
  return t;
}();
// The same for a modulus given as a value; throws std::invalid_argument for one the count does
// not sieve by.
inline const QuotientTable& quotientTableOf(std::uint64_t modulus) {
  const QuotientTable* table = nullptr;
  withSievedModulus(modulus, [&]<typename M>(M) { table = &kQuotientTableOf<M>; });
  if (table == nullptr) throw std::invalid_argument("the count does not sieve by this modulus");
  return *table;
}

// The classes a count is asked for, as indices in ascending order. Every leaf costs one φ per
// class in the list, so a count of one class does a sixth of the leaf work of all six.
class ClassList {
 public:
  explicit ClassList(ClassSet set) {
    for (int c = 0; c < kMostClasses; ++c)
      if ((set >> c) & 1u) classes_[static_cast<std::size_t>(size_++)] = c;
  }
  const int* begin() const { return classes_.data(); }
  const int* end() const { return classes_.data() + size_; }
  int size() const { return size_; }
  int operator[](int k) const { return classes_[static_cast<std::size_t>(k)]; }

 private:
  std::array<int, kMostClasses> classes_{};
  int size_ = 0;
};

// Per-class sums of signed leaves, which can exceed 2^63; the entries past the modulus's
// classes stay 0.
using SignedCounts = std::array<__int128, kMostClasses>;
inline void addCounts(SignedCounts& total, const SignedCounts& part) {
  for (int c = 0; c < kMostClasses; ++c) total[c] += part[c];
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
