#include "run/prime_count_path.hpp"

#include <algorithm>

#include "count/residue_prime_count.hpp"
#include "run/range_costs.hpp"

namespace series {
namespace {

// Relays one prime count's progress to the run's observer as its share of the whole work.
class RelayedProgress final : public CountObserver {
 public:
  RelayedProgress(RunObserver* observer, WholeNumber total, double doneBefore, double share)
      : observer_(observer), total_(total), doneBefore_(doneBefore), share_(share) {}

  void progress(double doneFraction) override {
    const long double done = doneBefore_ + share_ * std::clamp(doneFraction, 0.0, 1.0);
    const auto handled = static_cast<WholeNumber>(done * static_cast<long double>(total_));
    observer_->progress(std::min(handled, total_), total_);
  }
  bool stopRequested() override { return observer_->stopRequested(); }

 private:
  RunObserver* observer_;
  WholeNumber total_;
  double doneBefore_;
  double share_;
};

// π(x; 18, a) for the class cls, in 64 bits when x allows.
std::optional<WholeNumber> classCount(WholeNumber x, ResidueClass cls, unsigned threads,
                                      CountObserver* observer, CountTeam* team) {
  if (x < kTwoTo64) {
    const auto counted =
        primeCountInClass(static_cast<std::uint64_t>(x), cls, threads, observer, nullptr, team);
    if (!counted) return std::nullopt;
    return static_cast<WholeNumber>(*counted);
  }
  const auto counts = primeCountsMod18Wide(static_cast<unsigned __int128>(x), threads, observer,
                                           classSetOf(cls), nullptr, team);
  if (!counts) return std::nullopt;
  return static_cast<WholeNumber>((*counts)[static_cast<std::size_t>(cls.index())]);
}

}  // namespace

bool primeCountsAreCheaper(const CheckedRange& range) {
  if (!primeCountsRunOnThisCpu() || range.lastQ >= kPrimeCountsBelow) return false;
  return rangeCountSeconds(range.firstQ, range.lastQ) <
         rangeSieveSeconds(range.lastQ, range.count());
}

std::optional<WholeNumber> primeLikeCountFromPrimeCounts(const CheckedRange& range,
                                                         unsigned threads, RunObserver* observer,
                                                         CountTeam* team) {
  const double upperShare =
      classCountSeconds(range.lastQ) / rangeCountSeconds(range.firstQ, range.lastQ);
  const WholeNumber total = range.count();

  std::optional<RelayedProgress> upperProgress, lowerProgress;
  if (observer) {
    upperProgress.emplace(observer, total, 0.0, upperShare);
    lowerProgress.emplace(observer, total, upperShare, 1.0 - upperShare);
  }
  const auto upper =
      classCount(range.lastQ, range.cls, threads, upperProgress ? &*upperProgress : nullptr, team);
  if (!upper) return std::nullopt;
  // Qs ≥ 1: the classes coprime to 18 hold no 0.
  const auto lower = classCount(range.firstQ - 1, range.cls, threads,
                                lowerProgress ? &*lowerProgress : nullptr, team);
  if (!lower) return std::nullopt;
  if (observer) observer->progress(total, total);
  return *upper - *lower + (range.firstQ == 1 ? 1 : 0);
}

}  // namespace series
