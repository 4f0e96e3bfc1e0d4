#include "run/prime_count_path.hpp"

#include <algorithm>

#include "count/residue_classes.hpp"
#include "count/residue_prime_count.hpp"
#include "run/range_costs.hpp"

namespace series {
namespace {

// The index of A among the classes coprime to 18, or -1.
int classIndex(int residue) {
  return residue >= 0 && residue < 18 ? count::kClassOfResidue[residue] : -1;
}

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

std::optional<std::uint64_t> classCount(std::uint64_t x, int index, unsigned threads,
                                        CountObserver* observer) {
  const auto counts = primeCountsMod18(x, threads, observer, classSetOf(index));
  if (!counts) return std::nullopt;
  return (*counts)[static_cast<std::size_t>(index)];
}

}  // namespace

bool classHasPrimeCounts(int residue) { return classIndex(residue) >= 0; }

bool primeCountsAreCheaper(const CheckedRange& range) {
  if (!classHasPrimeCounts(range.residue) || !primeCountsRunOnThisCpu()) return false;
  return primeCountingSeconds(range.firstQ, range.lastQ) <
         rangeSieveSeconds(range.lastQ, range.count());
}

std::optional<std::uint64_t> primeLikeCountFromPrimeCounts(const CheckedRange& range,
                                                           unsigned threads,
                                                           RunObserver* observer) {
  const int index = classIndex(range.residue);
  const double upperShare =
      primeCountSeconds(range.lastQ) / primeCountingSeconds(range.firstQ, range.lastQ);
  const WholeNumber total = range.count();

  std::optional<RelayedProgress> upperProgress, lowerProgress;
  if (observer) {
    upperProgress.emplace(observer, total, 0.0, upperShare);
    lowerProgress.emplace(observer, total, upperShare, 1.0 - upperShare);
  }
  const auto upper =
      classCount(range.lastQ, index, threads, upperProgress ? &*upperProgress : nullptr);
  if (!upper) return std::nullopt;
  // Qs ≥ 1: the classes coprime to 18 hold no 0.
  const auto lower =
      classCount(range.firstQ - 1, index, threads, lowerProgress ? &*lowerProgress : nullptr);
  if (!lower) return std::nullopt;
  if (observer) observer->progress(total, total);
  return *upper - *lower + (range.firstQ == 1 ? 1 : 0);
}

}  // namespace series
