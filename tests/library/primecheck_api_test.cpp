// The C++ API through its installed header: each call against values known from elsewhere
// (libprimecount's π, published prime races, factorisations of Fermat and Mersenne numbers), its
// bad input refused with a message, and its stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <primecount.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "primecheck/primecheck.hpp"

namespace {

using primecheck::uint128;

// std::to_string has no overload for 128-bit integers, so the digits come off the low end and each
// goes in front: 120 gives "0", "20", "120". The loop body runs once before the test, so 0 gives
// "0" and not an empty string.
std::string text(uint128 value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

TEST(LibraryCounts, ClassesSumToLibprimecountsPi) {
  for (const std::int64_t x : {std::int64_t{0}, std::int64_t{2}, std::int64_t{1000},
                               std::int64_t{123'456'789}, std::int64_t{10'000'000'000'000}}) {
    // The sum equals π(x) only if primes dividing q are counted in their own classes too: for q =
    // 6, 2 and 3 belong to classes 2 and 3, beside the coprime classes 1 and 5.
    for (const unsigned q : {1u, 2u, 3u, 4u, 6u, 8u, 9u, 12u, 18u, 24u}) {
      const auto counts = primecheck::primeCounts(static_cast<uint128>(x), q);
      ASSERT_EQ(counts.size(), q);
      // The start value sets the type of the sum: a plain 0 would add the counts up in an int.
      const uint128 sum = std::accumulate(counts.begin(), counts.end(), uint128{0});
      EXPECT_EQ(text(sum), std::to_string(primecount::pi(x))) << "x = " << x << ", q = " << q;
      // Only x = 10^13 stops here, with its sum checked but not its single classes.
      if (x > 1'000'000'000) continue;  // each call below counts every class again
      for (unsigned a = 0; a < q; ++a)
        EXPECT_EQ(text(primecheck::primeCount(static_cast<uint128>(x), q, a)), text(counts[a]))
            << "x = " << x << ", q = " << q << ", a = " << a;
    }
  }
}

TEST(LibraryCounts, BadArgumentsAreRefused) {
  // Three separate rules: 5 is no accepted modulus, a residue must be below its modulus, and x
  // must stay below kCountLimit, which is itself refused.
  EXPECT_THROW(primecheck::primeCount(100, 5, 1), std::invalid_argument);
  EXPECT_THROW(primecheck::primeCount(100, 4, 4), std::invalid_argument);
  EXPECT_THROW(primecheck::primeCount(primecheck::kCountLimit, 1, 0), std::invalid_argument);
  try {
    primecheck::primeCounts(100, 7);
    FAIL() << "the modulus 7 was taken";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()),
              "the modulus 7 is not one of 1, 2, 3, 4, 6, 8, 9, 12, 18, 24");
  }
}

TEST(LibraryCounts, StopEndsTheCountWithStopped) {
  std::stop_source source;
  primecheck::Control control;
  control.stop = source.get_token();
  // The stop is asked for from inside the count, at its first progress report, so this covers a
  // count already under way and needs at least one report before the end.
  control.progress = [&](double) { source.request_stop(); };
  EXPECT_THROW(primecheck::primeCount(uint128{1} << 70, 4, 3, control), primecheck::Stopped);
}

TEST(LibraryRaces, TableRowsMatchTheCounts) {
  std::vector<primecheck::RaceRow> rows;
  primecheck::raceTable(10, 10'000'000, 8, 4,
                        [&](const primecheck::RaceRow& row) { rows.push_back(row); });
  // Fatal on a mismatch, because front() and back() below need rows to exist.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(primecheck::raceResidues(4), (std::vector<unsigned>{1, 3}));
  for (const auto& row : rows) {
    const auto counts = primecheck::primeCounts(row.x, 4);
    // A row holds just the classes raceResidues names, in that order. The prime 2, in class 2 mod
    // 4, is in neither column.
    EXPECT_EQ(row.counts, (std::vector<uint128>{counts[1], counts[3]}));
  }
  EXPECT_EQ(text(rows.front().x), "10");
  EXPECT_EQ(text(rows.back().x), "10000000");
}

TEST(LibraryRaces, ChebyshevRaceModFour) {
  // The first prime at which 4k + 1 leads 4k + 3 is 26861; the leader changes are 3 (where 4k + 3
  // goes ahead), 26861, 26879, 616841, … (OEIS A007350).
  const primecheck::RaceSides ones{4, {1}, {3}};
  const auto lead = primecheck::firstLead(ones, 0, 1'000'000);
  EXPECT_TRUE(lead.found);
  EXPECT_EQ(lead.x, 26861u);
  // One short of 26861 finds nothing, which pins the lead to that exact prime.
  EXPECT_FALSE(primecheck::firstLead(ones, 0, 26860).found);
  const auto changes = primecheck::leaderChanges(ones, 0, 700'000);
  // More changes may follow 616841 within the range, so only a minimum is asked for; it also keeps
  // the index below in bounds.
  ASSERT_GE(changes.changes.size(), 4u);
  // The second value is the side that takes the lead: 1 for the first side, here 4k + 1, and -1
  // for the other. The prime 3 is 3 mod 4, hence -1.
  const std::vector<std::pair<std::uint64_t, int>> expected{
      {3, -1}, {26861, 1}, {26879, -1}, {616841, 1}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(changes.changes[i].prime, expected[i].first) << i;
    EXPECT_EQ(changes.changes[i].leader, expected[i].second) << i;
  }
  // Leading, trailing and level exclude one another, so their tallies must add up to the integers
  // covered, with none lost or counted twice.
  EXPECT_EQ(changes.leadingIntegers + changes.trailingIntegers + changes.levelIntegers,
            700'000u - 1);
  // The same residue on both sides is refused.
  EXPECT_THROW(primecheck::firstLead({4, {1}, {1}}, 0, 100), std::invalid_argument);
}

TEST(LibraryNumbers, VerdictsAndFactorsAcrossTwoTo64) {
  EXPECT_FALSE(primecheck::isPrime("0"));
  EXPECT_FALSE(primecheck::isPrime("1"));
  EXPECT_TRUE(primecheck::isPrime("2"));
  EXPECT_TRUE(primecheck::isPrime("18446744073709551557"));         // the largest prime below 2^64
  EXPECT_TRUE(primecheck::isPrime("618970019642690137449562111"));  // 2^89 − 1
  EXPECT_FALSE(primecheck::isPrime("340282366920938463463374607431768211457"));  // 2^128 + 1
  using Factors = std::vector<std::pair<std::string, unsigned>>;
  // 1 is a valid input with no prime factors, whereas 0 is refused below.
  EXPECT_EQ(primecheck::factor("1"), Factors{});
  EXPECT_EQ(primecheck::factor("18446744073709551616"), (Factors{{"2", 64}}));
  // Factors ascend by value, not as text: the 17-digit prime comes first although "5704…" sorts
  // before "5964…".
  EXPECT_EQ(primecheck::factor("340282366920938463463374607431768211457"),
            (Factors{{"59649589127497217", 1}, {"5704689200685129054721", 1}}));
  // 2^2 · 3^3 · (2^89 − 1)^2: the small primes taken out in digits, the rest by a run.
  EXPECT_EQ(primecheck::factor("41377379603378999175675369599360823714884886609851842668"),
            (Factors{{"2", 2}, {"3", 3}, {"618970019642690137449562111", 2}}));
  EXPECT_EQ(primecheck::smallestDivisor("340282366920938463463374607431768211457"),
            "59649589127497217");
  // A prime is its own smallest divisor, since 1 does not count; that is also why 1 is refused
  // below.
  EXPECT_EQ(primecheck::smallestDivisor("618970019642690137449562111"),
            "618970019642690137449562111");
  EXPECT_EQ(primecheck::smallestDivisor("1000000000000000000000000000000"), "2");
  for (const std::string& bad :
       std::vector<std::string>{"", "-7", "12a", "1e5", std::string(101, '9')})
    EXPECT_THROW(primecheck::isPrime(bad), std::invalid_argument) << bad;
  EXPECT_THROW(primecheck::factor("0"), std::invalid_argument);
  EXPECT_THROW(primecheck::smallestDivisor("1"), std::invalid_argument);
}

TEST(LibraryRuns, RecordsAndProtocolOfOneRun) {
  std::vector<primecheck::SeriesRecord> records;
  // X runs from 1 to 4 with residue 5 and Q = 18X + 5, so the last record is 18 · 4 + 5 = 77.
  primecheck::series({"1", "4", 5}, primecheck::SeriesMode::Factors,
                     [&](const primecheck::SeriesRecord& record) { records.push_back(record); });
  // Q = 23, 41, 59, 77 = 7 · 11.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].q, "23");
  EXPECT_EQ(records[0].verdict, "prime");
  EXPECT_EQ(records[3].x, "4");
  EXPECT_EQ(records[3].verdict, "composite");
  EXPECT_EQ(records[3].factors, "7*11");
  std::vector<std::string> lines;
  primecheck::protocol({"1", "4", 5}, false, false,
                       [&](std::string_view line) { lines.emplace_back(line); });
  ASSERT_GE(lines.size(), 3u);
  // With residue 3 every Q = 18X + 3 would be a multiple of 3. Both this and the unreadable bound
  // below must surface as std::invalid_argument.
  EXPECT_THROW(primecheck::series({"1", "4", 3}, primecheck::SeriesMode::Plain,
                                  [](const primecheck::SeriesRecord&) {}),
               std::invalid_argument);
  EXPECT_THROW(primecheck::series({"x", "4", 5}, primecheck::SeriesMode::Plain,
                                  [](const primecheck::SeriesRecord&) {}),
               std::invalid_argument);
}

}  // namespace
