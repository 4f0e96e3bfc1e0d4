// The races mod q: the first lead and the leader changes against a walk of libprimesieve's primes
// that reduces each prime mod q, from 0 and from a start x0 (whose difference comes from the
// sublinear count or from a walk), published values, and the sides the engine refuses.
#include "series/race_modulus.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <primesieve.hpp>
#include <stdexcept>
#include <vector>

#include "series/first_lead.hpp"
#include "series/leader_changes.hpp"

namespace series {
namespace {

struct Change {
  std::uint64_t prime;
  int leader;
  bool operator==(const Change&) const = default;
};

// What leaderChanges says, by the plainest walk: every prime from 0 moves the difference, and
// the integers and the logarithmic measure of [max(from, 2), to] are summed prime gap by gap.
struct Walked {
  std::vector<Change> changes;  // those at primes above from
  std::int64_t differenceAtFrom = 0;
  std::uint64_t firstLead = 0;  // the least x ≥ from with the leading side ahead, or 0
  LeaderChanges measures;
};

Walked walk(const RaceSides& sides, std::uint64_t from, std::uint64_t to) {
  Walked walked;
  auto weight = [&](std::uint64_t p) {
    const auto r = static_cast<unsigned>(p % sides.modulus);
    if (std::find(sides.leading.begin(), sides.leading.end(), r) != sides.leading.end()) return 1;
    if (std::find(sides.trailing.begin(), sides.trailing.end(), r) != sides.trailing.end())
      return -1;
    return 0;
  };
  std::vector<std::uint64_t> primes;
  primesieve::generate_primes(to, &primes);
  std::int64_t difference = 0;
  int leader = 0;
  const std::uint64_t start = std::max<std::uint64_t>(from, 2);
  // The difference after each integer n of [start, to], one prime gap at a time.
  auto measure = [&](std::uint64_t low, std::uint64_t high) {  // [low, high): one value
    if (high <= low) return;
    const long double logs =
        std::log(static_cast<long double>(high)) - std::log(static_cast<long double>(low));
    LeaderChanges& m = walked.measures;
    if (difference > 0) m.leadingIntegers += high - low, m.leadingLog += logs;
    if (difference < 0) m.trailingIntegers += high - low, m.trailingLog += logs;
    if (difference == 0) m.levelIntegers += high - low, m.levelLog += logs;
  };
  std::uint64_t last = start;  // measured up to here
  for (std::uint64_t p : primes) {
    if (p > from && p >= start) measure(last, p), last = p;
    difference += weight(p);
    const int sign = (difference > 0) - (difference < 0);
    if (p <= from) {
      walked.differenceAtFrom = difference;
      if (sign != 0) leader = sign;
      continue;
    }
    if (walked.firstLead == 0 && difference > 0) walked.firstLead = p;
    if (sign != 0 && sign != leader) walked.changes.push_back({p, leader = sign});
  }
  if (walked.differenceAtFrom > 0) walked.firstLead = from;
  // The last stretch: integers through to, logarithms to to itself.
  if (to >= start) {
    measure(last, to);
    LeaderChanges& m = walked.measures;
    (difference > 0   ? m.leadingIntegers
     : difference < 0 ? m.trailingIntegers
                      : m.levelIntegers) += 1;
  }
  return walked;
}

struct RaceCase {
  RaceSides sides;
  std::uint64_t from, to;
};

// Moduli counted and walked, the classic 1 against q − 1 and sides of several classes; starts at
// 0, inside the walk's bound and beyond it (there from the sublinear count).
const std::vector<RaceCase> kCases = {
    {{4, {3}, {1}}, 0, 1'000'000},
    {{4, {1}, {3}}, 0, 1'000'000},
    {{3, {1}, {2}}, 0, 300'000},
    {{8, {1}, {3, 5, 7}}, 0, 200'000},
    {{10, {1, 9}, {3, 7}}, 0, 300'000},
    {{5, {1, 4}, {2, 3}}, 0, 300'000},
    {{7, {1, 2, 4}, {3, 5, 6}}, 0, 300'000},  // walked: 7 is not counted
    {{24, {1}, {23}}, 0, 200'000},
    {{4, {1}, {3}}, 26'000, 700'000},
    {{4, {3}, {1}}, 616'800, 700'000},
    {{12, {5, 7}, {1, 11}}, 150'000'000, 150'400'000},
    {{9, {1, 4, 7}, {2, 5, 8}}, 123'456'789, 123'756'789},
    {{11, {1}, {10}}, 5'000'000, 5'400'000},
};

void expectMeasures(const LeaderChanges& found, const LeaderChanges& expected) {
  EXPECT_EQ(found.leadingIntegers, expected.leadingIntegers);
  EXPECT_EQ(found.trailingIntegers, expected.trailingIntegers);
  EXPECT_EQ(found.levelIntegers, expected.levelIntegers);
  for (const auto& [a, b] : {std::pair{found.leadingLog, expected.leadingLog},
                             std::pair{found.trailingLog, expected.trailingLog},
                             std::pair{found.levelLog, expected.levelLog}})
    EXPECT_NEAR(static_cast<double>(a), static_cast<double>(b), 1e-9);
}

TEST(RaceModulo, LeaderChangesAndFirstLeadsAgreeWithAWalk) {
  for (const RaceCase& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "mod " << c.sides.modulus << " from " << c.from << " to " << c.to);
    const Walked walked = walk(c.sides, c.from, c.to);
    for (unsigned threads : {1u, 2u}) {
      std::vector<Change> changes;
      const LeaderChanges found = leaderChanges(
          c.sides, c.from, c.to,
          [&](std::uint64_t p, int leader) {
            changes.push_back({p, leader});
          },
          threads);
      EXPECT_FALSE(found.stopped);
      EXPECT_EQ(found.differenceAtFrom, walked.differenceAtFrom);
      EXPECT_EQ(changes, walked.changes);
      expectMeasures(found, walked.measures);
      const LeadSearch lead = firstLead(c.sides, c.from, c.to, threads);
      EXPECT_EQ(lead.differenceAtFrom, walked.differenceAtFrom);
      EXPECT_EQ(lead.outcome,
                walked.firstLead != 0 ? LeadSearch::Outcome::Found : LeadSearch::Outcome::NotFound);
      EXPECT_EQ(lead.x, walked.firstLead);
    }
  }
}

// The published values: 4k + 1 first leads 4k − 1 at 26 861, which leads again at 26 879
// (OEIS A007350: 3, 26861, 26879); 3k + 1 first leads 3k + 2 at 608 981 813 029 (Bays and
// Hudson), found here from a start just below it, its difference from the count mod 3.
TEST(RaceModulo, PublishedLeadsAndChanges) {
  std::vector<Change> changes;
  leaderChanges({4, {3}, {1}}, 0, 30'000, [&](std::uint64_t p, int leader) {
    changes.push_back({p, leader});
  });
  EXPECT_EQ(changes, (std::vector<Change>{{3, 1}, {26'861, -1}, {26'879, 1}}));
  EXPECT_EQ(firstLead({4, {1}, {3}}, 0, 1'000'000).x, 26'861u);
  const LeadSearch mod3 = firstLead({3, {1}, {2}}, 608'981'000'000, 608'982'000'000);
  EXPECT_EQ(mod3.outcome, LeadSearch::Outcome::Found);
  EXPECT_EQ(mod3.x, 608'981'813'029u);
  EXPECT_LT(mod3.differenceAtFrom, 0);
}

TEST(RaceModulo, RefusesSidesThatAreNoRace) {
  const std::vector<RaceSides> refused = {
      {2, {1}, {1}}, {1001, {1}, {2}}, {4, {}, {3}},     {4, {1}, {}},
      {4, {2}, {1}}, {4, {1}, {5}},    {4, {1}, {1, 3}}, {18, {5, 1}, {7}},
  };
  for (const RaceSides& sides : refused) {
    EXPECT_FALSE(raceSidesProblem(sides).empty());
    EXPECT_THROW(firstLead(sides, 0, 100), std::invalid_argument);
    EXPECT_THROW(leaderChanges(sides, 0, 100, [](std::uint64_t, int) {}), std::invalid_argument);
  }
  EXPECT_EQ(raceSidesProblem({4, {2}, {1}}), "2 is not a residue coprime to 4; they are 1, 3");
  EXPECT_THROW(firstLead({4, {1}, {3}}, 101, 100), std::invalid_argument);
}

TEST(RaceModulo, ResiduesAndCountedModuli) {
  EXPECT_EQ(residuesCoprimeTo(18), (std::vector<unsigned>{1, 5, 7, 11, 13, 17}));
  EXPECT_EQ(residuesCoprimeTo(10), (std::vector<unsigned>{1, 3, 7, 9}));
  EXPECT_EQ(residuesCoprimeTo(1000).size(), 400u);
  std::vector<unsigned> counted;
  for (unsigned q = 1; q <= kMostRaceModulus; ++q)
    if (isCountedModulus(q)) counted.push_back(q);
  EXPECT_EQ(counted, (std::vector<unsigned>{1, 2, 3, 4, 6, 8, 9, 12, 18, 24}));
}

}  // namespace
}  // namespace series
