// Whole runs past 2^64 against FLINT: every line of both check modes, counts, the cap, series
// lists in full, and a stop while PARI factors a hard number.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "flint_oracle.hpp"
#include "numbers/big_whole.hpp"
#include "run_recorder.hpp"
#include "series/calculation_run.hpp"
#include "series/errors.hpp"

namespace series {
namespace {

using Lines = std::vector<std::string>;
constexpr std::size_t kHeaderLines = 3;

RunOptions withThreads(unsigned threads) {
  RunOptions options;
  options.threads = threads;
  return options;
}

RunInputs inputs(std::string start, std::string end, int residue, bool detailed, bool factorMode) {
  RunInputs in;
  in.startText = std::move(start);
  in.endText = std::move(end);
  in.residue = residue;
  in.detailedReport = detailed;
  in.factorMode = factorMode;
  return in;
}

BigWhole fromText(const std::string& text) {
  BigWhole value;
  for (const char digit : text) value = value * 10 + BigWhole(WholeNumber{digit - '0'});
  return value;
}

std::string plus(const std::string& x, WholeNumber k) {
  return bigWholeText(fromText(x) + BigWhole(k));
}

std::string seriesNumber(const std::string& x, int residue) {
  return bigWholeText(fromText(x) * 18 + BigWhole(WholeNumber{residue}));
}

// The detailed line of Q as the oracle's factors give it.
std::string expectedLine(const std::string& q, bool factorMode) {
  const std::vector<std::string> factors = oracle::primeFactors(q);
  if (factors.size() == 1) return "Число " + q + (factorMode ? " - простое " : " - простое");
  if (!factorMode) {
    std::vector<std::string> rest(factors.begin() + 1, factors.end());
    return "Число " + q + " - составное с делителями - " + factors.front() + " и " +
           oracle::product(rest);
  }
  // The largest prime factor first, then the others ascending.
  std::string line = "Число " + q + " имеет простые делители: " + factors.back() + "  ";
  for (std::size_t i = 0; i + 1 < factors.size(); ++i) line += factors[i] + "  ";
  return line;
}

// Runs X = firstX … firstX + count − 1 detailed in both modes and checks every line and the
// count; returns the number of primes.
void expectEveryLineExact(const std::string& firstX, int count, int residue) {
  oracle::ScratchFolder scratch;
  for (const bool factorMode : {false, true}) {
    const RecordedRun run =
        record(inputs(firstX, plus(firstX, count - 1), residue, true, factorMode));
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.lines.size(), kHeaderLines + count + 3) << firstX;
    int primes = 0;
    for (int i = 0; i < count; ++i) {
      const std::string q = seriesNumber(plus(firstX, i), residue);
      primes += oracle::isPrime(q);
      EXPECT_EQ(run.lines[kHeaderLines + i], expectedLine(q, factorMode));
    }
    EXPECT_EQ(run.lines[kHeaderLines + count],
              "Похожих на простые числа из выборки - " + std::to_string(primes));
    EXPECT_EQ(run.lines[kHeaderLines + count + 1],
              "Чисел, не прошедших проверку - " + std::to_string(count - primes));
  }
}

TEST(BigRun, AcrossTwoTo64EveryLineIsExact) {
  // Q from 2^64 − 263 to 2^64 + 223 (A = 5): the 64-bit engine, then the big-number path.
  expectEveryLineExact("1024819115206086186", 28, 5);
  // From the last X below 2^64: one number on each path.
  expectEveryLineExact("1024819115206086200", 2, 5);
}

TEST(BigRun, NearTwoTo80And2To128And10To40EveryLineIsExact) {
  expectEveryLineExact("67162545534146065261454", 12, 7);                  // Q near 2^80
  expectEveryLineExact("18904575940052136859076367079542678414", 8, 1);    // Q near 2^128
  expectEveryLineExact("555555555555555555555555555555555555556", 8, 13);  // Q near 10^40
}

TEST(BigRun, JustBelowTenToTheHundred) {
  // Q = p1·p2·r with p1 and p2 of 6 and 10 digits, r prime: factored at once.
  const std::string x = "5" + std::string(82, '0') + "2458885062766751";
  const std::string q = seriesNumber(x, 5);
  const RecordedRun factors = record(inputs(x, x, 5, true, true));
  EXPECT_EQ(factors.lines.at(kHeaderLines), expectedLine(q, true));
  const RecordedRun plain = record(inputs(x, x, 5, true, false));
  EXPECT_EQ(plain.lines.at(kHeaderLines), expectedLine(q, false));
  // The first prime of class 1 past 10^99, proven.
  const std::string primeX = std::string(96, '5') + "95";
  EXPECT_EQ(record(inputs(primeX, primeX, 1, true, false)).lines.at(kHeaderLines),
            "Число " + seriesNumber(primeX, 1) + " - простое");
}

TEST(BigRun, CountOnlyMatchesTheOracleOnBothSidesOfTwoTo64) {
  const struct {
    std::string firstX;
    int count;
  } ranges[] = {
      {"1024819115206085000", 3000},  // crosses 2^64
      {"1000000000000000000000000", 2000},
  };
  for (const auto& range : ranges) {
    int primes = 0;
    for (int i = 0; i < range.count; ++i) {
      primes += oracle::isPrime(seriesNumber(plus(range.firstX, i), 11));
    }
    for (const unsigned threads : {1u, 2u}) {
      const RecordedRun run =
          record(inputs(range.firstX, plus(range.firstX, range.count - 1), 11, false, false),
                 nullptr, withThreads(threads));
      ASSERT_EQ(run.lines.size(), kHeaderLines + 3);
      EXPECT_EQ(run.lines[kHeaderLines],
                "Похожих на простые числа из выборки - " + std::to_string(primes));
    }
  }
}

TEST(BigRun, SeriesOnlyWritesBigNumbersInFull) {
  RunInputs in = inputs("1e40", "10000000000000000000000000000000000000001", 5, false, false);
  in.seriesOnly = true;
  const RecordedRun run = record(in);
  EXPECT_EQ(run.lines,
            (Lines{" ----------------------------------------------- ",
                   " Протокол работы программы ", "", "Число - 18" + std::string(39, '0') + "5",
                   "Число - 18" + std::string(38, '0') + "23"}));
}

TEST(BigRun, TheCapAndNegativeNumbers) {
  EXPECT_EQ(record(inputs("1", "1E99", 1, false, false)).error, "'1E99' is out of range");
  // A first negative Q still ends the run, however large the bounds.
  EXPECT_EQ(record(inputs("-1E90", "1E90", 1, false, false)).error,
            "Invalid floating point operation");
}

// Asks to stop once a time has passed, or after a number of progress reports.
class StopLater : public RunObserver {
 public:
  explicit StopLater(std::chrono::milliseconds after)
      : stopAt_(std::chrono::steady_clock::now() + after) {}
  void progress(WholeNumber handled, WholeNumber total) override {
    EXPECT_LE(handled, total);
    lastTotal = total;
  }
  bool stopRequested() override { return std::chrono::steady_clock::now() >= stopAt_; }
  WholeNumber lastTotal = 0;

 private:
  std::chrono::steady_clock::time_point stopAt_;
};

TEST(BigRun, AStopEndsALongFactorisationAndTheNextRunWorks) {
  // Q = p·q with two 35-digit primes (A = 13): PARI needs about half a minute.
  const std::string hardX = "148542840190420345848905470114064099181264304567462332095238451328507";
  for (const bool factorMode : {false, true}) {
    StopLater observer(std::chrono::milliseconds(300));
    const RecordedRun run = record(inputs(hardX, hardX, 13, true, factorMode), &observer);
    EXPECT_EQ(run.outcome, RunOutcome::Stopped);
    EXPECT_EQ(run.lines.back(), "Расчет остановлен: обработано чисел - 0 из 1");
  }
  expectEveryLineExact("1000000000000000000000000000", 4, 17);
}

TEST(BigRun, AStopInAHugeRangeTellsItsTotalInFull) {
  RunInputs in = inputs("1", "1e90", 1, false, false);
  in.seriesOnly = true;
  Lines lines;
  struct StopAfterTen : RunObserver {
    const Lines* lines;
    void progress(WholeNumber handled, WholeNumber total) override { EXPECT_LE(handled, total); }
    bool stopRequested() override { return lines->size() >= kHeaderLines + 10; }
  } observer;
  observer.lines = &lines;
  EXPECT_EQ(calculationRun(
                in, [&](std::string_view line) { lines.emplace_back(line); }, &observer),
            RunOutcome::Stopped);
  EXPECT_EQ(lines.back(), "Расчет остановлен: обработано чисел - 10 из 1" + std::string(90, '0'));
}

}  // namespace
}  // namespace series
