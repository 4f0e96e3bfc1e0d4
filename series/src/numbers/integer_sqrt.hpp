// ⌊√x⌋ for every 64-bit x: a double estimate, then exact corrections, since the double may be
// off by one either way near 2^64 (and √(2^64 − 1) rounds up to 2^32).
#pragma once

#include <cmath>
#include <cstdint>

namespace series {

inline std::uint32_t floorSquareRoot(std::uint64_t x) {
  constexpr std::uint64_t kLargestRoot = 0xFFFFFFFFu;  // ⌊√(2^64 − 1)⌋
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(x)));
  if (root > kLargestRoot) root = kLargestRoot;
  while (root * root > x) --root;
  while (root < kLargestRoot && (root + 1) * (root + 1) <= x) ++root;
  return static_cast<std::uint32_t>(root);
}

// ⌊√x⌋ for 128-bit x up to 2^126: the same estimate and corrections, in 128-bit products.
inline std::uint64_t floorSquareRootWide(unsigned __int128 x) {
  using Wide = unsigned __int128;
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(x)));
  while (root > 0 && Wide{root} * root > x) --root;
  while (Wide{root + 1} * (root + 1) <= x) ++root;
  return root;
}

// √x when x is a perfect square, else 0.
inline std::uint32_t exactSquareRoot(std::uint64_t x) {
  const std::uint64_t root = floorSquareRoot(x);
  return root * root == x ? static_cast<std::uint32_t>(root) : 0;
}

}  // namespace series
