// The race table's text: the header and rows with x and counts beyond 64 bits, written in full.
#include "series/race_table.hpp"

#include <gtest/gtest.h>

namespace series {
namespace {

TEST(RaceTable, HeaderAndRowsInFull) {
  EXPECT_EQ(raceTableHeader(), "x,1,5,7,11,13,17");
  EXPECT_EQ(raceTableRow(100, {4, 5, 4, 3, 3, 4}), "100,4,5,4,3,3,4");
  EXPECT_EQ(raceTableRow(10000000000000000000ull, {1, 2, 3, 4, 5, 18446744073709551615ull}),
            "10000000000000000000,1,2,3,4,5,18446744073709551615");
  const WideCount pastTwoTo64 = WideCount{1} << 64;
  EXPECT_EQ(raceTableRow(kTwoTo64 * 500, {pastTwoTo64, 0, 1, 2, 3, pastTwoTo64 * 100}),
            "9223372036854775808000,18446744073709551616,0,1,2,3,1844674407370955161600");
}

}  // namespace
}  // namespace series
