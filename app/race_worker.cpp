// The counts run on the worker's thread; the window's thread only takes what is queued.
#include "race_worker.hpp"

#include <exception>
#include <utility>

#include "series/race_counts.hpp"

namespace app {

RaceWorker::RaceWorker(std::vector<std::uint64_t> points)
    : points_(std::move(points)), thread_([this] { run(); }) {}

RaceWorker::~RaceWorker() {
  // The stop request comes before the join, which otherwise waits for the whole count; the thread
  // uses the members, so it must end before they are destroyed.
  requestStop();
  thread_.join();
}

void RaceWorker::run() {
  std::string failure;
  try {
    series::raceCounts(
        points_,
        [this](std::size_t index, const series::ResidueCounts& counts) {
          std::lock_guard lock(mutex_);
          done_.push_back({points_[index], counts});
        },
        0, this);
  } catch (const std::exception& error) {  // out of memory, say
    // An exception that leaves a thread's function ends the program, so its text is kept for
    // failure().
    failure = error.what();
  }
  // Set after the last point is queued and under one lock, so whoever sees ended_ sees the final
  // failure_ too.
  std::lock_guard lock(mutex_);
  failure_ = std::move(failure);
  ended_ = true;
}

std::string RaceWorker::failure() {
  std::lock_guard lock(mutex_);
  return failure_;
}

std::vector<RacePoint> RaceWorker::takePoints() {
  std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

bool RaceWorker::finished() {
  std::lock_guard lock(mutex_);
  return ended_ && done_.empty();
}

}  // namespace app
