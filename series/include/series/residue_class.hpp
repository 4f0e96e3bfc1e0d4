// The series' vocabulary: Q = A + 18·X walks one residue class modulo the step 18, and of the
// eighteen classes only the six coprime to 18 hold more than one prime. A residue is the number
// A itself (1, 5, ..., 17); a ResidueClass is one of the six, known by its index in
// kSeriesResidues, which is how tables of six entries (counts, sieves, products of classes) are
// laid out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace series {

inline constexpr std::uint64_t kSeriesStep = 18;
inline constexpr int kResidueClassCount = 6;
inline constexpr std::array<unsigned, kResidueClassCount> kSeriesResidues{1, 5, 7, 11, 13, 17};
// For messages and help texts.
inline constexpr std::string_view kSeriesResiduesText = "1, 5, 7, 11, 13, 17";

class ResidueClass {
 public:
  // The class of a residue A, or nothing when A is not one of the six.
  static constexpr std::optional<ResidueClass> ofResidue(std::uint64_t residue) {
    if (residue >= kSeriesStep) return std::nullopt;
    const int index = kIndexOfResidue[residue];
    if (index < 0) return std::nullopt;
    return ResidueClass(index);
  }
  // The class of a number n coprime to 18, or nothing for n sharing a factor with 18.
  static constexpr std::optional<ResidueClass> ofNumber(std::uint64_t n) {
    return ofResidue(n % kSeriesStep);
  }
  static constexpr ResidueClass atIndex(int index) { return ResidueClass(index); }

  constexpr int index() const { return index_; }
  constexpr unsigned residue() const { return kSeriesResidues[index_]; }
  friend constexpr bool operator==(ResidueClass, ResidueClass) = default;

  // The index of n mod 18 among the six, −1 where n mod 18 shares a factor with 18: for loops
  // that index tables by class and skip the rest without an optional.
  static constexpr int indexOfNumber(std::uint64_t n) { return kIndexOfResidue[n % kSeriesStep]; }

 private:
  constexpr explicit ResidueClass(int index) : index_(index) {}

  static constexpr std::array<int, kSeriesStep> kIndexOfResidue = [] {
    std::array<int, kSeriesStep> table{};
    table.fill(-1);
    for (int i = 0; i < kResidueClassCount; ++i) table[kSeriesResidues[i]] = i;
    return table;
  }();

  int index_;
};

// One number per class, by class index: counts of primes, say.
using ResidueCounts = std::array<std::uint64_t, kResidueClassCount>;
// The same in 128 bits, for counts at x past 2^64, which themselves pass 2^64 near 10^21.
__extension__ typedef unsigned __int128 WideCount;
using WideResidueCounts = std::array<WideCount, kResidueClassCount>;

// A set of the six classes: bit i stands for the class of index i.
using ClassSet = unsigned;
inline constexpr ClassSet kAllClasses = (1u << kResidueClassCount) - 1;
inline constexpr ClassSet classSetOf(ResidueClass cls) { return ClassSet{1} << cls.index(); }

// The inverse of each residue modulo 18 (0 where there is none): n · inverse ≡ 1.
inline constexpr std::array<std::uint8_t, kSeriesStep> kInverseModStep = [] {
  std::array<std::uint8_t, kSeriesStep> table{};
  for (std::uint64_t n = 1; n < kSeriesStep; ++n)
    for (std::uint64_t m = 1; m < kSeriesStep; ++m)
      if (n * m % kSeriesStep == 1) table[n] = static_cast<std::uint8_t>(m);
  return table;
}();

}  // namespace series
