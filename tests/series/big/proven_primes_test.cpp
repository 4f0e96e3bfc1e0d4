// Proofs and factorisations past 2^64 against FLINT, which proves its primes by other means.
#include "big/proven_primes.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "big/big_number_judge.hpp"
#include "big/big_progression_sieve.hpp"
#include "big/pari_threads.hpp"
#include "flint_oracle.hpp"

namespace series {
namespace {

BigWhole fromText(const std::string& text) {
  BigWhole value;
  for (const char digit : text) value = value * 10 + BigWhole(WholeNumber{digit - '0'});
  return value;
}

std::vector<std::string> texts(const std::vector<BigWhole>& values) {
  std::vector<std::string> result;
  for (const BigWhole& value : values) result.push_back(bigWholeText(value));
  return result;
}

class ProvenPrimes : public ::testing::Test {
 protected:
  void SetUp() override { usePariOnThisThread(); }

  // A number of the series near magnitude: its leading digits given, the rest random, made
  // coprime to 6 as every Q of a residue class coprime to 18 is.
  std::string seriesNumberNear(const std::string& leading, int digits) {
    std::string text = leading;
    while (static_cast<int>(text.size()) < digits)
      text.push_back(static_cast<char>('0' + random_() % 10));
    while (oracle::remainder(text, 2) == 0 || oracle::remainder(text, 3) == 0) {
      text = bigWholeText(fromText(text) + BigWhole(1));
    }
    return text;
  }

  std::vector<BigWhole> factorsOf(const std::string& n) {
    std::vector<BigWhole> factors;
    EXPECT_TRUE(provenPrimeFactors(fromText(n), factors, stop_));
    return factors;
  }

  std::mt19937_64 random_{64};
  PariStop stop_;
  oracle::ScratchFolder scratch_;
};

// Leading digits and length of numbers near 2^64, 2^80, 2^100, 2^128, 10^40 and 10^60.
const std::pair<const char*, int> kMagnitudes[] = {
    {"1844674407", 20}, {"1208925819", 25}, {"1267650600", 31},
    {"3402823669", 39}, {"1", 41},          {"1", 61},
};

TEST_F(ProvenPrimes, PrimalityAgreesWithTheOracle) {
  for (const auto& [leading, digits] : kMagnitudes) {
    for (int i = 0; i < 12; ++i) {
      std::string n = seriesNumberNear(leading, digits);
      // Every other number a prime: the next one the oracle proves.
      if (i % 2 == 0) n = oracle::nextPrime(n);
      const auto prime = isProvenPrime(fromText(n), stop_);
      ASSERT_TRUE(prime.has_value());
      EXPECT_EQ(*prime, oracle::isPrime(n)) << n;
    }
  }
  // Just below 10^100: the largest magnitude of the range.
  const std::string belowTop = oracle::nextPrime("9999999999" + std::string(89, '0'));
  EXPECT_EQ(isProvenPrime(fromText(belowTop), stop_), std::optional<bool>(true)) << belowTop;
}

TEST_F(ProvenPrimes, FactorisationsAgreeWithTheOracle) {
  for (const auto& [leading, digits] : kMagnitudes) {
    if (digits > 41) continue;  // random numbers of 60 digits can take minutes
    for (int i = 0; i < 4; ++i) {
      const std::string n = seriesNumberNear(leading, digits);
      EXPECT_EQ(texts(factorsOf(n)), oracle::primeFactors(n)) << n;
    }
  }
  // Near 10^60 and just below 10^100, numbers built from primes of sizes that factor in well
  // under a second: small and medium primes times one large prime.
  for (const auto& sizes : {std::vector<int>{7, 14, 40}, std::vector<int>{5, 12, 15, 68}}) {
    std::vector<std::string> primes;
    for (const int size : sizes) primes.push_back(oracle::nextPrime(seriesNumberNear("9", size)));
    const std::string n = oracle::product(primes);
    EXPECT_EQ(texts(factorsOf(n)), oracle::primeFactors(n)) << n;
  }
}

TEST_F(ProvenPrimes, CasesThatBreakWeakTests) {
  const std::string aboveTwoTo32 = oracle::nextPrime("4294967296");
  const std::string aboveTwoTo64 = oracle::nextPrime("18446744073709551616");
  const std::string pseudoprimeTo37 = "318665857834031151167461";   // strong to bases 2 … 37
  const std::string pseudoprimeTo41 = "3317044064679887385961981";  // strong to bases 2 … 41
  // A Carmichael number past 2^64: (6k + 1)(12k + 1)(18k + 1) for k = 300170.
  const std::string carmichael = "35051555795741498521";
  const std::vector<std::string> composites = {
      oracle::product({aboveTwoTo32, aboveTwoTo32, aboveTwoTo32}),
      oracle::product({aboveTwoTo64, aboveTwoTo64}),
      oracle::product({aboveTwoTo64, aboveTwoTo64, aboveTwoTo64}),
      pseudoprimeTo37,
      pseudoprimeTo41,
      oracle::product({"4294967311", "4294967357"}),
      carmichael,
  };
  for (const std::string& n : composites) {
    EXPECT_EQ(isProvenPrime(fromText(n), stop_), std::optional<bool>(false)) << n;
    EXPECT_EQ(texts(factorsOf(n)), oracle::primeFactors(n)) << n;
  }
  // The first prime past the bound where the thirteen bases stop being a proof.
  const std::string pastBound = oracle::nextPrime(pseudoprimeTo41);
  EXPECT_EQ(isProvenPrime(fromText(pastBound), stop_), std::optional<bool>(true));
  EXPECT_EQ(bigWholeText(strongPseudoprimeBound()), pseudoprimeTo41);
}

TEST_F(ProvenPrimes, TwoThirtyDigitPrimes) {
  const std::string p = oracle::nextPrime("436031816197069150247175272369");
  const std::string q = oracle::nextPrime("924706826423311220478173974373");
  const std::string n = oracle::product({p, q});
  EXPECT_EQ(texts(factorsOf(n)), (std::vector<std::string>{p, q}));
}

TEST_F(ProvenPrimes, TwoWorkersFactorAtOnce) {
  const std::vector<std::string> numbers = {
      oracle::product(
          {oracle::nextPrime("31415926535897932384"), oracle::nextPrime("2718281828459045235360")}),
      oracle::product(
          {oracle::nextPrime("14142135623730950488"), oracle::nextPrime("1732050807568877293527")}),
  };
  std::vector<std::vector<BigWhole>> found(numbers.size());
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    workers.emplace_back([&, i] {
      usePariOnThisThread();
      stop_.enrol();
      // Each factors its number several times, so that the two overlap.
      for (int round = 0; round < 5; ++round)
        provenPrimeFactors(fromText(numbers[i]), found[i], stop_);
      stop_.withdraw();
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(texts(found[i]), oracle::primeFactors(numbers[i]));
  }
}

TEST_F(ProvenPrimes, AStopEndsALongFactorisationAndPariWorksOn) {
  // Two 35-digit primes: PARI takes about half a minute for their product.
  const BigWhole hard =
      fromText("2673771123427566225280298462053153785262757482214321977714292123913139");
  // The oracle works on this thread: FLINT keeps caches per thread that a worker would leave.
  const std::string next = oracle::product({"1000000000000000000117", "100000000000000000039"});
  const std::vector<std::string> nextFactors = oracle::primeFactors(next);
  std::atomic<int> answer{-1};
  std::vector<BigWhole> afterwards;
  std::thread worker([&] {
    usePariOnThisThread();
    stop_.enrol();
    std::vector<BigWhole> factors;
    answer = provenPrimeFactors(hard, factors, stop_) ? 1 : 0;
    // The same thread, its stack reset, goes on to work for the next run.
    PariStop nextRun;
    EXPECT_TRUE(provenPrimeFactors(fromText(next), afterwards, nextRun));
    stop_.withdraw();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop_.requestStop();
  worker.join();
  EXPECT_EQ(answer, 0) << "the factorisation ran to its end";
  EXPECT_EQ(texts(afterwards), nextFactors);
  // A stopped search answers nothing more.
  EXPECT_EQ(isProvenPrime(fromText("1000000000000000000117"), stop_), std::nullopt);
}

TEST(BigProgressionSieve, KeepsTheSmallestSievingPrimeOfEachNumber) {
  BigProgressionSieve sieve;
  const BigWhole first = BigWhole::powerOfTen(30) + BigWhole(WholeNumber{7});
  const auto factors = sieve.smallestFactors(first, 18, 3000);
  for (std::size_t i = 0; i < factors.size(); ++i) {
    BigWhole q = first + BigWhole(static_cast<WholeNumber>(18 * i));
    std::uint32_t smallest = 0;
    for (std::uint32_t d = 2; d < kBigSieveLimit && smallest == 0; ++d) {
      if (q.remainder(d) == 0) smallest = d;
    }
    ASSERT_EQ(factors[i], smallest) << i;
  }
}

}  // namespace
}  // namespace series
