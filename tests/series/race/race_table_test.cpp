// The race table's text: the header and a row with counts beyond 32 bits, written in full.
#include "series/race_table.hpp"

#include <gtest/gtest.h>

namespace series {
namespace {

TEST(RaceTable, HeaderAndRowsInFull) {
  EXPECT_EQ(raceTableHeader(), "x,1,5,7,11,13,17");
  EXPECT_EQ(raceTableRow(100, {4, 5, 4, 3, 3, 4}), "100,4,5,4,3,3,4");
  EXPECT_EQ(raceTableRow(10000000000000000000ull, {1, 2, 3, 4, 5, 18446744073709551615ull}),
            "10000000000000000000,1,2,3,4,5,18446744073709551615");
}

}  // namespace
}  // namespace series
