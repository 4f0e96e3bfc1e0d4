// readRaceBound: the bounds' grammar and messages for an x of the race, and a sign refused.
#include "series/race_bound.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "series/errors.hpp"

namespace series {
namespace {

TEST(RaceBound, ReadsLikeTheBounds) {
  struct Case {
    std::string text;
    char separator;
    WholeNumber expected;
  };
  const std::vector<Case> cases = {
    {"10", '.', 10},
    {"1e18", '.', 1000000000000000000ull},
    {" 2,5E3 ", ',', 2500},
    {"+7", '.', 7},
    {"0", '.', 0},
    {"18446744073709551615", '.', 18446744073709551615ull},
#if PRIMECHECK_BIG_NUMBERS
    {"18446744073709551616", '.', kTwoTo64},
    {"1e20", '.', WholeNumber{100000000000} * 1000000000},
    {"9999999999999999999999", '.', kRaceLimit - 1},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(readRaceBound(c.text, c.separator), c.expected) << c.text;
}

TEST(RaceBound, RefusesWithTheBoundsMessages) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
    {"", "'' is not a valid floating point value"},
    {"ten", "'ten' is not a valid floating point value"},
    {"2.5", "'2.5' is not a whole number"},
    {"1e22", "'1e22' is out of range"},
#if !PRIMECHECK_BIG_NUMBERS
    // The bounds of a build without numbers past 2^64 end there, and its race with them.
    {"18446744073709551616", "'18446744073709551616' is out of range"},
#endif
    {"10000000000000000000000", "'10000000000000000000000' is out of range"},
    {"-1", "'-1' is negative"},
  };
  for (const Case& c : cases) {
    try {
      readRaceBound(c.text, '.');
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace series
