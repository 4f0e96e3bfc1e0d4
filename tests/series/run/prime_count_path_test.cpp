// Count-only runs that take their count from prime counts in the residue class, against the
// range sieve (the same run with the fast search named explicitly) and known answers.
#include "run/prime_count_path.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "search/fast_search.hpp"
#include "series/calculation_run.hpp"
#include "series/errors.hpp"

namespace series {
namespace {

std::vector<std::string> runLines(const RunInputs& inputs, const RunOptions& options = {},
                                  RunObserver* observer = nullptr) {
  std::vector<std::string> lines;
  calculationRun(
      inputs, [&](std::string_view line) { lines.emplace_back(line); }, observer, options);
  return lines;
}

RunInputs countOnly(std::uint64_t firstX, std::uint64_t lastX, int residue, bool factorMode) {
  RunInputs in;
  in.startText = std::to_string(firstX);
  in.endText = std::to_string(lastX);
  in.residue = residue;
  in.factorMode = factorMode;
  return in;
}

CheckedRange checkedRange(WholeNumber firstX, WholeNumber lastX, int residue) {
  return {18 * firstX + residue, 18 * lastX + residue,
          *ResidueClass::ofResidue(static_cast<std::uint64_t>(residue))};
}

std::uint64_t sievedCount(const CheckedRange& range) {
  FastSearcher searcher;
  return searcher.countPrimeLike(static_cast<std::uint64_t>(range.firstQ), 18,
                                 static_cast<std::uint64_t>(range.count()));
}

// Known answers of the range sieve; Q = 1 passes, so X = 0 of A = 1 counts.
TEST(PrimeCountPath, KnownCounts) {
  const struct {
    std::uint64_t firstX, lastX;
    int residue;
    std::uint64_t passing;
  } cases[] = {
      {0, 0, 1, 1},  // Q = 1 alone
      {0, 0, 5, 1},  // Q = 5 alone, below 18
      {0, 1, 1, 2},
      {1, 1, 1, 1},  // Q = 19 alone: Qs − 1 = 18
      {1, 2, 5, 2},  // 23, 41
      {0, 1000000, 7, 191844},
      {0, 100000000, 11, 14810442},
      {123456789, 223456789, 13, 13733253},
      {1000000000, 1100000000, 17, 12678695},
      {0, 1000000000, 1, 132949855},
  };
  for (const auto& c : cases) {
    const auto counted =
        primeLikeCountFromPrimeCounts(checkedRange(c.firstX, c.lastX, c.residue), 0, nullptr);
    ASSERT_TRUE(counted.has_value());
    EXPECT_EQ(*counted, c.passing) << c.firstX << " … " << c.lastX << ", A = " << c.residue;
  }
}

// Random ranges, short and long, from X = 0 to 10^11, every class: the prime counts give what
// sieving every number gives.
TEST(PrimeCountPath, AgreesWithTheRangeSieveOnRandomRanges) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> exponent(0.0, 1.0);
  for (int i = 0; i < 60; ++i) {
    const int residue = static_cast<int>(kSeriesResidues[random() % kSeriesResidues.size()]);
    const std::uint64_t firstX =
        i % 5 == 0 ? 0 : static_cast<std::uint64_t>(std::pow(10.0, 11 * exponent(random)));
    const auto length = static_cast<std::uint64_t>(std::pow(10.0, 6 * exponent(random)));
    const CheckedRange range = checkedRange(firstX, firstX + length - 1, residue);
    const auto counted = primeLikeCountFromPrimeCounts(range, 0, nullptr);
    ASSERT_TRUE(counted.has_value());
    EXPECT_EQ(*counted, sievedCount(range))
        << "X " << firstX << " + " << length << ", A = " << residue;
  }
}

// Whole runs in both modes: the engine's choice against the run that sieves every number.
TEST(PrimeCountPath, RunsWriteTheSummaryOfTheSieve) {
  const struct {
    std::uint64_t firstX, lastX;
    int residue;
  } cases[] = {{0, 300000000, 1}, {1000000000, 1500000000, 13}, {77777777777, 77877777777, 5}};
  RunOptions sieve;
  sieve.search = &fastSearch();
  for (const auto& c : cases) {
    ASSERT_TRUE(primeCountsAreCheaper(checkedRange(c.firstX, c.lastX, c.residue)))
        << "the range must take the prime counts";
    for (bool factorMode : {false, true}) {
      const RunInputs in = countOnly(c.firstX, c.lastX, c.residue, factorMode);
      EXPECT_EQ(runLines(in), runLines(in, sieve)) << c.firstX << ", factor mode " << factorMode;
    }
  }
}

// Where the sieve is quick, from 10^7 numbers near X = 10^13 to short ranges at the top of the
// 64-bit range, a prime count near the end would cost more.
TEST(PrimeCountPath, ShortRangesOfLargeNumbersKeepTheSieve) {
  const std::uint64_t topX = (~std::uint64_t{0} - 17) / 18;
  EXPECT_FALSE(primeCountsAreCheaper(checkedRange(10000000000000, 10000009999999, 1)));
  EXPECT_FALSE(primeCountsAreCheaper(checkedRange(50000000000000000, 50000000000999999, 1)));
  EXPECT_FALSE(primeCountsAreCheaper(checkedRange(topX - 100000, topX, 17)));
}

// Past 2^64 the sieve proves every survivor (microseconds a number) while the 128-bit count
// reaches 10^22: long ranges take the count, short ones and those reaching 10^22 the sieve.
TEST(PrimeCountPath, PastTwoTo64LongRangesTakeTheCountUpTo10To22) {
  const WholeNumber tenTo20 = WholeNumber{10'000'000'000} * 10'000'000'000;
  const WholeNumber firstXPast = kTwoTo64 / 18 + 1;
  EXPECT_TRUE(primeCountsAreCheaper(checkedRange(0, tenTo20, 1)));
  EXPECT_TRUE(primeCountsAreCheaper(checkedRange(firstXPast, firstXPast + tenTo20 / 10, 13)));
  EXPECT_TRUE(primeCountsAreCheaper(checkedRange(1, (kPrimeCountsBelow - 17) / 18, 17)));
  EXPECT_FALSE(primeCountsAreCheaper(checkedRange(firstXPast, firstXPast + 1000000, 5)));
  EXPECT_FALSE(primeCountsAreCheaper(checkedRange(1, kPrimeCountsBelow / 18 + 1, 5)));
}

#if !PRIMECHECK_BIG_NUMBERS
TEST(PrimeCountPath, QBeyondTwoTo64IsOutOfRangeBeforeTheRun) {
  // X up to 2^60 would take the sieve years; the run must not start on it.
  const RunInputs in = countOnly(0, std::uint64_t{1} << 60, 1, false);
  std::vector<std::string> lines;
  try {
    calculationRun(in, [&](std::string_view line) { lines.emplace_back(line); });
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "'1152921504606846976' is out of range");
  }
  EXPECT_EQ(lines.size(), 3u);  // the header only
}
#endif

// Stops at the first progress report, and reports progress that only grows, up to the total.
class WatchingObserver final : public RunObserver {
 public:
  explicit WatchingObserver(bool stopAtOnce) : stopAtOnce_(stopAtOnce) {}
  void progress(WholeNumber handled, WholeNumber total) override {
    EXPECT_GE(handled, lastHandled);
    EXPECT_LE(handled, total);
    lastHandled = handled;
    lastTotal = total;
    ++reports;
  }
  bool stopRequested() override { return stopAtOnce_ && reports > 0; }
  WholeNumber lastHandled = 0;
  WholeNumber lastTotal = 0;
  int reports = 0;

 private:
  bool stopAtOnce_;
};

TEST(PrimeCountPath, ProgressGrowsToTheTotal) {
  WatchingObserver observer(false);
  const auto lines = runLines(countOnly(1, 20000000000, 7, false), {}, &observer);
  EXPECT_EQ(lines.size(), 6u);
  EXPECT_GT(observer.reports, 1);
  EXPECT_EQ(observer.lastTotal, 20000000000);
  EXPECT_EQ(observer.lastHandled, 20000000000);
}

TEST(PrimeCountPath, StopEndsALongCount) {
  // The count of X up to 10^15 takes seconds; the stop comes with the first progress report.
  WatchingObserver observer(true);
  std::vector<std::string> lines;
  const RunOutcome outcome = calculationRun(
      countOnly(0, 1000000000000000, 11, false),
      [&](std::string_view line) { lines.emplace_back(line); }, &observer);
  EXPECT_EQ(outcome, RunOutcome::Stopped);
  EXPECT_LT(observer.lastHandled, observer.lastTotal);
  // No summary after a stop; the count settles no number until it ends.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "Расчет остановлен: обработано чисел - 0 из 1000000000000001");
}

#if PRIMECHECK_BIG_NUMBERS
TEST(PrimeCountPath, ALongCountPastTwoTo64TakesTheCount) {
  // The range sieve would have settled blocks of numbers by the first progress report; the
  // count settles none until both its prime counts are done (X up to 2^62: hours of count).
  WatchingObserver observer(true);
  std::vector<std::string> lines;
  const RunOutcome outcome = calculationRun(
      countOnly(1, std::uint64_t{1} << 62, 5, false),
      [&](std::string_view line) { lines.emplace_back(line); }, &observer);
  EXPECT_EQ(outcome, RunOutcome::Stopped);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "Расчет остановлен: обработано чисел - 0 из 4611686018427387904");
}
#endif

}  // namespace
}  // namespace series
