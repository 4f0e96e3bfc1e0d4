// RaceWorker: the six counts at the chart's points on a thread of its own (series::raceCounts),
// so that the race window keeps answering. Each point's counts wait in a queue until the
// window takes them; the progress and the stop request pass through atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "series/progress_observer.hpp"
#include "series/residue_class.hpp"

namespace app {

struct RacePoint {
  std::uint64_t x = 0;
  series::ResidueCounts counts{};
};

class RaceWorker : private series::ProgressObserver {
 public:
  // Starts at once.
  explicit RaceWorker(std::vector<std::uint64_t> points);
  // Asks the counts to stop and waits for the thread.
  ~RaceWorker() override;
  RaceWorker(const RaceWorker&) = delete;
  RaceWorker& operator=(const RaceWorker&) = delete;

  void requestStop() { stop_.store(true, std::memory_order_relaxed); }
  // The points done since the last call, ascending.
  std::vector<RacePoint> takePoints();
  // The thread has ended and every point has been taken.
  bool finished();
  bool stopped() const { return stop_.load(std::memory_order_relaxed); }
  // Valid once finished(): why the counts ended early, empty when they did not fail.
  std::string failure();
  double doneFraction() const { return doneFraction_.load(std::memory_order_relaxed); }

 private:
  void run();
  void progress(double doneFraction) override {
    doneFraction_.store(doneFraction, std::memory_order_relaxed);
  }
  bool stopRequested() override { return stop_.load(std::memory_order_relaxed); }

  const std::vector<std::uint64_t> points_;
  std::mutex mutex_;
  std::vector<RacePoint> done_;
  bool ended_ = false;
  std::string failure_;
  std::atomic<bool> stop_{false};
  std::atomic<double> doneFraction_{0};
  std::thread thread_;  // last: starts when everything above exists
};

}  // namespace app
