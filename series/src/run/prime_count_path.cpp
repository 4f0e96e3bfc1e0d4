#include "run/prime_count_path.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "checkpoint/range_checkpoint.hpp"
#include "count/plan/count_costs.hpp"
#include "count/residue_prime_count.hpp"
#include "count/state/count_state.hpp"
#include "run/range_costs.hpp"
#include "series/checkpoint_error.hpp"
#include "series/shown_text.hpp"

namespace series {
namespace {

using checkpoint::RangeCheckpoint;
using checkpoint::RangeEnd;

// Relays one prime count's progress to the run's observer (if any) as its fraction of the whole
// work, and saves the count's state when due. A failed save stops the count and is thrown once
// the count has returned: thrown from here, it would wait for the running tasks to end.
class RelayedProgress final : public CountObserver {
 public:
  RelayedProgress(RunObserver* observer, WholeNumber total, double doneBefore, double fraction,
                  RangeCheckpoint* checkpoint, const count::SharedCountState& state)
      : observer_(observer),
        total_(total),
        doneBefore_(doneBefore),
        fraction_(fraction),
        checkpoint_(checkpoint),
        state_(state) {}

  void progress(double doneFraction) override {
    workDone_ = doneBefore_ + fraction_ * std::clamp(doneFraction, 0.0, 1.0);
    if (observer_ != nullptr) {
      const long double done = workDone_;
      const auto handled = static_cast<WholeNumber>(done * static_cast<long double>(total_));
      observer_->progress(std::min(handled, total_), total_);
    }
    if (checkpoint_ != nullptr && !saveError_) {
      try {
        checkpoint_->saveIfDue(state_);
      } catch (const CheckpointNotSaved&) {
        saveError_ = std::current_exception();
      }
    }
  }
  bool stopRequested() override {
    return saveError_ || (observer_ != nullptr && observer_->stopRequested());
  }
  void throwSaveError() const {
    if (saveError_) std::rethrow_exception(saveError_);
  }
  const std::exception_ptr& saveError() const { return saveError_; }
  // The fraction of the run's estimated work done, as last told.
  double workDone() const { return workDone_; }

 private:
  RunObserver* observer_;
  WholeNumber total_;
  double doneBefore_;
  double fraction_;
  RangeCheckpoint* checkpoint_;
  const count::SharedCountState& state_;
  std::exception_ptr saveError_;
  double workDone_ = doneBefore_;
};

// π(x; 18, a) for the class cls, in 64 bits when x allows; shared with the team unless the
// state holds a count begun alone.
std::optional<WholeNumber> classCount(WholeNumber x, ResidueClass cls, unsigned threads,
                                      CountObserver* observer, count::SharedCountState& state,
                                      CountTeam* team) {
  const bool shared = team != nullptr && team->members() > 1 &&
                      !state.update([](const count::CountState& s) { return s.begun(); });
  count::SharedCountState* recorded = shared ? nullptr : &state;
  if (!shared) team = nullptr;
  if (x < kTwoTo64) {
    const auto counted =
        primeCountInClass(static_cast<std::uint64_t>(x), cls, threads, observer, recorded, team);
    if (!counted) return std::nullopt;
    return static_cast<WholeNumber>(*counted);
  }
  const auto counts = primeCountsMod18Wide(static_cast<unsigned __int128>(x), threads, observer,
                                           classSetOf(cls), recorded, team);
  if (!counts) return std::nullopt;
  return static_cast<WholeNumber>((*counts)[static_cast<std::size_t>(cls.index())]);
}

// The count at one end of the range: from the checkpoint when it holds it, else counted, from
// the checkpoint's saved state when there is one; saved when stopped or done.
// workDone: the fraction of the run's work done when the count returned. A save that fails
// once the end is counted is kept in saveError, not thrown: the count stands without the file.
std::optional<WholeNumber> endCount(const CheckedRange& range, RangeEnd end, unsigned threads,
                                    RunObserver* observer, double doneBefore, double fraction,
                                    RangeCheckpoint* checkpoint, CountTeam* team, double& workDone,
                                    std::exception_ptr& saveError) {
  workDone = doneBefore;
  const checkpoint::RangeIdentity identity{range.firstQ, range.lastQ, range.cls};
  if (checkpoint != nullptr) {
    const auto& saved = checkpoint->progress();
    if (const auto& done = end == RangeEnd::Upper ? saved.upper : saved.lower) return done;
  }
  count::SharedCountState state(checkpoint != nullptr ? checkpoint->progress().running
                                                      : count::CountState{});
  RelayedProgress relay(observer, range.count(), doneBefore, fraction, checkpoint, state);
  std::optional<WholeNumber> counted;
  try {
    counted = classCount(countedX(identity, end), range.cls, threads, &relay, state, team);
  } catch (const std::invalid_argument& misfit) {
    // Only a saved state is refused, when its term starts: nothing was recorded since it was
    // read, so a save before this one wrote the file as it was.
    if (checkpoint == nullptr) throw;
    checkpoint->refuse(std::string("of a count planned otherwise (") + misfit.what() + ")");
  }
  workDone = relay.workDone();
  if (!counted) {
    relay.throwSaveError();
    if (checkpoint != nullptr) checkpoint->save(state);
    return counted;
  }
  saveError = relay.saveError();
  if (checkpoint != nullptr) {
    try {
      checkpoint->endCounted(*counted);
    } catch (const CheckpointNotSaved&) {
      if (!saveError) saveError = std::current_exception();
    }
  }
  return counted;
}

// What a stopped run's file holds, for its user: which ends' counts, and the fraction of the
// estimated work they stand for.
std::string savedNote(const std::string& path, const checkpoint::RangeProgress& saved,
                      double workDone, bool sharedCount) {
  std::string note = "'";
  note += shownText(path);
  note += "' holds ";
  if (!saved.upper && !saved.running.begun()) {
    note += "no part of the count yet";
    if (sharedCount)
      note +=
          " (a count shared with other processes is saved only as each of the range's ends "
          "is counted)";
    note += "; the same command begins it again";
    return note;
  }
  if (saved.upper) {
    note += "the count at the range's upper end";
    if (saved.running.begun()) note += ", and the lower end's part way";
  } else {
    note += "the upper end's count part way";
  }
  note += ", about ";
  note += std::to_string(static_cast<int>(std::clamp(workDone, 0.0, 1.0) * 100));
  note += " % of the work; the same command goes on from it";
  return note;
}

}  // namespace

bool primeCountsAreCheaper(const CheckedRange& range) {
  if (!primeCountsRunOnThisCpu() || range.lastQ >= kPrimeCountsBelow) return false;
  return rangeCountSeconds(range.firstQ, range.lastQ) <
         rangeSieveSeconds(range.lastQ, range.count());
}

std::optional<WholeNumber> primeLikeCountFromPrimeCounts(const CheckedRange& range,
                                                         unsigned threads, RunObserver* observer,
                                                         const CheckpointPlace& place,
                                                         CountTeam* team) {
  const double upperFraction =
      count::countSeconds(range.lastQ, 1) / rangeCountSeconds(range.firstQ, range.lastQ);
  std::optional<RangeCheckpoint> checkpoint;
  if (!place.path.empty())
    checkpoint.emplace(place.path, checkpoint::RangeIdentity{range.firstQ, range.lastQ, range.cls},
                       place.seconds);
  RangeCheckpoint* saved = checkpoint ? &*checkpoint : nullptr;

  double workDone = 0;
  auto stopped = [&] {
    if (checkpoint && place.tellSaved)
      place.tellSaved(savedNote(place.path, checkpoint->progress(), workDone,
                                team != nullptr && team->members() > 1));
    return std::nullopt;
  };
  std::exception_ptr saveError;
  const auto upper = endCount(range, RangeEnd::Upper, threads, observer, 0.0, upperFraction, saved,
                              team, workDone, saveError);
  if (!upper) return stopped();
  // The lower end's count would go unsaved too.
  if (saveError) std::rethrow_exception(saveError);
  // Qs ≥ 1: the classes coprime to 18 hold no 0.
  const auto lower = endCount(range, RangeEnd::Lower, threads, observer, upperFraction,
                              1.0 - upperFraction, saved, team, workDone, saveError);
  if (!lower) return stopped();
  if (observer) observer->progress(range.count(), range.count());
  const WholeNumber count = *upper - *lower + (range.firstQ == 1 ? 1 : 0);
  // Counted, the range's count is reported even when its last save failed (a full disk), and
  // the failure after it.
  if (place.report) place.report(count);
  if (checkpoint) checkpoint->remove();
  if (saveError) std::rethrow_exception(saveError);
  return count;
}

}  // namespace series
