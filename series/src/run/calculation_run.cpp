// The calculation run. The bounds are below 2^64 in magnitude and, in the check modes, whole;
// whole bounds have X and Q formed exactly in 128 bits. The check modes take Q from 0 to
// 2^64 − 1 and end with EInvalidOp at the first Q outside, once every number before it has been
// reported. A run that was stopped ends with a line that says how far it got.
#include "series/calculation_run.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "numbers/extended.hpp"
#include "protocol/factor_mode_step.hpp"
#include "protocol/input_reading.hpp"
#include "protocol/number_text.hpp"
#include "protocol/plain_mode_step.hpp"
#include "protocol/report_texts.hpp"
#include "run/ordered_blocks.hpp"
#include "run/prime_count_path.hpp"
#include "search/divisor_search.hpp"
#include "series/errors.hpp"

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

// How far a run got: the numbers whose lines (or, without them, verdicts) went out, of all.
struct Tally {
  WholeNumber reported = 0;
  WholeNumber total = 0;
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
      observer->progress(tally.reported, tally.total);
    }
  }
  if (observer) observer->progress(tally.reported, tally.total);
  return RunOutcome::Completed;
}

RunOutcome listSeries(const SeriesRange& range, const ReportSink& sink, RunObserver* observer,
                      Tally& tally) {
  tally.total = range.count();
  WholeNumber x = range.firstX;
  return listLines(
      [&]() -> std::optional<std::string> {
        if (x > range.lastX) return std::nullopt;
        return std::string(texts::kSeriesNumber) + wholeNumberText(range.numberAt(x++));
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
  tally.total = static_cast<WholeNumber>(endFloor) - static_cast<WholeNumber>(startFloor) +
                (end - endFloor > start - startFloor ? 1 : 0) + 1;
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

void writeSummary(WholeNumber total, std::uint64_t primeLikeCount, char separator,
                  const ReportSink& sink) {
  const WholeNumber failed = total - static_cast<WholeNumber>(primeLikeCount);
  const Extended failureShare =
      (static_cast<Extended>(failed) / static_cast<Extended>(total)) * 100;
  sink(std::string(texts::kPrimeLikeCount) + wholeNumberText(primeLikeCount));
  sink(std::string(texts::kFailedCount) + wholeNumberText(failed));
  sink(std::string(texts::kFailureShare) + numberText(failureShare, separator) +
       std::string(texts::kPercent));
}

unsigned threadCount(const RunOptions& options) {
  if (options.threads != 0) return options.threads;
  return std::max(1u, std::thread::hardware_concurrency());
}

RunOutcome checkSeries(const SeriesRange& range, const RunInputs& inputs, const ReportSink& sink,
                       RunObserver* observer, const RunOptions& options, Tally& tally) {
  const DivisorSearch& search = options.search ? *options.search : fastSearch();
  const ReportStyle style{inputs.detailedReport, inputs.decimalSeparator};
  const WholeNumber total = range.count();
  tally.total = total;

  // Q grows with X: the checked part is a prefix, and the first number outside it ends the run.
  if (range.numberAt(range.firstX) < 0) throw EInvalidOp();
  const WholeNumber lastCheckedX =
      std::min(range.lastX, (kLargestCheckedQ - range.residue) / kStep);

  // A count-only run of a class coprime to 18 needs no verdict per number and writes no line
  // before its summary: a Q beyond 2^64 − 1 ends it at once, and a long one takes its count from
  // prime counts at its two ends.
  const auto cls = ResidueClass::ofResidue(static_cast<std::uint64_t>(range.residue));
  if (!inputs.detailedReport && !options.search && cls) {
    if (lastCheckedX < range.lastX) throw EInvalidOp();
    const CheckedRange checked{static_cast<std::uint64_t>(range.numberAt(range.firstX)),
                               static_cast<std::uint64_t>(range.numberAt(range.lastX)), *cls};
    if (primeCountsAreCheaper(checked)) {
      const auto counted = primeLikeCountFromPrimeCounts(checked, options.threads, observer);
      if (!counted) return RunOutcome::Stopped;
      writeSummary(total, *counted, inputs.decimalSeparator, sink);
      return RunOutcome::Completed;
    }
  }

  std::uint64_t primeLikeCount = 0;
  if (range.firstX <= lastCheckedX) {
    // Counted blocks carry no lines: each worker can then walk a contiguous share, its
    // searcher's sieve carried from one block to the next.
    const bool countedBlocks = !inputs.detailedReport;
    OrderedBlocks blocks(range.firstX, lastCheckedX, threadCount(options),
                         countedBlocks ? BlockSharing::Contiguous : BlockSharing::Interleaved, [&] {
                           return std::make_unique<CheckBlockHandler>(range, search,
                                                                      inputs.factorMode, style);
                         });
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
        observer->progress(blocks.numbersFinished(), total);
        if (observer->stopRequested()) return RunOutcome::Stopped;
      }
    }
  }
  if (lastCheckedX < range.lastX) throw EInvalidOp();

  writeSummary(total, primeLikeCount, inputs.decimalSeparator, sink);
  return RunOutcome::Completed;
}

}  // namespace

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
    Extended start = readBoundValue(inputs.startText, separator, kDefaultStart);
    Extended end = readBoundValue(inputs.endText, separator, kDefaultEnd);
    if (end < start) std::swap(start, end);
    if (start == std::trunc(start) && end == std::trunc(end)) {
      const SeriesRange range{static_cast<WholeNumber>(start), static_cast<WholeNumber>(end),
                              inputs.residue};
      outcome = listSeries(range, sink, observer, tally);
    } else {
      outcome = listSeriesInExtended(start, end, inputs.residue, separator, sink, observer, tally);
    }
  } else {
    WholeNumber start = readBound(inputs.startText, separator, kDefaultStart);
    WholeNumber end = readBound(inputs.endText, separator, kDefaultEnd);
    if (end < start) std::swap(start, end);
    const SeriesRange range{start, end, inputs.residue};
    outcome = checkSeries(range, inputs, sink, observer, options, tally);
  }

  // A protocol cut short says so, and how far it got.
  if (outcome == RunOutcome::Stopped) {
    sink(std::string(texts::kStopped) + wholeNumberText(tally.reported) +
         std::string(texts::kStoppedOutOf) + wholeNumberText(tally.total));
  }
  return outcome;
}

}  // namespace series
