// RaceWorker: the classes' counts mod q at the race chart's points on a thread of its own
// (series::raceCountsModulo), so that the window keeps answering. Each point's counts wait in a
// queue until the window takes them; the progress, the stop request and a failure pass through the
// worker's frame (worker_thread.hpp).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "desktop/worker_thread.hpp"
#include "series/progress_observer.hpp"
#include "series/race_counts.hpp"
#include "series/race_modulus.hpp"
#include "series/residue_class.hpp"
#include "series/whole_number.hpp"

namespace desktop {

// π(x; q, a) for the residues a coprime to q, ascending (series::residuesCoprimeTo).
struct RacePoint {
  series::WholeNumber x = 0;
  series::RaceCounts counts;
};

class RaceWorker : private series::ProgressObserver {
 public:
  // Starts at once; points ascending, q one the engine counts sublinearly
  // (series::isCountedModulus, q ≥ 3; another q ends as a failure).
  explicit RaceWorker(std::vector<series::WholeNumber> points,
                      unsigned modulus = series::kDefaultRaceModulus);
  // Asks the counts to stop and waits for the thread.
  ~RaceWorker() override = default;
  RaceWorker(const RaceWorker&) = delete;
  RaceWorker& operator=(const RaceWorker&) = delete;

  void requestStop() { frame_.requestStop(); }
  // The points done since the last call, ascending.
  std::vector<RacePoint> takePoints();
  // The thread has ended and every point has been taken.
  bool finished();
  bool stopped() const { return frame_.stopRequested(); }
  // Valid once finished(): why the counts ended early, empty when they did not fail.
  std::string failure() { return frame_.failure().value_or(std::string()); }
  double doneFraction() const { return frame_.doneFraction(); }

 private:
  void progress(double doneFraction) override { frame_.setDoneFraction(doneFraction); }
  bool stopRequested() override { return frame_.stopRequested(); }

  const std::vector<series::WholeNumber> points_;
  const unsigned modulus_;
  std::mutex mutex_;
  std::vector<RacePoint> done_;
  WorkerThread frame_;  // last: its thread ends before the members above go
};

}  // namespace desktop
