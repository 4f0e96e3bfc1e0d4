// Arithmetic of the six residue classes mod 18 of numbers coprime to 6: the index of a class
// in kResidueClasses, products and inverses of classes as indices.
#pragma once

#include <array>
#include <cstdint>

#include "count/residue_prime_count.hpp"

namespace series::count {

inline constexpr int kClassCount = 6;

// Index of n mod 18 in kResidueClasses, −1 for residues sharing a factor with 18.
inline constexpr std::array<int, 18> kClassOfResidue = [] {
  std::array<int, 18> t{};
  t.fill(-1);
  for (int i = 0; i < kClassCount; ++i) t[kResidueClasses[i]] = i;
  return t;
}();

inline constexpr int classOf(std::uint64_t n) { return kClassOfResidue[n % 18]; }

// kClassProduct[i][j]: index of the class of kResidueClasses[i] · kResidueClasses[j].
inline constexpr std::array<std::array<int, 6>, 6> kClassProduct = [] {
  std::array<std::array<int, 6>, 6> t{};
  for (int i = 0; i < kClassCount; ++i)
    for (int j = 0; j < kClassCount; ++j)
      t[i][j] = kClassOfResidue[(kResidueClasses[i] * kResidueClasses[j]) % 18];
  return t;
}();

// kClassInverse[i]: index of the class c with c · kResidueClasses[i] ≡ 1.
inline constexpr std::array<int, 6> kClassInverse = [] {
  std::array<int, 6> t{};
  for (int i = 0; i < kClassCount; ++i)
    for (int j = 0; j < kClassCount; ++j)
      if (kClassProduct[i][j] == 0) t[i] = j;
  return t;
}();

using SignedCounts = std::array<__int128, 6>;  // sums of signed leaves can exceed 2^63

}  // namespace series::count
