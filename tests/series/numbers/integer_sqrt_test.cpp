#include "numbers/integer_sqrt.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace series {
namespace {

constexpr std::uint64_t kTop = ~std::uint64_t{0};

struct RootCase {
  std::uint64_t x;
  std::uint32_t floor;  // ⌊√x⌋, worked out by hand from the squares around x
  std::uint32_t exact;  // √x for a square, else 0
};

// Values where a double estimate lands on the wrong side: the squares near 2^52 … 2^64 and their
// neighbours, and 2^64 − 1, whose double √ is exactly 2^32.
TEST(IntegerSquareRoot, FloorAndExactRootsAtTheEdges) {
  const RootCase cases[] = {
      {0, 0, 0},
      {1, 1, 1},
      {2, 1, 0},
      {3, 1, 0},
      {4, 2, 2},
      {15, 3, 0},
      {16, 4, 4},
      {994009, 997, 997},
      {994010, 997, 0},
      {(std::uint64_t{1} << 52) - 1, (1u << 26) - 1, 0},
      {std::uint64_t{1} << 52, 1u << 26, 1u << 26},
      {4503599761588225, 67108865, 67108865},  // (2^26 + 1)²
      {4503599761588224, 67108864, 0},
      {18446744065119617025ull, 4294967295u, 4294967295u},  // (2^32 − 1)²
      {18446744065119617024ull, 4294967294u, 0},
      {18446744065119617026ull, 4294967295u, 0},
      {kTop, 4294967295u, 0},
      {18446744030759878681ull, 4294967291u, 4294967291u},  // the largest prime below 2^32, squared
  };
  for (const RootCase& c : cases) {
    EXPECT_EQ(floorSquareRoot(c.x), c.floor) << c.x;
    EXPECT_EQ(exactSquareRoot(c.x), c.exact) << c.x;
  }
}

// Against the defining inequality r² ≤ x < (r + 1)², in 128 bits, over a spread of magnitudes.
TEST(IntegerSquareRoot, SatisfiesTheDefinitionAcrossTheRange) {
  std::uint64_t x = 1;
  for (int step = 0; step < 200000; ++step) {
    const unsigned __int128 root = floorSquareRoot(x);
    ASSERT_LE(root * root, x) << x;
    ASSERT_GT((root + 1) * (root + 1), x) << x;
    x = x * 6364136223846793005ull + 1442695040888963407ull;  // spread over all 64 bits
    x >>= step % 64;
  }
}

TEST(IntegerSquareRoot, SquaresAtTheTop) {
  for (std::uint64_t r : {1ull, 2ull, 3037000499ull, 3037000500ull, 4294967294ull, 4294967295ull}) {
    const std::uint64_t square = r * r;
    EXPECT_EQ(floorSquareRoot(square), r);
    EXPECT_EQ(floorSquareRoot(square - 1), r - 1);
  }
  EXPECT_EQ(floorSquareRoot(kTop), 4294967295ull);
  EXPECT_EQ(floorSquareRoot(0), 0u);
}

}  // namespace
}  // namespace series
