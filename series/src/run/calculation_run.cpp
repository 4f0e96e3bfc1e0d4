// The calculation run. Whole bounds are exact, with Q below 10^100 in magnitude (2^64 for X in a
// build without big numbers); other bounds are Extended below 2^64, walked in series-only mode
// only. The check modes take Q from 0 on: below 2^64 in 128-bit X and Q on the 64-bit engine,
// past it in BigWhole on the big-number path (run/big_checks), one protocol in order. A first
// negative Q ends the run with EInvalidOp (and, without big numbers, the first Q past 2^64 − 1,
// once every number before it has been reported). A run that was stopped ends with a line that
// says how far it got.
#include "series/calculation_run.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "numbers/extended.hpp"
#include "protocol/factor_mode_step.hpp"
#include "protocol/input_reading.hpp"
#include "protocol/number_text.hpp"
#include "protocol/plain_mode_step.hpp"
#include "protocol/report_texts.hpp"
#include "run/listed_x.hpp"
#include "run/ordered_blocks.hpp"
#include "run/prime_count_path.hpp"
#include "run/run_progress.hpp"
#include "search/divisor_search.hpp"
#include "series/errors.hpp"
#include "tasks/task_pool.hpp"

#if PRIMECHECK_BIG_NUMBERS
#include "run/big_checks.hpp"
#endif

namespace series {
namespace {

constexpr auto kStep = static_cast<WholeNumber>(kSeriesStep);
constexpr WholeNumber kLargestCheckedQ = kTwoTo64 - 1;
constexpr WholeNumber kDefaultStart = 1;
constexpr WholeNumber kDefaultEnd = 100;
constexpr std::uint64_t kSeriesProgressInterval = 4096;

struct SeriesRange {
  WholeNumber firstX;
  WholeNumber lastX;
  WholeNumber residue;
  WholeNumber count() const { return lastX - firstX + 1; }
  WholeNumber numberAt(WholeNumber x) const { return x * kStep + residue; }
};

// The series with bounds that may lie past 2^64 in magnitude.
struct BigSeriesRange {
  BigWhole firstX;
  BigWhole lastX;
  int residue;
  BigWhole count() const { return lastX - firstX + BigWhole(1); }
  BigWhole numberAt(const BigWhole& x) const {
    return x * kSeriesStep + BigWhole(WholeNumber{residue});
  }
  bool fitsWholeNumbers() const {
    return firstX.fitsWholeNumber() && lastX.fitsWholeNumber() && count().fitsWholeNumber();
  }
};

// How far a run got: the numbers whose lines (or, without them, verdicts) went out, of all.
struct Tally {
  WholeNumber reported = 0;
  BigWhole total;
};

// Writes the lines that nextLine() gives until it gives none, asking about a stop before each
// one and telling the progress every so many lines and at the end.
template <typename NextLine>
RunOutcome listLines(NextLine nextLine, const ReportSink& sink, RunObserver* observer,
                     Tally& tally) {
  while (const std::optional<std::string> line = nextLine()) {
    if (observer && observer->stopRequested()) return RunOutcome::Stopped;
    sink(*line);
    if (++tally.reported % kSeriesProgressInterval == 0 && observer) {
      tellProgress(observer, BigWhole(tally.reported), tally.total);
    }
  }
  tellProgress(observer, BigWhole(tally.reported), tally.total);
  return RunOutcome::Completed;
}

RunOutcome listSeries(const SeriesRange& range, const ReportSink& sink, RunObserver* observer,
                      Tally& tally) {
  tally.total = BigWhole(range.count());
  WholeNumber x = range.firstX;
  return listLines(
      [&]() -> std::optional<std::string> {
        if (x > range.lastX) return std::nullopt;
        return std::string(texts::kSeriesNumber) + wholeNumberText(range.numberAt(x++));
      },
      sink, observer, tally);
}

// The series past the 128-bit range: X and Q in BigWhole, each Q written in full.
RunOutcome listBigSeries(const BigSeriesRange& range, const ReportSink& sink, RunObserver* observer,
                         Tally& tally) {
  tally.total = range.count();
  BigWhole x = range.firstX;
  return listLines(
      [&]() -> std::optional<std::string> {
        if (range.lastX < x) return std::nullopt;
        std::string line = std::string(texts::kSeriesNumber) + bigWholeText(range.numberAt(x));
        x += BigWhole(1);
        return line;
      },
      sink, observer, tally);
}

// The series with bounds that are not both whole: X and Q in Extended, as typed bounds such as
// 0.5 and 2 give X = 0.5, 1.5, 2.5. Every Q is written with the number text.
RunOutcome listSeriesInExtended(Extended start, Extended end, int residue, char separator,
                                const ReportSink& sink, RunObserver* observer, Tally& tally) {
  // X takes the values start, start + 1, … up to the first one not below end: ⌈end − start⌉ + 1
  // of them, counted exactly from whole parts and fractions.
  const Extended startFloor = std::floor(start);
  const Extended endFloor = std::floor(end);
  tally.total = BigWhole(static_cast<WholeNumber>(endFloor) - static_cast<WholeNumber>(startFloor) +
                         (end - endFloor > start - startFloor ? 1 : 0) + 1);
  Extended x = start - 1;
  return listLines(
      [&]() -> std::optional<std::string> {
        if (!(x < end)) return std::nullopt;
        x = x + 1;
        const Extended q = x * static_cast<Extended>(kSeriesStep) + static_cast<Extended>(residue);
        return std::string(texts::kSeriesNumber) + numberText(q, separator);
      },
      sink, observer, tally);
}

// Checks one worker's blocks with the worker's own searcher: verdicts for the whole block at
// once, then each number's step in order. An error stops the block at its number.
class CheckBlockHandler final : public BlockHandler {
 public:
  CheckBlockHandler(const SeriesRange& range, const DivisorSearch& search, bool factorMode,
                    ReportStyle style)
      : range_(range), searcher_(search.makeSearcher()), factorMode_(factorMode), style_(style) {}

  void handle(const SeriesBlock& block, BlockResult& result) override {
    const auto firstQ = static_cast<std::uint64_t>(range_.numberAt(block.firstX));
    // Without the detailed report both steps only count the numbers that pass, so the block
    // is counted as a whole. The one exception is Q = 0 in factor mode, whose factor list
    // cannot be sized: it goes through the step itself and ends the run there.
    if (!style_.detailedReport && !(factorMode_ && firstQ == 0)) {
      result.primeLikeCount = searcher_->countPrimeLike(firstQ, kSeriesStep, block.length);
      result.handled = block.length;
      return;
    }
    verdicts_.resize(block.length);
    searcher_->smallestDivisors(firstQ, kSeriesStep, verdicts_);
    for (std::uint64_t i = 0; i < block.length; ++i) {
      const std::uint64_t q = firstQ + i * kSeriesStep;
      const DivisorVerdict verdict{verdicts_[i]};
      try {
        const bool primeLike =
            factorMode_ ? factorModeStep(q, verdict, factorList_, *searcher_, style_, result.lines)
                        : plainModeStep(q, verdict, style_, result.lines);
        result.primeLikeCount += primeLike;
      } catch (...) {
        result.error = std::current_exception();
        return;
      }
      ++result.handled;
    }
  }

 private:
  SeriesRange range_;
  std::unique_ptr<DivisorSearcher> searcher_;
  bool factorMode_;
  ReportStyle style_;
  std::vector<std::uint64_t> verdicts_;
  FactorList factorList_;
};

// A count in Extended, correctly rounded also past 128 bits.
Extended toExtended(const BigWhole& value) {
  if (value.fitsWholeNumber()) return static_cast<Extended>(value.toWholeNumber());
  return std::strtold(bigWholeText(value).c_str(), nullptr);
}

void writeSummary(const BigWhole& total, WholeNumber primeLikeCount, char separator,
                  const ReportSink& sink) {
  const BigWhole failed = total - BigWhole(primeLikeCount);
  const Extended failureShare = (toExtended(failed) / toExtended(total)) * 100;
  sink(std::string(texts::kPrimeLikeCount) + wholeNumberText(primeLikeCount));
  sink(std::string(texts::kFailedCount) + bigWholeText(failed));
  sink(std::string(texts::kFailureShare) + numberText(failureShare, separator) +
       std::string(texts::kPercent));
}

unsigned threadCount(const RunOptions& options) {
  return tasks::threadsOrEveryCore(options.threads);
}

// The part of a run below 2^64 (range.firstX ≥ 0 … lastX with every Q < 2^64), on the 64-bit
// engine; crossesTwoTo64 when the run goes on past it.
RunOutcome checkSmallRange(const SeriesRange& range, bool crossesTwoTo64, const RunInputs& inputs,
                           const ReportSink& sink, RunObserver* observer, const RunOptions& options,
                           Tally& tally, WholeNumber& primeLikeCount) {
  const DivisorSearch& search = options.search ? *options.search : fastSearch();
  const ReportStyle style{inputs.detailedReport, inputs.decimalSeparator};

  // Counted blocks carry no lines: each worker can then walk a contiguous slice, its
  // searcher's sieve carried from one block to the next.
  const bool countedBlocks = !inputs.detailedReport;
  // A range that one block holds is checked on the calling thread: starting workers would
  // cost more than its numbers.
  const bool oneBlock =
      range.count() <= static_cast<WholeNumber>(OrderedBlocks::Options{}.firstBlockLength);
  OrderedBlocks blocks(
      range.firstX, range.lastX, oneBlock ? 1u : threadCount(options),
      countedBlocks ? BlockSharing::Contiguous : BlockSharing::Interleaved,
      [&] { return std::make_unique<CheckBlockHandler>(range, search, inputs.factorMode, style); });
  while (auto result = blocks.next()) {
    // A detailed report has one line per number.
    for (std::size_t i = 0; i < result->lines.size(); ++i) {
      if (observer && observer->stopRequested()) {
        tally.reported += static_cast<WholeNumber>(i);
        return RunOutcome::Stopped;
      }
      sink(result->lines[i]);
    }
    primeLikeCount += result->primeLikeCount;
    if (result->error) std::rethrow_exception(result->error);
    tally.reported += static_cast<WholeNumber>(result->handled);
    if (observer) {
      // A run that goes on past 2^64 counts its progress in both parts.
      if (crossesTwoTo64) {
        tellProgress(observer, BigWhole(tally.reported), tally.total);
      } else {
        observer->progress(blocks.numbersFinished(), tally.total.toWholeNumber());
      }
      if (observer->stopRequested()) return RunOutcome::Stopped;
    }
  }
  return RunOutcome::Completed;
}

RunOutcome checkSeries(const BigSeriesRange& range, const RunInputs& inputs, const ReportSink& sink,
                       RunObserver* observer, const RunOptions& options, Tally& tally) {
  tally.total = range.count();

  // Q grows with X: the part below 2^64 comes first, then the part past it.
  if (range.numberAt(range.firstX).isNegative()) throw EInvalidOp();
  const BigWhole lastSmallX((kLargestCheckedQ - range.residue) / kStep);
  const bool crossesTwoTo64 = lastSmallX < range.lastX;
  const auto cls = ResidueClass::ofResidue(static_cast<std::uint64_t>(range.residue));
  const bool countOnlyInClass = !inputs.detailedReport && !options.search && cls;
#if !PRIMECHECK_BIG_NUMBERS
  // Without big numbers a count-only run ends at once; one with lines after them.
  if (crossesTwoTo64 && countOnlyInClass) throw EInvalidOp();
#endif

  WholeNumber primeLikeCount = 0;
  // A count-only run of a class coprime to 18 needs no verdict per number and writes no line
  // before its summary, and a long one takes its count from prime counts at its two ends, on
  // either side of 2^64.
  if (countOnlyInClass) {
    const BigWhole lastQ = range.numberAt(range.lastX);
    if (lastQ < BigWhole(kPrimeCountsBelow)) {
      const CheckedRange checked{range.numberAt(range.firstX).toWholeNumber(),
                                 lastQ.toWholeNumber(), *cls};
      if (primeCountsAreCheaper(checked)) {
        // The summary is out before the checkpoint, which holds the count, goes.
        auto report = [&](WholeNumber count) {
          tally.reported = checked.count();
          writeSummary(tally.total, count, inputs.decimalSeparator, sink);
          if (options.flushReport) options.flushReport();
        };
        const auto counted = primeLikeCountFromPrimeCounts(
            checked, options.threads, observer,
            {options.checkpointPath, options.checkpointSeconds, report, options.tellCheckpoint},
            options.countTeam);
        return counted ? RunOutcome::Completed : RunOutcome::Stopped;
      }
    }
  }

  if (!(lastSmallX < range.firstX)) {
    const SeriesRange small{range.firstX.toWholeNumber(),
                            (crossesTwoTo64 ? lastSmallX : range.lastX).toWholeNumber(),
                            range.residue};
    if (checkSmallRange(small, crossesTwoTo64, inputs, sink, observer, options, tally,
                        primeLikeCount) == RunOutcome::Stopped) {
      return RunOutcome::Stopped;
    }
  }
  if (crossesTwoTo64) {
#if PRIMECHECK_BIG_NUMBERS
    const BigWhole firstBigX = lastSmallX < range.firstX ? range.firstX : lastSmallX + BigWhole(1);
    BigCheckProgress progress{primeLikeCount, 0, BigWhole(tally.reported), tally.total};
    const RunOutcome outcome = checkBigRange(firstBigX, range.lastX, inputs, threadCount(options),
                                             sink, observer, progress);
    tally.reported += progress.reported;
    primeLikeCount = progress.primeLikeCount;
    if (outcome == RunOutcome::Stopped) return RunOutcome::Stopped;
#else
    throw EInvalidOp();
#endif
  }

  writeSummary(tally.total, primeLikeCount, inputs.decimalSeparator, sink);
  return RunOutcome::Completed;
}

}  // namespace

std::string shortenedDigits(std::string_view digits) {
  constexpr std::size_t kShownAtEachEnd = 8;
  if (digits.size() <= 3 * kShownAtEachEnd) return std::string(digits);
  return std::string(digits.substr(0, kShownAtEachEnd)) + "…" +
         std::string(digits.substr(digits.size() - kShownAtEachEnd));
}

bool listsWholeX(const RunInputs& inputs) {
  if (!inputs.seriesOnly) return true;
  const char separator = inputs.decimalSeparator;
  const SeriesBound startBound =
      readSeriesBound(inputs.startText, separator, kDefaultStart, inputs.residue);
  const SeriesBound endBound =
      readSeriesBound(inputs.endText, separator, kDefaultEnd, inputs.residue);
  if (startBound.whole && endBound.whole) return true;
  // X walks up by one from the lower bound.
  const Extended start = seriesBoundInExtended(startBound, inputs.startText);
  const Extended end = seriesBoundInExtended(endBound, inputs.endText);
  const Extended first = end < start ? end : start;
  return first == std::trunc(first);
}

RunOutcome calculationRun(const RunInputs& inputs, const ReportSink& sink, RunObserver* observer,
                          const RunOptions& options) {
  sink(texts::kHeaderRule);
  sink(texts::kHeaderTitle);
  sink("");

  const char separator = inputs.decimalSeparator;
  Tally tally;
  RunOutcome outcome = RunOutcome::Completed;
  if (inputs.seriesOnly) {
    // Only the series may have bounds that are not whole: it has no count to keep honest.
    const SeriesBound startBound =
        readSeriesBound(inputs.startText, separator, kDefaultStart, inputs.residue);
    const SeriesBound endBound =
        readSeriesBound(inputs.endText, separator, kDefaultEnd, inputs.residue);
    if (startBound.whole && endBound.whole) {
      BigSeriesRange range{*startBound.whole, *endBound.whole, inputs.residue};
      if (range.lastX < range.firstX) std::swap(range.firstX, range.lastX);
      if (range.fitsWholeNumbers()) {
        const SeriesRange small{range.firstX.toWholeNumber(), range.lastX.toWholeNumber(),
                                inputs.residue};
        outcome = listSeries(small, sink, observer, tally);
      } else {
        outcome = listBigSeries(range, sink, observer, tally);
      }
    } else {
      // A bound that is not whole walks X in Extended, where whole bounds stay below 2^64.
      Extended start = seriesBoundInExtended(startBound, inputs.startText);
      Extended end = seriesBoundInExtended(endBound, inputs.endText);
      if (end < start) std::swap(start, end);
      if (start == std::trunc(start) && end == std::trunc(end)) {
        const SeriesRange range{static_cast<WholeNumber>(start), static_cast<WholeNumber>(end),
                                inputs.residue};
        outcome = listSeries(range, sink, observer, tally);
      } else {
        outcome =
            listSeriesInExtended(start, end, inputs.residue, separator, sink, observer, tally);
      }
    }
  } else {
    BigWhole start = readCheckBound(inputs.startText, separator, kDefaultStart, inputs.residue);
    BigWhole end = readCheckBound(inputs.endText, separator, kDefaultEnd, inputs.residue);
    if (end < start) std::swap(start, end);
    outcome = checkSeries(BigSeriesRange{start, end, inputs.residue}, inputs, sink, observer,
                          options, tally);
  }

  // A protocol cut short says so, and how far it got.
  if (outcome == RunOutcome::Stopped) {
    sink(std::string(texts::kStopped) + wholeNumberText(tally.reported) +
         std::string(texts::kStoppedOutOf) + bigWholeText(tally.total));
  }
  return outcome;
}

}  // namespace series
