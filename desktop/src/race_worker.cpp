// The counts run on the worker's thread; the window's thread only takes what is queued.
#include "desktop/race_worker.hpp"

#include <utility>

#include "series/race_counts.hpp"

namespace desktop {

RaceWorker::RaceWorker(std::vector<series::WholeNumber> points, unsigned modulus)
    : points_(std::move(points)), modulus_(modulus) {
  frame_.start([this] {
    series::raceCountsModulo(
        modulus_, points_,
        [this](std::size_t index, const series::RaceCounts& counts) {
          std::lock_guard lock(mutex_);
          done_.push_back({points_[index], counts});
        },
        0, this);
  });
}

std::vector<RacePoint> RaceWorker::takePoints() {
  std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

bool RaceWorker::finished() {
  // Returned first: every point is queued by then.
  if (!frame_.returned()) return false;
  std::lock_guard lock(mutex_);
  return done_.empty();
}

}  // namespace desktop
