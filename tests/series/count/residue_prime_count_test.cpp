// primeCountsMod18 against two independent sources: the primes of libprimesieve sorted into
// the six classes (every class, x up to 10^10) and libprimecount's π(x) (the sum of the
// classes plus the primes 2 and 3, x up to 10^14); and its progress and stop behaviour.
#include "count/residue_prime_count.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <primecount.hpp>
#include <primesieve.hpp>
#include <random>
#include <stdexcept>
#include <vector>

#include "count/state/count_state.hpp"
#include "count/tables/leaf_tables.hpp"
#include "count/terms/count_parts.hpp"
#include "sieved_moduli.hpp"

namespace series {
namespace {

int classIndex(std::uint64_t p) { return ResidueClass::indexOfNumber(p); }

// The per-class counts at every x of the list, from one pass over primesieve's primes.
std::vector<ResidueCounts> countedByPrimesieve(std::vector<std::uint64_t> xs) {
  std::sort(xs.begin(), xs.end());
  std::vector<ResidueCounts> result;
  ResidueCounts counts{};
  primesieve::iterator it;
  std::uint64_t p = it.next_prime();
  for (std::uint64_t x : xs) {
    for (; p <= x; p = it.next_prime())
      if (const int cls = classIndex(p); cls >= 0) ++counts[cls];
    result.push_back(counts);
  }
  return result;
}

void expectAgreesWithPrimesieve(std::vector<std::uint64_t> xs, unsigned threads) {
  std::sort(xs.begin(), xs.end());
  const std::vector<ResidueCounts> expected = countedByPrimesieve(xs);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const auto counts = primeCountsMod18(xs[i], threads);
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(*counts, expected[i]) << "x = " << xs[i];
  }
}

TEST(PrimeCountMod18, SmallAndSpecialXAgreeWithPrimesieve) {
  std::vector<std::uint64_t> xs;
  for (std::uint64_t x = 0; x <= 40; ++x) xs.push_back(x);
  // Around the switch to the combinatorial count, squares and cubes of primes, and primes of
  // every class with their neighbours.
  for (std::uint64_t x : {999ull, 1000ull, 1001ull, 4912ull, 4913ull, 4914ull}) xs.push_back(x);
  for (std::uint64_t p : {17ull, 19ull, 31ull, 101ull, 1009ull, 10007ull}) {
    xs.push_back(p * p - 1), xs.push_back(p * p), xs.push_back(p * p + 1);
    if (p < 2000) xs.push_back(p * p * p);
  }
  std::vector<std::uint64_t> primes;
  primesieve::generate_n_primes(40, 1000000, &primes);
  for (std::uint64_t p : primes) xs.push_back(p - 1), xs.push_back(p);
  expectAgreesWithPrimesieve(xs, 2);
}

TEST(PrimeCountMod18, RandomXAgreeWithPrimesieve) {
  std::mt19937_64 random(20261215);
  std::vector<std::uint64_t> xs;
  for (int i = 0; i < 150; ++i) xs.push_back(random() % 100000000);
  for (int i = 0; i < 15; ++i) xs.push_back(random() % 2000000000);
  expectAgreesWithPrimesieve(xs, 3);
}

TEST(PrimeCountMod18, NearTenToTheTenAgreeWithPrimesieve) {
  // 99991² and 100003² around 10^10 with a prime of each side.
  expectAgreesWithPrimesieve(
      {9998200081ull, 9999999967ull, 10000000000ull, 10000000019ull, 10000600009ull}, 2);
}

// The per-class counts mod M of the primes up to x, from primesieve's primes.
template <count::SievedModulus M>
count::ClassCounts<std::uint64_t> countedByPrimesieveMod(std::uint64_t x) {
  count::ClassCounts<std::uint64_t> counts{};
  primesieve::iterator it;
  for (std::uint64_t p = it.next_prime(); p <= x; p = it.next_prime())
    if (const int cls = M::classOf(p); cls >= 0) ++counts[cls];
  return counts;
}

// y is the count's one tuning parameter: every legal y, from x^(1/3) (and 17, past the wheel)
// to √x, must give the same counts, so that a wrong term cannot hide behind the tuned value;
// and the 128-bit code must give them too. The same for every modulus the count sieves by.
template <typename M>
class PrimeCountPerModulus : public testing::Test {};
TYPED_TEST_SUITE(PrimeCountPerModulus, count::SievedModuli);

TYPED_TEST(PrimeCountPerModulus, EveryYFromCubeRootToSquareRootGivesTheSameCounts) {
  using M = TypeParam;
  const ClassSet every = (ClassSet{1} << M::kClasses) - 1;
  for (const std::uint64_t x : {1000ull, 5000ull, 1234567ull, 987654321ull, 20000000029ull}) {
    const count::ClassCounts<std::uint64_t> expected = countedByPrimesieveMod<M>(x);
    std::uint64_t low = 17;
    while (low * low * low < x) ++low;
    const auto high = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(x)));
    ASSERT_LE(low, high) << x;
    constexpr int kSteps = 8;
    for (int k = 0; k <= kSteps; ++k) {
      const auto y = k == kSteps
                         ? high
                         : static_cast<std::uint64_t>(
                               static_cast<double>(low) *
                               std::pow(static_cast<double>(high) / low, double(k) / kSteps));
      for (const ClassSet classes : {every, ClassSet{1} << (k % M::kClasses)}) {
        count::ClassCounts<std::uint64_t> wanted{};
        for (int c = 0; c < M::kClasses; ++c)
          if ((classes >> c) & 1u) wanted[c] = expected[c];
        EXPECT_EQ((count::primeCountsWithY<std::uint64_t, M>(x, y, 2, nullptr, classes)), wanted)
            << "x = " << x << ", y = " << y << ", classes " << classes;
        // The 128-bit code, which counts beyond 2^64 (the classes mod 18 and 24), on the same x
        // and y.
        if constexpr (M::kModulus == 18 || M::kModulus == 24) {
          const auto wide = count::primeCountsWithY<count::UInt128, M>(
              static_cast<count::UInt128>(x), y, 1, nullptr, classes);
          ASSERT_TRUE(wide.has_value());
          for (int c = 0; c < M::kClasses; ++c)
            EXPECT_TRUE((*wide)[c] == wanted[c])
                << "128 bits: x = " << x << ", y = " << y << ", class " << M::residueOf(c);
        }
      }
    }
  }
}

// The counts mod q for every modulus q the count serves, against primesieve's primes sorted
// by their residue: below the combinatorial count, and at x where it runs; other moduli refused.
TEST(PrimeCountModulo, EveryResidueOfEveryModulusAgreesWithPrimesieve) {
  for (const std::uint64_t q : {1ull, 2ull, 3ull, 4ull, 6ull, 8ull, 9ull, 12ull, 18ull, 24ull}) {
    for (const std::uint64_t x : {0ull, 2ull, 3ull, 999ull, 1000ull, 1234567ull, 3000000019ull}) {
      std::vector<std::uint64_t> expected(q, 0);
      primesieve::iterator it;
      for (std::uint64_t p = it.next_prime(); p <= x; p = it.next_prime()) ++expected[p % q];
      EXPECT_EQ(primeCountsModulo(x, q, 2), expected) << "x = " << x << ", q = " << q;
    }
  }
  for (const std::uint64_t q : {0ull, 5ull, 7ull, 10ull, 16ull, 30ull, 36ull, 48ull})
    EXPECT_THROW(primeCountsModulo(1'000'000, q), std::invalid_argument) << q;
}

// A state kept outside the count holds the classes mod 18 only.
TEST(PrimeCountModulo, OnlyTheClassesMod18AreSaved) {
  count::SharedCountState state;
  EXPECT_THROW((count::primeCountsWithY<std::uint64_t, count::ClassModulus<24>>(
                   1'000'000, 200, 1, nullptr, 1, &state)),
               std::invalid_argument);
  EXPECT_THROW((count::primeCountsWithY<std::uint64_t, count::ClassModulus<12>>(
                   1'000'000, 200, 1, nullptr, ClassSet{1} << 4)),
               std::invalid_argument);  // not a class of the modulus
}

TEST(PrimeCountMod18, ClassesAskedForAloneEqualTheirShareOfAllSix) {
  // Every term sums only the classes asked for, each through its own class arithmetic; the
  // x reach the direct count, the sieve's first segments and the table leaves.
  for (std::uint64_t x : {500ull, 4913ull, 123456789ull, 10000000019ull, 2718281828459ull}) {
    const auto all = primeCountsMod18(x, 2);
    ASSERT_TRUE(all.has_value());
    for (const unsigned residue : kSeriesResidues) {
      const ResidueClass cls = *ResidueClass::ofResidue(residue);
      EXPECT_EQ(primeCountInClass(x, cls, 2), (*all)[cls.index()])
          << "x = " << x << ", class " << residue;
    }
    const ResidueClass five = *ResidueClass::ofResidue(5), thirteen = *ResidueClass::ofResidue(13);
    ResidueCounts pair{};
    pair[five.index()] = (*all)[five.index()], pair[thirteen.index()] = (*all)[thirteen.index()];
    EXPECT_EQ(primeCountsMod18(x, 1, nullptr, classSetOf(five) | classSetOf(thirteen)), pair) << x;
  }
}

std::uint64_t classSumPlusTwoAndThree(std::uint64_t x, unsigned threads) {
  const auto counts = primeCountsMod18(x, threads);
  EXPECT_TRUE(counts.has_value());
  std::uint64_t sum = (x >= 2) + (x >= 3);
  for (std::uint64_t c : counts.value_or(ResidueCounts{})) sum += c;
  return sum;
}

TEST(PrimeCountMod18, SumOfClassesAgreesWithPrimecount) {
  const std::uint64_t xs[] = {123456789012ull, 1000000000000ull, (1ull << 40) + 15,
                              2718281828459ull, 10000000000000ull};
  for (std::uint64_t x : xs)
    for (unsigned threads : {1u, 2u})
      EXPECT_EQ(classSumPlusTwoAndThree(x, threads),
                static_cast<std::uint64_t>(primecount::pi(static_cast<std::int64_t>(x))))
          << "x = " << x << ", threads = " << threads;
}

TEST(PrimeCountMod18Large, SumOfClassesAgreesWithPrimecount) {
  for (std::uint64_t x : {31415926535897ull, 100000000000000ull})
    EXPECT_EQ(classSumPlusTwoAndThree(x, 0),
              static_cast<std::uint64_t>(primecount::pi(static_cast<std::int64_t>(x))))
        << "x = " << x;
}

class RecordingObserver : public CountObserver {
 public:
  explicit RecordingObserver(bool stopAtFirstProgress) : stopAtFirst_(stopAtFirstProgress) {}
  void progress(double doneFraction) override { fractions.push_back(doneFraction); }
  bool stopRequested() override { return stopAtFirst_ && !fractions.empty(); }
  std::vector<double> fractions;

 private:
  bool stopAtFirst_;
};

TEST(PrimeCountMod18, ProgressRisesToOne) {
  RecordingObserver observer(false);
  const auto counts = primeCountsMod18(3000000000000ull, 2, &observer);
  ASSERT_TRUE(counts.has_value());
  ASSERT_FALSE(observer.fractions.empty());
  EXPECT_TRUE(std::is_sorted(observer.fractions.begin(), observer.fractions.end()));
  EXPECT_GE(observer.fractions.front(), 0.0);
  EXPECT_EQ(observer.fractions.back(), 1.0);
}

TEST(PrimeCountMod18, StopAfterFirstProgressGivesNothing) {
  RecordingObserver observer(true);
  EXPECT_FALSE(primeCountsMod18(100000000000000ull, 2, &observer).has_value());
  EXPECT_FALSE(observer.fractions.empty());
}

// Every phase of a count asks for the stop, building the tables too (near 5·10^20 they take
// tens of seconds): a stop asked at the first question ends the count before any progress.
TEST(PrimeCountMod18, AStopLandsWhileTheTablesAreBuilt) {
  struct StopAtFirstQuestion : CountObserver {
    void progress(double) override { ++progressCalls; }
    bool stopRequested() override { return ++questions > 0; }
    int progressCalls = 0, questions = 0;
  };
  StopAtFirstQuestion narrow, wide;
  EXPECT_FALSE(primeCountsMod18(100000000000000ull, 2, &narrow).has_value());
  EXPECT_FALSE(primeCountsMod18Wide(static_cast<unsigned __int128>(5e20), 2, &wide).has_value());
  for (const StopAtFirstQuestion* observer : {&narrow, &wide}) {
    EXPECT_EQ(observer->progressCalls, 0);
    EXPECT_EQ(observer->questions, 1);
  }

  // Between the sieve's steps, a few milliseconds apart: ever more questions, each heard.
  for (int stopAt : {3, 8}) {
    int questions = 0;
    EXPECT_FALSE(count::buildLeafTables<count::Mod18>(1'000'000, 40'000'000,
                                                      [&] { return ++questions == stopAt; }));
    EXPECT_EQ(questions, stopAt);
  }
  int questions = 0;
  EXPECT_TRUE(count::buildLeafTables<count::Mod18>(1'000'000, 40'000'000,
                                                   [&] { return ++questions == 0; }));
  EXPECT_GT(questions, 8);
}

TEST(PrimeCountMod18, StopBeforeStartOfTinyCountGivesNothing) {
  struct StopAtOnce : CountObserver {
    void progress(double) override {}
    bool stopRequested() override { return true; }
  } observer;
  EXPECT_FALSE(primeCountsMod18(100, 1, &observer).has_value());
}

}  // namespace
}  // namespace series
