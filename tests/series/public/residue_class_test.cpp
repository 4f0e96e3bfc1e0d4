// The series' vocabulary: which residues are classes, their order, and the inverses mod 18.
#include "series/residue_class.hpp"

#include <gtest/gtest.h>

namespace series {
namespace {

TEST(ResidueClass, TheSixResiduesCoprimeTo18InAscendingOrder) {
  const unsigned expected[] = {1, 5, 7, 11, 13, 17};
  for (int i = 0; i < kResidueClassCount; ++i) {
    const auto cls = ResidueClass::ofResidue(expected[i]);
    // Stops the test here on an empty result, since the lines below dereference cls.
    ASSERT_TRUE(cls.has_value()) << expected[i];
    EXPECT_EQ(cls->index(), i);
    EXPECT_EQ(cls->residue(), expected[i]);
  }
  // The first six share a factor 2 or 3 with 18. 19 and 23 are coprime to 18 but are not residues
  // below it: ofResidue does not reduce its argument, while ofNumber takes 19 to class 1.
  for (const std::uint64_t refused : {0ull, 2ull, 3ull, 9ull, 15ull, 18ull, 19ull, 23ull}) {
    EXPECT_FALSE(ResidueClass::ofResidue(refused).has_value()) << refused;
  }
}

TEST(ResidueClass, NumbersFallIntoTheirClassModulo18) {
  EXPECT_EQ(ResidueClass::ofNumber(19), ResidueClass::ofResidue(1));
  EXPECT_EQ(ResidueClass::ofNumber(18 * 1000003 + 17), ResidueClass::ofResidue(17));
  EXPECT_FALSE(ResidueClass::ofNumber(21).has_value());
  EXPECT_EQ(ResidueClass::indexOfNumber(~std::uint64_t{0}), -1);     // 2^64 − 1 ≡ 15 (mod 18)
  // 15 − 4 = 11, the fourth residue in ascending order, hence index 3.
  EXPECT_EQ(ResidueClass::indexOfNumber(~std::uint64_t{0} - 4), 3);  // ≡ 11
}

TEST(ResidueClass, InversesModulo18) {
  // 5·11 = 55 = 3·18 + 1, 7·13 = 91 = 5·18 + 1, 17·17 = 289 = 16·18 + 1.
  const struct {
    unsigned n, inverse;
  } pairs[] = {{1, 1}, {5, 11}, {7, 13}, {11, 5}, {13, 7}, {17, 17}};
  // The table is indexed by the residue itself, not by the class index 0 to 5.
  for (const auto& pair : pairs) EXPECT_EQ(kInverseModStep[pair.n], pair.inverse) << pair.n;
  EXPECT_EQ(kInverseModStep[3], 0);  // no inverse
}

}  // namespace
}  // namespace series
