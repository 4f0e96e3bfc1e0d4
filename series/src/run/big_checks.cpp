// Each worker sieves its block by the small primes and asks PARI about what the sieve leaves.
// The run's thread waits for results in short slices and asks the observer about a stop in
// between; a stop interrupts the workers inside PARI (PariStop) before they are joined.
#include "run/big_checks.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "big/big_number_judge.hpp"
#include "big/big_progression_sieve.hpp"
#include "big/pari_stop.hpp"
#include "big/pari_threads.hpp"
#include "protocol/big_mode_steps.hpp"
#include "run/ordered_blocks.hpp"
#include "run/run_progress.hpp"
#include "run/slow_numbers.hpp"
#include "series/progress_observer.hpp"
#include "series/residue_class.hpp"
#include "tasks/task_pool.hpp"

namespace series {
namespace {

// A number judged for longer than this is named in the progress, which is told again at this
// pace while it lasts.
constexpr auto kSlowNumberAfter = std::chrono::seconds(3);
constexpr auto kSlowNumberRetell = std::chrono::seconds(1);
// The series is handed to OrderedBlocks in segments that its 128-bit X can hold.
const WholeNumber kLongestSegment = WholeNumber{1} << 100;

class BigBlockHandler final : public BlockHandler {
 public:
  BigBlockHandler(const BigWhole& segmentFirstX, int residue, bool factorMode, ReportStyle style,
                  PariStop& stop, SlowNumbers& slowNumbers)
      : slowNumbers_(slowNumbers),
        segmentFirstX_(segmentFirstX),
        residue_(residue),
        factorMode_(factorMode),
        style_(style),
        stop_(stop),
        judge_(stop) {}

  // Destroyed on its worker thread, as it was used there.
  ~BigBlockHandler() override {
    if (enrolled_) stop_.withdraw();
  }

  void handle(const SeriesBlock& block, BlockResult& result) override {
    if (!enrolled_) {
      usePariOnThisThread();
      stop_.enrol();
      enrolled_ = true;
      slot_ = slowNumbers_.enrol();
    }
    const BigWhole firstQ =
        (segmentFirstX_ + BigWhole(block.firstX)) * kSeriesStep + BigWhole(WholeNumber{residue_});
    const auto sieved = sieve_.smallestFactors(firstQ, kSeriesStep, block.length);
    BigWhole q = firstQ;
    for (std::uint64_t i = 0; i < block.length; ++i, q += BigWhole(WholeNumber{kSeriesStep})) {
      slowNumbers_.start(slot_, q);
      const std::optional<bool> primeLike = judge(q, sieved[i], result.lines);
      slowNumbers_.finish(slot_);
      if (!primeLike) return;  // stopped
      result.primeLikeCount += *primeLike;
      ++result.handled;
    }
  }

 private:
  std::optional<bool> judge(const BigWhole& q, std::uint32_t sievedFactor, ReportLines& lines) {
    if (!style_.detailedReport) return judge_.isPrime(q, sievedFactor);
    if (factorMode_) {
      if (!judge_.primeFactors(q, sievedFactor, factors_)) return std::nullopt;
      return bigFactorModeStep(q, factors_, style_, lines);
    }
    const auto smallest = judge_.smallestPrimeFactor(q, sievedFactor);
    if (!smallest) return std::nullopt;
    return bigPlainModeStep(q, *smallest, style_, lines);
  }

  SlowNumbers& slowNumbers_;
  std::size_t slot_ = 0;
  BigWhole segmentFirstX_;
  int residue_;
  bool factorMode_;
  ReportStyle style_;
  PariStop& stop_;
  bool enrolled_ = false;
  BigProgressionSieve sieve_;
  BigNumberJudge judge_;
  std::vector<BigWhole> factors_;
};

// Requests the stop when it leaves scope: whatever ends the wait for results, the workers
// still inside PARI end at once and can be joined.
struct StopOnLeaving {
  PariStop& stop;
  ~StopOnLeaving() { stop.requestStop(); }
};

// Tells the observer about the slowest number in work once it has taken long, and once more when
// none is slow any longer.
class SlowNumberNews {
 public:
  SlowNumberNews(SlowNumbers& numbers, RunObserver* observer)
      : numbers_(numbers), observer_(observer) {}
  ~SlowNumberNews() {
    if (told_) observer_->slowNumber({}, 0);
  }
  SlowNumberNews(const SlowNumberNews&) = delete;
  SlowNumberNews& operator=(const SlowNumberNews&) = delete;

  void look() {
    if (!observer_) return;
    const auto now = SlowNumbers::Clock::now();
    if (told_ && now - toldAt_ < kSlowNumberRetell) return;
    const auto slowest = numbers_.slowest(kSlowNumberAfter, now);
    if (!slowest && !told_) return;
    if (slowest) {
      observer_->slowNumber(bigWholeText(slowest->q),
                            std::chrono::duration<double>(slowest->elapsed).count());
    } else {
      observer_->slowNumber({}, 0);
    }
    told_ = slowest.has_value();
    toldAt_ = now;
  }

 private:
  SlowNumbers& numbers_;
  RunObserver* observer_;
  bool told_ = false;
  SlowNumbers::Clock::time_point toldAt_{};
};

}  // namespace

RunOutcome checkBigRange(const BigWhole& firstX, const BigWhole& lastX, const RunInputs& inputs,
                         unsigned threads, const ReportSink& sink, RunObserver* observer,
                         BigCheckProgress& progress) {
  const ReportStyle style{inputs.detailedReport, inputs.decimalSeparator};
  SlowNumbers slowNumbers;
  SlowNumberNews news(slowNumbers, observer);
  // Each worker has a PARI stack of its own (megabytes, and up to 1 GB of address space): more
  // workers than cores gain nothing and would only take memory (2.2 GB for 4096).
  threads = std::min(threads, tasks::threadsOrEveryCore(0));
  for (BigWhole segmentFirstX = firstX; !(lastX < segmentFirstX);) {
    PariStop stop;  // requested when the segment's blocks end
    const BigWhole remaining = lastX - segmentFirstX + BigWhole(1);
    const WholeNumber length =
        remaining < BigWhole(kLongestSegment) ? remaining.toWholeNumber() : kLongestSegment;
    // A detailed block of numbers of 30 digits and more takes milliseconds per number.
    const OrderedBlocks::Options options{true, inputs.detailedReport ? 8u : 256u};
    OrderedBlocks blocks(
        0, length - 1, threads, BlockSharing::Interleaved,
        [&] {
          return std::make_unique<BigBlockHandler>(segmentFirstX, inputs.residue, inputs.factorMode,
                                                   style, stop, slowNumbers);
        },
        options);
    const StopOnLeaving stopWorkers{stop};
    const auto stopRequested = [&] { return observer && observer->stopRequested(); };
    for (;;) {
      bool finished = false;
      std::unique_ptr<BlockResult> result = blocks.nextWithin(kObserverPeriod, finished);
      news.look();
      if (finished) break;
      if (!result) {
        if (stopRequested()) return RunOutcome::Stopped;
        continue;
      }
      for (std::size_t i = 0; i < result->lines.size(); ++i) {
        if (stopRequested()) {
          progress.reported += static_cast<WholeNumber>(i);
          return RunOutcome::Stopped;
        }
        sink(result->lines[i]);
      }
      progress.primeLikeCount += result->primeLikeCount;
      if (result->error) std::rethrow_exception(result->error);
      progress.reported += static_cast<WholeNumber>(result->handled);
      tellProgress(observer, progress.handledBefore + BigWhole(progress.reported),
                   progress.runTotal);
      if (stopRequested()) return RunOutcome::Stopped;
    }
    segmentFirstX += BigWhole(length);
  }
  return RunOutcome::Completed;
}

}  // namespace series
