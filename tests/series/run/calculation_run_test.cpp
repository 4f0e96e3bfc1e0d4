/*
 * Runs the whole calculation from text inputs and compares every line it writes, the error text
 * and, for some cases, the exception type. Most tests go through record(), which gives back the
 * lines and error of one run; tests that need the outcome or a stop call calculationRun with a
 * sink that appends to a local vector. The numbers checked are Q = 18·X + residue, with X running
 * between the two bounds, so expected lines can be worked out by hand. Expected bodies get the
 * common header in front, and its length serves as the index of the first line after it.
 */
#include "series/calculation_run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_recorder.hpp"
#include "search/divisor_search.hpp"
#include "series/errors.hpp"

namespace series {
namespace {

using Lines = std::vector<std::string>;

// Three lines, the last one empty, so index 3 is the first line of a run's body. The error cases
// expect exactly these lines, which means the header is written before the bounds are read.
const Lines kHeader = {" ----------------------------------------------- ",
                       " Протокол работы программы ", ""};

Lines withHeader(const Lines& body) {
  Lines lines = kHeader;
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// Fields not given here keep the defaults of RunInputs; tests switch on modes or change the
// separator afterwards.
RunInputs inputs(std::string start, std::string end, int residue = 1) {
  RunInputs in;
  in.startText = std::move(start);
  in.endText = std::move(end);
  in.residue = residue;
  return in;
}

// The counts add up to 100 numbers, so 55 failures give a share of exactly 55, written without a
// decimal part.
TEST(CalculationRun, InitialWindowRun) {
  const RecordedRun run = record(RunInputs{});
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.lines, withHeader({"Похожих на простые числа из выборки - 45",
                                   "Чисел, не прошедших проверку - 55", "Исключений - 55 % "}));
  // Empty texts mean the same bounds.
  EXPECT_EQ(record(inputs("", "")).lines, run.lines);
}

// X = 0 … 10 gives 11 numbers, of which 55, 91 and 145 fail: 3 / 11 = 27.27… %, written with 15
// significant digits and the chosen separator.
TEST(CalculationRun, SummaryWithEitherSeparator) {
  for (char separator : {'.', ','}) {
    RunInputs in = inputs("0", "10");
    in.decimalSeparator = separator;
    const std::string share = separator == '.' ? "27.2727272727273" : "27,2727272727273";
    EXPECT_EQ(record(in).lines,
              withHeader({"Похожих на простые числа из выборки - 8",
                          "Чисел, не прошедших проверку - 3", "Исключений - " + share + " % "}));
  }
}

// With A = 1 the six numbers are 1, 19, 37, 55, 73 and 91. Q = 1 is listed as prime and counted as
// passing, so 2 of 6 fail.
TEST(CalculationRun, DetailedPlainProtocol) {
  RunInputs in = inputs("5", "0");  // exchanged: X runs 0 … 5
  in.detailedReport = true;
  EXPECT_EQ(record(in).lines,
            withHeader({"Число 1 - простое", "Число 19 - простое", "Число 37 - простое",
                        "Число 55 - составное с делителями - 5 и 11", "Число 73 - простое",
                        "Число 91 - составное с делителями - 7 и 13",
                        "Похожих на простые числа из выборки - 4",
                        "Чисел, не прошедших проверку - 2", "Исключений - 33.3333333333333 % "}));
}

// The wording differs from the plain protocol down to the spaces: the prime lines end in a space,
// and each factor is followed by two. Factors come largest first, as in 115 = 23 · 5, and repeat
// by multiplicity, as in 25 = 5 · 5.
TEST(CalculationRun, DetailedFactorProtocol) {
  RunInputs in = inputs("1", "7", 7);  // Q = 25, 43, 61, 79, 97, 115, 133
  in.detailedReport = true;
  in.factorMode = true;
  EXPECT_EQ(record(in).lines,
            withHeader({"Число 25 имеет простые делители: 5  5  ", "Число 43 - простое ",
                        "Число 61 - простое ", "Число 79 - простое ", "Число 97 - простое ",
                        "Число 115 имеет простые делители: 23  5  ",
                        "Число 133 имеет простые делители: 19  7  ",
                        "Похожих на простые числа из выборки - 4",
                        "Чисел, не прошедших проверку - 3", "Исключений - 42.8571428571429 % "}));
}

struct SeriesOnlyCase {
  std::string start, end;
  int residue;
  // Body lines only; the test puts the header in front.
  Lines listed;
};

// Series-only runs write no summary, and they accept negative X: -1 with A = 1 gives -17, where a
// checking run ends in an error. 1E15 and 1000000000000000 are the same bound and give one line.
// In the last case the start is the larger bound, and the numbers still ascend.
TEST(CalculationRun, SeriesOnlyListsEveryNumberExactly) {
  const SeriesOnlyCase cases[] = {
      {"1", "3", 5, {"Число - 23", "Число - 41", "Число - 59"}},
      {"-1", "0", 1, {"Число - -17", "Число - 1"}},
      {"1E15", "1000000000000000", 1, {"Число - 18000000000000001"}},
      // Beyond 2^64 the series is still exact.
      {"18446744073709551615",
       "18446744073709551614",
       17,
       {"Число - 332041393326771929069", "Число - 332041393326771929087"}},
  };
  for (const SeriesOnlyCase& c : cases) {
    RunInputs in = inputs(c.start, c.end, c.residue);
    in.seriesOnly = true;
    in.factorMode = true;  // no effect in series-only mode
    EXPECT_EQ(record(in).lines, withHeader(c.listed)) << c.start << " … " << c.end;
  }
}

// With a bound that is not whole, X starts at the smaller bound and grows by 1 up to the first
// value not below the larger one. From 0.5 to 2 it takes 0.5, 1.5 and 2.5, giving 10, 28 and 46;
// an end of 2.5 stops at the same place, while 2.6 needs 3.5 as well and adds 64. At 1E17 the two
// numbers differ by 18, which 15 digits cannot show, so the same text appears twice.
TEST(CalculationRun, SeriesOnlyWalksBoundsThatAreNotWholeInExtended) {
  const struct {
    const char* start;
    const char* end;
    int residue;
    char separator;
    Lines numbers;
  } cases[] = {
      {"0.5", "2", 1, '.', {"10", "28", "46"}},
      {"2", "0.5", 1, '.', {"10", "28", "46"}},  // exchanged
      {"0.5", "2.5", 1, '.', {"10", "28", "46"}},
      {"0.5", "2.6", 1, '.', {"10", "28", "46", "64"}},
      {"-1.5", "0", 1, '.', {"-26", "-8", "10"}},
      {"0,25", "1", 5, ',', {"9,5", "27,5"}},
      {"1.5", "1.5", 7, '.', {"34"}},
      // Beyond 10^15 the number text has 15 significant digits.
      {"1E17", "100000000000000000.5", 1, '.', {"1.8E18", "1.8E18"}},
  };
  for (const auto& c : cases) {
    RunInputs in = inputs(c.start, c.end, c.residue);
    in.seriesOnly = true;
    in.decimalSeparator = c.separator;
    const RecordedRun run = record(in);
    Lines expected;
    for (const std::string& number : c.numbers) expected.push_back("Число - " + number);
    EXPECT_EQ(run.error, "") << c.start << " " << c.end;
    EXPECT_EQ(run.lines, withHeader(expected)) << c.start << " " << c.end;
  }

  // The empty end text is 100: X = 0.00001, 1.00001, … 100.00001, the first not below 100.
  RunInputs toDefaultEnd = inputs("1E-5", "");
  toDefaultEnd.seriesOnly = true;
  const Lines lines = record(toDefaultEnd).lines;
  // X = 0.00001 + k for k = 0 … 100 makes 101 lines: the first is 18 · 0.00001 + 1 = 1.00018, the
  // last 18 · 100.00001 + 1 = 1801.00018.
  ASSERT_EQ(lines.size(), kHeader.size() + 101);
  EXPECT_EQ(lines[3], "Число - 1.00018");
  EXPECT_EQ(lines[4], "Число - 19.00018");
  EXPECT_EQ(lines.back(), "Число - 1801.00018");

  // The message quotes the bound that is too large, here the end, although it is the start that is
  // not whole.
  RunInputs tooLarge = inputs("0.5", "1E20");
  tooLarge.seriesOnly = true;
  EXPECT_EQ(record(tooLarge).error, "'1E20' is out of range");
}

// X = 5 gives Q = 91 = 7 · 13. Equal bounds are a range of one number, so the share is 1 of 1 and
// not a division by zero.
TEST(CalculationRun, EqualBoundsHandleOneNumber) {
  RunInputs in = inputs("5", "5");
  EXPECT_EQ(record(in).lines,
            withHeader({"Похожих на простые числа из выборки - 0",
                        "Чисел, не прошедших проверку - 1", "Исключений - 100 % "}));
}

// From 2^53 to 2^54 a double holds only even integers, so the odd cofactors 2^53 + 5 and 2^53 + 3
// have no exact double. Each case uses one X, for example 18 · 2501999792983610 + 5 =
// 45035996273704985.
TEST(CalculationRun, NumbersAboveTwoTo53AreJudgedExactly) {
  // Multiples of 5 whose cofactor lies above 2^53, where a double quotient would miss them.
  const struct {
    std::string x;
    int residue;
    std::string line;
  } cases[] = {
      {"2501999792983610", 5,  // 5·(2^53 + 5)
       "Число 45035996273704985 - составное с делителями - 5 и 9007199254740997"},
      {"2501999792983609", 13,  // 5·(2^53 + 3)
       "Число 45035996273704975 - составное с делителями - 5 и 9007199254740995"},
  };
  for (const auto& c : cases) {
    RunInputs in = inputs(c.x, c.x, c.residue);
    in.detailedReport = true;
    EXPECT_EQ(record(in).lines.at(3), c.line);
  }
}

struct ErrorCase {
  RunInputs inputs;
  std::string error;
  // The complete expected output, header included, unlike the body lines of SeriesOnlyCase.
  Lines lines;
};

TEST(CalculationRun, ErrorsEndTheRunWhereItStands) {
  // With A = 5 the second X gives 18446744073709551605, still below 2^64 = 18446744073709551616,
  // and the third gives 18446744073709551623. Only the last number passes the limit, yet the
  // detailed report must not list the first two.
  RunInputs nearTop = inputs("1024819115206086199", "1024819115206086201", 5);
  nearTop.detailedReport = true;
  // X = 0 with A = 0 makes Q = 0, which factor mode answers with the division error.
  RunInputs zeroInFactorMode = inputs("0", "1", 0);
  zeroInFactorMode.factorMode = true;
  RunInputs negativeInFactorMode = inputs("-1", "3");
  negativeInFactorMode.factorMode = true;
  RunInputs comma = inputs("1.5", "2");
  comma.decimalSeparator = ',';

  // When both texts are unreadable, as with abc and def, the start is the one quoted. Whole-number
  // checks apply here because none of these runs is series-only.
  const ErrorCase cases[] = {
    {inputs("abc", "def"), "'abc' is not a valid floating point value", kHeader},
    {inputs("1", " x "), "' x ' is not a valid floating point value", kHeader},
    {comma, "'1.5' is not a valid floating point value", kHeader},
    {inputs("0.5", "2"), "'0.5' is not a whole number", kHeader},
    {inputs("1", "2.5"), "'2.5' is not a whole number", kHeader},
    {inputs("1E99", "1"), "'1E99' is out of range", kHeader},
    {inputs("-1", "5"), "Invalid floating point operation", kHeader},
    {negativeInFactorMode, "Invalid floating point operation", kHeader},
    {zeroInFactorMode, "Floating point division by zero", kHeader},
#if !PRIMECHECK_BIG_NUMBERS
    {inputs("1E20", "1"), "'1E20' is out of range", kHeader},
    // Where the numbers end at 2^64, a bound whose Q passes it is refused before any line.
    {nearTop, "'1024819115206086201' is out of range", kHeader},
    {inputs("1024819115206086300", "1024819115206086400"), "'1024819115206086300' is out of range",
     kHeader},
#endif
  };
  for (const auto& c : cases) {
    const RecordedRun run = record(c.inputs);
    EXPECT_EQ(run.error, c.error) << c.inputs.startText << " " << c.inputs.endText;
    EXPECT_EQ(run.lines, c.lines) << c.inputs.startText << " " << c.inputs.endText;
  }
}

// The texts are compared above; this pins the exception types that callers can catch. The sinks
// discard the header.
TEST(CalculationRun, ErrorsAreOfTheirClasses) {
  EXPECT_THROW(calculationRun(inputs("x", "1"), [](std::string_view) {}), EConvertError);
  EXPECT_THROW(calculationRun(inputs("-1", "1"), [](std::string_view) {}), EInvalidOp);
  RunInputs zero = inputs("0", "0", 0);
  zero.factorMode = true;
  EXPECT_THROW(calculationRun(zero, [](std::string_view) {}), EZeroDivide);
}

// Asks to stop once the sink has seen a given number of lines; records progress.
class StoppingObserver : public RunObserver {
 public:
  // Keeps a reference to the vector that the sink fills, so that vector must outlive the observer.
  StoppingObserver(const Lines& lines, std::size_t stopAfter)
      : lines_(lines), stopAfter_(stopAfter) {}
  void progress(WholeNumber handled, WholeNumber total) override {
    // Equal reports in a row are allowed; a falling count is not.
    EXPECT_GE(handled, lastHandled);
    lastHandled = handled;
    lastTotal = total;
  }
  // Reads the vector without a lock, so it relies on not being called while the sink is appending.
  bool stopRequested() override { return lines_.size() >= stopAfter_; }
  WholeNumber lastHandled = 0;
  WholeNumber lastTotal = 0;

 private:
  const Lines& lines_;
  std::size_t stopAfter_;
};

// The stop line counts the numbers whose lines were written, so four threads must report the same
// 10 as one, whatever the workers have done ahead. The start 0.5 makes the total 100001, since X
// runs on to 100000.5.
TEST(CalculationRun, StopEndsWithTheStopLineAndNoSummary) {
  const struct {
    const char* start;
    bool seriesOnly;
    unsigned threads;
    const char* stopLine;
  } cases[] = {
      {"1", false, 1, "Расчет остановлен: обработано чисел - 10 из 100000"},
      {"1", false, 4, "Расчет остановлен: обработано чисел - 10 из 100000"},
      {"1", true, 0, "Расчет остановлен: обработано чисел - 10 из 100000"},
      {"0.5", true, 0, "Расчет остановлен: обработано чисел - 10 из 100001"},
  };
  for (const auto& c : cases) {
    RunInputs in = inputs(c.start, "100000");
    in.detailedReport = true;
    in.seriesOnly = c.seriesOnly;
    RunOptions options;
    options.threads = c.threads;
    Lines lines;
    // The threshold counts header lines too: the stop is asked for once 3 + 10 lines have arrived.
    StoppingObserver observer(lines, kHeader.size() + 10);
    const RunOutcome outcome = calculationRun(
        in, [&](std::string_view line) { lines.emplace_back(line); }, &observer, options);
    EXPECT_EQ(outcome, RunOutcome::Stopped);
    ASSERT_EQ(lines.size(), kHeader.size() + 11) << c.start << " " << c.seriesOnly;
    // The tenth number's line. rfind from position 0 tests only the beginning, and this prefix
    // fits both the detailed and the series-only wording.
    EXPECT_EQ(lines[kHeader.size() + 9].rfind("Число ", 0), 0u);
    EXPECT_EQ(lines.back(), c.stopLine);
  }
}

// Asks to stop after the first progress report: a run without per-number lines.
class StopAfterProgress : public RunObserver {
 public:
  void progress(WholeNumber handled, WholeNumber) override { handledAtStop = handled; }
  // A report of 0 numbers does not stop the run, so the count at the stop is above zero.
  bool stopRequested() override { return handledAtStop > 0; }
  WholeNumber handledAtStop = 0;
};

TEST(CalculationRun, StopOfACountOnlyRunCountsTheNumbersJudged) {
  Lines lines;
  StopAfterProgress observer;
  RunOptions oneThread;
  oneThread.threads = 1;
  oneThread.search = &fastSearch();  // judged number by number, not counted at the ends
  EXPECT_EQ(calculationRun(
                inputs("0", "99999999"), [&](std::string_view line) { lines.emplace_back(line); },
                &observer, oneThread),
            RunOutcome::Stopped);
  // Both bounds are strict, which shows that the run was stopped part-way and not before its first
  // number or after its last.
  ASSERT_GT(observer.handledAtStop, 0);
  ASSERT_LT(observer.handledAtStop, 100000000);
  EXPECT_EQ(lines, withHeader({"Расчет остановлен: обработано чисел - " +
                               wholeNumberText(observer.handledAtStop) + " из 100000000"}));
}

TEST(CalculationRun, ProgressReachesTheTotal) {
  Lines lines;
  // A threshold no vector size reaches, so the run completes.
  StoppingObserver observer(lines, SIZE_MAX);
  EXPECT_EQ(calculationRun(
                inputs("0", "99999"), [&](std::string_view line) { lines.emplace_back(line); },
                &observer),
            RunOutcome::Completed);
  EXPECT_EQ(observer.lastTotal, 100000);
  EXPECT_EQ(observer.lastHandled, 100000);
}

TEST(CalculationRun, ThreadsDoNotChangeTheProtocol) {
  RunInputs in = inputs("1000000", "1030000", 13);
  in.detailedReport = true;
  in.factorMode = true;
  RunOptions one;
  one.threads = 1;
  RunOptions four;
  four.threads = 4;
  const RecordedRun serial = record(in, nullptr, one);
  const RecordedRun parallel = record(in, nullptr, four);
  // 30001 numbers and three summary lines. Checking the length first keeps two equally short
  // outputs from passing as equal.
  ASSERT_EQ(serial.lines.size(), kHeader.size() + 30001 + 3);
  EXPECT_EQ(serial.lines, parallel.lines);
}

TEST(CalculationRun, CountOnlySlicesAgreeWithTheReference) {
  // Three workers split 300001 numbers into uneven contiguous slices of many blocks each.
  RunInputs in = inputs("-0", "300000", 17);
  RunOptions reference;
  reference.search = &trialDivisionSearch();
  reference.threads = 1;
  RunOptions threeWorkers;
  threeWorkers.threads = 3;
  const RecordedRun expected = record(in, nullptr, reference);
  // Without the detailed report only the header and the three summary lines remain, so the
  // comparisons below rest on the counts and the share.
  ASSERT_EQ(expected.lines.size(), kHeader.size() + 3);
  EXPECT_EQ(record(in, nullptr, threeWorkers).lines, expected.lines);
  // Factor mode must judge the same numbers as passing, so its summary is held to the plain-mode
  // reference.
  in.factorMode = true;
  EXPECT_EQ(record(in, nullptr, threeWorkers).lines, expected.lines);
}

}  // namespace
}  // namespace series
