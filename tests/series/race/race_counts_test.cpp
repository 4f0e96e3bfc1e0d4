// raceCounts against independent counts: libprimesieve's primes sorted into the six classes (x
// up to 10^10, on both sides of the switch from the walk to the sublinear count) and
// libprimecount's π(x) for the sum of the six plus the primes 2 and 3; each point handed on
// once, in order; a stop leaves the points done before it.
#include "series/race_counts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <primecount.hpp>
#include <primesieve.hpp>
#include <stdexcept>
#include <vector>

#include "race/race_tuning.hpp"
#include "series/race_bound.hpp"
#include "series/race_table.hpp"

namespace series {
namespace {

std::vector<WideResidueCounts> countedByPrimesieve(const std::vector<WholeNumber>& xs) {
  std::vector<WideResidueCounts> result;
  WideResidueCounts counts{};
  primesieve::iterator it;
  std::uint64_t p = it.next_prime();
  // The class of each residue mod 18 in the order 1, 5, 7, 11, 13, 17, written out; −1 for none.
  constexpr int kClassOf[18] = {-1, 0, -1, -1, -1, 1, -1, 2, -1, -1, -1, 3, -1, 4, -1, -1, -1, 5};
  for (WholeNumber x : xs) {
    for (; WholeNumber{p} <= x; p = it.next_prime())
      if (const int cls = kClassOf[p % 18]; cls >= 0) ++counts[static_cast<std::size_t>(cls)];
    result.push_back(counts);
  }
  return result;
}

// Every point's counts, checking that each comes once and in order.
std::vector<WideResidueCounts> raceCountsInOrder(const std::vector<WholeNumber>& xs,
                                                 unsigned threads) {
  std::vector<WideResidueCounts> received;
  EXPECT_TRUE(raceCounts(
      xs,
      [&](std::size_t index, const WideResidueCounts& counts) {
        EXPECT_EQ(index, received.size());
        received.push_back(counts);
      },
      threads));
  return received;
}

// The counts mod every counted q against primesieve's primes sorted by their residue mod q, on
// both sides of the switch from the walk to the count; the header and a row of the table.
TEST(RaceCounts, EveryCountedModulusAgreesWithPrimesieve) {
  const std::vector<WholeNumber> xs = {0,         2,          3,         100, race::kWalkBound,
                                       123456789, 1000000007, 3000000019};
  for (const unsigned q : {3u, 4u, 6u, 8u, 9u, 12u, 24u}) {
    SCOPED_TRACE(::testing::Message() << "mod " << q);
    const std::vector<unsigned> residues = residuesCoprimeTo(q);
    std::vector<RaceCounts> expected;
    RaceCounts counts(residues.size(), 0);
    primesieve::iterator it;
    std::uint64_t p = it.next_prime();
    for (WholeNumber x : xs) {
      for (; WholeNumber{p} <= x; p = it.next_prime())
        for (std::size_t i = 0; i < residues.size(); ++i) counts[i] += p % q == residues[i];
      expected.push_back(counts);
    }
    std::vector<RaceCounts> received;
    EXPECT_TRUE(raceCountsModulo(q, xs, [&](std::size_t index, const RaceCounts& row) {
      EXPECT_EQ(index, received.size());
      received.push_back(row);
    }));
    EXPECT_EQ(received, expected);
  }
  EXPECT_EQ(raceTableHeader(4), "x,1,3");
  EXPECT_EQ(raceTableHeader(24), "x,1,5,7,11,13,17,19,23");
  EXPECT_EQ(raceTableRow(100, RaceCounts{11, 13}), "100,11,13");
  EXPECT_THROW(raceCountsModulo(5, xs, [](std::size_t, const RaceCounts&) {}),
               std::invalid_argument);
}

TEST(RaceCounts, SixClassesAgreeWithPrimesieveAroundTheWalksEnd) {
  constexpr std::uint64_t walkEnd = race::kWalkBound;
  const std::vector<WholeNumber> xs = {0,           1,          2,           5,
                                       17,          18,         19,          37,
                                       1000,        1000003,    walkEnd - 1, walkEnd,
                                       walkEnd + 1, 123456789,  1000000007,  2147483648ull,
                                       6000000000,  10000000000};
  const std::vector<WideResidueCounts> expected = countedByPrimesieve(xs);
  for (unsigned threads : {1u, 2u}) EXPECT_EQ(raceCountsInOrder(xs, threads), expected);
}

TEST(RaceCounts, SumsAgreeWithPrimecountFarOut) {
  const std::vector<WholeNumber> xs = {99999999977ull, 1000000000000ull, 1099511627776ull,
                                       3000000000017ull};
  const std::vector<WideResidueCounts> received = raceCountsInOrder(xs, 2);
  ASSERT_EQ(received.size(), xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    WideCount sum = 2;  // the primes 2 and 3
    for (WideCount count : received[i]) sum += count;
    EXPECT_TRUE(sum == static_cast<WideCount>(primecount::pi(static_cast<std::int64_t>(xs[i]))))
        << "x = " << wholeNumberText(xs[i]);
  }
}

class StopAtOnce : public ProgressObserver {
 public:
  void progress(double) override {}
  bool stopRequested() override { return true; }
};

TEST(RaceCounts, AStopKeepsThePointsDoneBeforeIt) {
  // The walk's points come before the walk's first look at the observer ends it; the counts
  // above the walk stop at the first.
  const std::vector<WholeNumber> xs = {10, 100, 1000000000000000ull, 2000000000000000ull};
  std::vector<std::size_t> received;
  StopAtOnce observer;
  EXPECT_FALSE(raceCounts(
      xs, [&](std::size_t index, const WideResidueCounts&) { received.push_back(index); }, 2,
      &observer));
  EXPECT_EQ(received, (std::vector<std::size_t>{0, 1}));
}

TEST(RaceCounts, RefusesPointsOutOfOrderOrOutOfReach) {
  const auto ignore = [](std::size_t, const WideResidueCounts&) {};
  for (const std::vector<WholeNumber>& xs :
       {std::vector<WholeNumber>{100, 10}, {-1, 10}, {10, kRaceLimit}}) {
    EXPECT_THROW(raceCounts(xs, ignore), std::invalid_argument) << wholeNumberText(xs.back());
  }
}

}  // namespace
}  // namespace series
